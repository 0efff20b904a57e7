// Backup, restore and repair through the service manager with their request
// blocks and log lines, on the embedded engine and on a Firebird server.

#include "server/ServiceManagerCalls.h"

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/SrvLog.h"
#include "testsupport/FirebirdServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct BytesCase
{
    QByteArray bytes;
    // A blank follows each full group of four bytes, also at the very end: four bytes give
    // "616220FF " and seven give "016A0300 2F6462".
    const char *hexInFours;
    // Printable bytes join into one quoted run. Each other byte stands alone as 0x.. with a blank
    // behind it, and 0x20 counts among those, so "ab " splits into 'ab' and 0x20.
    const char *printable;
};

class RequestBytes : public ::testing::TestWithParam<BytesCase>
{
};

TEST_P(RequestBytes, ShowAsHexadecimalAndAsPrintableRuns)
{
    EXPECT_EQ(BytesToHex(GetParam().bytes, 4), QString::fromLatin1(GetParam().hexInFours));
    EXPECT_EQ(BytesToPrintable(GetParam().bytes), QString::fromLatin1(GetParam().printable));
}

// The lengths 7 and 4 are passed because the data is binary: without the 7 the byte array would
// end at the zero byte and lose "/db".
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestBytes,
    ::testing::Values(BytesCase{QByteArray(), "", ""},
                      BytesCase{QByteArray("\x01\x6a\x03\x00/db", 7), "016A0300 2F6462", "0x01 'j' 0x03 0x00 '/db'"},
                      BytesCase{QByteArray("ab \xff", 4), "616220FF ", "'ab' 0x20 0xFF "}));

TEST(RequestClusters, TextAndIntegerClustersAreLittleEndian)
{
    // 106 is 0x6a and the six characters give the two length bytes 06 00, low byte first.
    EXPECT_EQ(SpbCluster(106, QStringLiteral("/x.fdb")), QByteArray("\x6a\x06\x00/x.fdb", 9));
    EXPECT_EQ(SpbCluster(5, QStringLiteral("ж")), QByteArray("\x05\x02\x00\xd0\xb6", 5)) << "the length counts bytes";
    // An integer cluster has no length: the code is followed by four value bytes. 12288 is 0x3000,
    // hence 00 30 00 00.
    EXPECT_EQ(SpbIntCluster(108, 12288), QByteArray("\x6c\x00\x30\x00\x00", 5));
}

TEST(StatusText, NamesTheCodesAndTheMessages)
{
    EXPECT_EQ(IBStatusText(nullptr), "No error. Pity.");
    const fb::Error error(QStringLiteral("I/O error\nfile not found"), {335544344, 335544734});
    const QString text = IBStatusText(&error);
    // The status words are shown as they lie in memory, low byte first: 335544344 is 0x14000018
    // and reads 18000014. A 1 precedes each code and a 0 ends the list.
    EXPECT_TRUE(text.startsWith(QStringLiteral("ISC_STATUS: 01000000 18000014 01000000 9E010014 00000000 ")))
        << text.toStdString();
    // The line feed inside the message turns into CR LF, and another CR LF closes the text.
    EXPECT_TRUE(text.endsWith(QStringLiteral("; I/O error\r\nfile not found\r\n"))) << text.toStdString();
}

class ServiceRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSrvDebugLevel(10);
        fb::ConnectParams params;
        params.database = m_folder.filePath(QStringLiteral("source.fdb"));
        fb::Attachment database = fb::Attachment::create(params);
        // The single row lets a test tell a restored copy with its data from an empty database.
        fb::runScript(database, QStringLiteral("create table t (id integer); insert into t values (7);"));
    }

    // The level is set through a free function and would outlast the fixture, so it is put back
    // for the tests that follow.
    void TearDown() override { SetSrvDebugLevel(0); }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    static qint64 rowsIn(const QString &database)
    {
        // Opens the file directly, apart from the service calls under test. Should the query give
        // no row, value(0) falls back to empty values and the count reads 0.
        fb::ConnectParams params;
        params.database = database;
        fb::Attachment attachment = fb::Attachment::attach(params);
        fb::Transaction transaction(attachment);
        const DataPacket rows = fb::Statement(transaction, QStringLiteral("select count(*) from t")).execute({});
        return rows.rows.value(0).value(0).toLongLong();
    }

    // Each test gets its own fixture object and so its own folder with a new source.fdb; the
    // folder is deleted with the object.
    QTemporaryDir m_folder;
    // The embedded engine lets this password pass, while the Firebird server of the last test
    // refuses it. Its unusual text makes the search through the log conclusive.
    fb::ServiceParams m_account{QStringLiteral("SYSDBA"), QStringLiteral("never-logged"), std::chrono::seconds(600)};
};

TEST_F(ServiceRuns, BackupRestoreAndRepairLogWhatTheyRunButNoPassword)
{
    QString err;
    // The backup name ends in a blank, but the restore below opens copy.fbk without one, so it can
    // succeed only if the blank did not get into the file name.
    ASSERT_EQ(IBDBBackup(QString(), path(QStringLiteral("source.fdb")), path(QStringLiteral("copy.fbk")) + u' ', err,
                         m_account),
              0)
        << err.toStdString();
    EXPECT_TRUE(err.isEmpty());
    ASSERT_EQ(IBDBRestore(QString(), path(QStringLiteral("restored.fdb")), path(QStringLiteral("copy.fbk")), 0, err,
                          m_account),
              0)
        << err.toStdString();
    EXPECT_EQ(rowsIn(path(QStringLiteral("restored.fdb"))), 1);
    EXPECT_EQ(IBDBRepair(QString(), path(QStringLiteral("restored.fdb")), 0, err, m_account), 0) << err.toStdString();

    const QString log = GetLogText(false, 0);
    const QString source = path(QStringLiteral("source.fdb"));
    EXPECT_TRUE(log.contains(QStringLiteral("* IBDBBackup: Host: , DBFile: %1, ABakFile: ").arg(source)));
    EXPECT_TRUE(log.contains(QStringLiteral("AUser: SYSDBA, Opptions: 0")));
    // The request starts with byte 1 and then 106, the letter j. The quote is left open because
    // the length byte behind the j may be printable too and then belongs to the same run.
    EXPECT_TRUE(log.contains(QStringLiteral("* IBServiceRun thd: 0x01 'j"))) << log.toStdString();
    EXPECT_FALSE(log.contains(m_account.password)) << log.toStdString();
}

TEST_F(ServiceRuns, AFailedTaskIsAnErrorWithItsStatusText)
{
    QString err;
    const QString missing = path(QStringLiteral("missing.fdb"));
    EXPECT_NE(IBDBBackup(QString(), missing, path(QStringLiteral("x.fbk")), err, m_account), 0);
    EXPECT_TRUE(err.startsWith(QStringLiteral("ISC_STATUS: "))) << err.toStdString();
    // A failed backup must not leave a file that could pass for a good one.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.fbk"))));
}

TEST_F(ServiceRuns, AWrongPasswordOnAFirebirdServerFailsTheAttach)
{
    const FirebirdServer firebird;
    // The database need not exist, since the attach to the service manager fails first. Host and
    // port come out of this name, as the host argument is left empty.
    const QString database = firebird.databaseName(QStringLiteral("none.fdb"));
    QString err;
    EXPECT_NE(IBDBBackup(QString(), database, QStringLiteral("/tmp/none.fbk"), err, m_account), 0);
    EXPECT_TRUE(GetLogText(false, 0).contains(
        QStringLiteral("! IBServiceRun: attach failed to 127.0.0.1/%1:service_mgr").arg(firebird.port())));
    EXPECT_TRUE(err.startsWith(QStringLiteral("ISC_STATUS: 01000000 ")));
}

} // namespace
