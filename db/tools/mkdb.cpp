// Creates a database file from schema scripts, run in the order given.

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"

#include <QCoreApplication>
#include <QFile>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::cerr << "usage: mkdb <database file> <script>..." << std::endl;
        return 1;
    }
    // An earlier file of that name goes first, so the scripts run on a newly created database and
    // not on top of old contents.
    QFile::remove(args.first());
    try {
        fb::ConnectParams params;
        params.database = args.first();
        fb::Attachment db = fb::Attachment::create(params);
        for (const QString &path : args.mid(1)) {
            QFile script(path);
            if (!script.open(QIODevice::ReadOnly)) {
                std::cerr << "mkdb: cannot read " << path.toStdString() << std::endl;
                return 1;
            }
            // This inner catch knows which script was running and can name it. The outer one
            // covers the creation of the database and an error raised while dropping it.
            try {
                fb::runScript(db, QString::fromUtf8(script.readAll()));
            } catch (const fb::Error &e) {
                std::cerr << "mkdb: " << path.toStdString() << ": " << e.message().toStdString() << std::endl;
                // One failed script discards the whole database: with scripts a, b and c and an
                // error in b, the work of a goes too and c is not run.
                db.dropDatabase();
                return 1;
            }
        }
    } catch (const fb::Error &e) {
        std::cerr << "mkdb: " << e.message().toStdString() << std::endl;
        return 1;
    }
    return 0;
}
