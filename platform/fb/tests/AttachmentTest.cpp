#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

qlonglong pageBuffers(fb::Attachment &attachment)
{
    fb::Transaction transaction(attachment);
    fb::Statement statement(transaction, QStringLiteral("select mon$page_buffers from mon$database"));
    return statement.execute({}).rows.value(0).value(0).toLongLong();
}

// The cache is the database's, sized by the attachment that opens it first:
// one opening it later takes it as it is.
TEST(AttachmentCache, TheFirstAttachmentSizesTheCacheOfTheDatabase)
{
    QTemporaryDir folder;
    fb::ConnectParams params;
    params.database = folder.filePath(QStringLiteral("cache.fdb"));
    params.cachePages = 3000;
    fb::Attachment::create(params).detach();

    fb::Attachment first = fb::Attachment::attach(params);
    EXPECT_EQ(pageBuffers(first), 3000);
    params.cachePages = 5000;
    fb::Attachment second = fb::Attachment::attach(params);
    EXPECT_EQ(pageBuffers(second), 3000);
    first.detach();
    second.detach();

    fb::Attachment reopened = fb::Attachment::attach(params);
    EXPECT_EQ(pageBuffers(reopened), 5000);
}

} // namespace
