// Gives the accounts of the test template their known passwords, hashed at the
// cost the test servers hash at, so that a test server only copies the file.

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/PasswordHash.h"
#include "testsupport/TestServer.h"

#include <QCoreApplication>
#include <iostream>

namespace {

void setPassword(fb::Transaction &transaction, int userid, const QString &password)
{
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("pass"))
        .setValue(hashPassword(password, PasswordHashCost::Least));
    values.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(userid);
    fb::Statement(transaction, QStringLiteral("update users set pass = :pass where userid = :userid")).execute(values);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::cerr << "usage: vt_test_template_passwords <database file>" << std::endl;
        return 1;
    }
    try {
        fb::ConnectParams params;
        params.database = args.first();
        fb::Attachment db = fb::Attachment::attach(params);
        fb::Transaction transaction(db);
        setPassword(transaction, 0, TestServer::AdminPassword);
        setPassword(transaction, TestServer::ViewerId, TestServer::ViewerPassword);
        transaction.commit();
    } catch (const std::exception &e) {
        std::cerr << "vt_test_template_passwords: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
