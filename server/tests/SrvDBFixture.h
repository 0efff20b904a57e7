/*
 * Gives a test a TxSrvDB over a small provider tree and its texts, written as XML into a folder
 * that vanishes with the test. SetUp sets the settings variable and writes both files before it
 * creates the object, which is given only the folder. Tests change tables through m_srvDB, then
 * look at the files with readFile or at a second object from restarted.
 */
#pragma once

#include "platform/data/XmlPacket.h"
#include "server/tables/TxSrvDB.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The server-wide tables over system files in a temporary folder, with the
// system settings in a file of that folder.
class SrvDBFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable holds for the whole process, so TearDown removes it; otherwise later tests
        // would be pointed at a deleted folder.
        qputenv("VT_SYSTEM_SETTINGS", settingsPath().toUtf8());
        writeFile(QStringLiteral("provgroups.xml"), providerTree());
        writeFile(QStringLiteral("provtext.xml"), providerText());
        m_srvDB = std::make_unique<TxSrvDB>(TxSrvDBStartup{m_dir.path()});
    }

    void TearDown() override { qunsetenv("VT_SYSTEM_SETTINGS"); }

    static DataPacket providerTree()
    {
        return {{{QStringLiteral("id"), TFieldType::Integer},
                 {QStringLiteral("pid"), TFieldType::Integer},
                 {QStringLiteral("name"), TFieldType::String, 64},
                 {QStringLiteral("isgroup"), TFieldType::Integer}},
                {{1, 0, QStringLiteral("test"), 1}, {7, 1, QStringLiteral("pItems_List"), 0}}};
    }

    static DataPacket providerText()
    {
        // The rows stand against the order of lineid, so the order in the file alone does not give
        // the text.
        return {{{QStringLiteral("id"), TFieldType::Integer},
                 {QStringLiteral("lineid"), TFieldType::Integer},
                 {QStringLiteral("textstr"), TFieldType::String, 255}},
                {{7, 1, QStringLiteral("select * from items")}, {7, 0, QStringLiteral("-- right: login")}}};
    }

    void writeFile(const QString &name, const DataPacket &packet)
    {
        // Closed and flushed when it leaves scope, so the content is on disk before TxSrvDB
        // starts.
        QFile file(filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeXmlPacket(packet));
    }

    DataPacket readFile(const QString &name) const
    {
        // A file that cannot be opened gives an empty packet, not a test failure.
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? readXmlPacket(file.readAll()) : DataPacket();
    }

    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString settingsPath() const { return filePath(QStringLiteral("system-settings.ini")); }

    // The server as it starts again over the same files.
    std::unique_ptr<TxSrvDB> restarted() const { return std::make_unique<TxSrvDB>(TxSrvDBStartup{m_dir.path()}); }

    void registerClient(int session)
    {
        TxClientInfo client;
        client.session = session;
        client.host = QStringLiteral("host%1").arg(session);
        client.ip = QStringLiteral("127.0.0.1");
        m_srvDB->clients().list().add(client);
    }

    // Declared before m_srvDB and so destroyed after it: the folder still exists while the tables
    // are torn down.
    QTemporaryDir m_dir;
    std::unique_ptr<TxSrvDB> m_srvDB;
};
