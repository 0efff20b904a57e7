#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh copy of the template database that the build made from the schema,
// in a temporary folder, attached embedded; it writes without waiting for the
// disk.
class TemplateDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString stage = qEnvironmentVariable("VT_STAGE_DIR");
        ASSERT_FALSE(stage.isEmpty()) << "VT_STAGE_DIR is not set: run the tests through ctest";
        m_path = m_dir.filePath(QStringLiteral("test.gdb"));
        ASSERT_TRUE(QFile::copy(QDir(stage).filePath(QStringLiteral("testdata/schemadb.gdb")), m_path));
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_db = attach();
    }

    fb::Attachment attach() const
    {
        fb::ConnectParams params;
        params.database = m_path;
        return fb::Attachment::attach(params);
    }

    // Runs one statement in a transaction of its own and answers its rows.
    DataPacket run(const QString &sql, const TParams &values = {})
    {
        fb::Transaction transaction(m_db);
        DataPacket rows = fb::Statement(transaction, sql).execute(values);
        transaction.commit();
        return rows;
    }

    static DataPacket run(fb::Transaction &transaction, const QString &sql, const TParams &values = {})
    {
        return fb::Statement(transaction, sql).execute(values);
    }

    // Writes the rows of `seed` in a transaction of their own.
    void run(const SeedBuilder &seed)
    {
        fb::Transaction transaction(m_db);
        run(transaction, seed);
        transaction.commit();
    }

    static void run(fb::Transaction &transaction, const SeedBuilder &seed)
    {
        for (const QString &sql : seed.statements())
            run(transaction, sql);
    }

    // The first column of the first row, or null.
    QVariant value(const QString &sql, const TParams &values = {})
    {
        const DataPacket rows = run(sql, values);
        return rows.rows.isEmpty() ? QVariant() : rows.rows.first().value(0);
    }

    QTemporaryDir m_dir;
    QString m_path;
    fb::Attachment m_db;
};
