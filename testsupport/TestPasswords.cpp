/*
 * Overwrites the stored password hashes of two users in a database file, so that tests can log in
 * to a copy whose own passwords they don't know. Each update binds its values as parameters, and
 * both run in one transaction, which the commit at the end completes.
 */
#include "testsupport/TestPasswords.h"

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/PasswordHash.h"
#include "testsupport/TestServer.h"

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

void giveTestPasswords(const QString &databasePath)
{
    fb::ConnectParams params;
    params.database = databasePath;
    fb::Attachment db = fb::Attachment::attach(params);
    fb::Transaction transaction(db);
    // The administrator is the user with id 0.
    setPassword(transaction, 0, TestServer::AdminPassword);
    setPassword(transaction, TestServer::ViewerId, TestServer::ViewerPassword);
    transaction.commit();
}
