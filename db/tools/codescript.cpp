// Writes the statements of the schema scripts that make or alter procedures,
// functions, triggers and views, in the order the scripts run them and with
// their text unchanged, into one script: the code that the server makes again
// at the end of every upgrade, as the template has it.

#include "platform/fb/FbStatement.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <iostream>

namespace {

const QString Terminator = QStringLiteral("^");

[[noreturn]] void fail(const QString &message)
{
    std::cerr << "codescript: " << message.toStdString() << std::endl;
    std::exit(1);
}

QString readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

bool makesCode(const QString &statement)
{
    static const QRegularExpression code(
        QStringLiteral("^(create(\\s+or\\s+alter)?|recreate|alter)\\s+(procedure|function|trigger|view)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return code.match(statement).hasMatch();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::cerr << "usage: codescript <output script> <schema script>..." << std::endl;
        return 1;
    }
    QString code = QStringLiteral("/* Written by the build from db/schema: every upgrade ends by making these again. */\n"
                                  "set term %1 ;\n")
                       .arg(Terminator);
    for (const QString &path : args.mid(1)) {
        for (const fb::ScriptStatement &statement : fb::scriptStatements(readScript(path))) {
            if (!makesCode(statement.text))
                continue;
            code += u'\n' + statement.text + Terminator + u'\n';
        }
    }
    QSaveFile output(args.first());
    if (!output.open(QIODevice::WriteOnly) || output.write(code.toUtf8()) < 0 || !output.commit())
        fail(QStringLiteral("cannot write %1").arg(args.first()));
    return 0;
}
