#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class FirebirdServer;

// A real Velto_Server process on a free loopback port, over a fresh database made
// from the test template in a temporary folder. The administrator and the user
// "viewer" (view right on TfmTestItems only) have known passwords. Given a
// Firebird server, the test database lives on that server: it is registered
// by the server's name for it, and the server's administrator is the account
// Velto_Server connects with.
class TestServer
{
public:
    static inline const QString AdminLogin = QStringLiteral("admin");
    static inline const QString AdminPassword = QStringLiteral("admin-pw");
    static inline const QString ViewerLogin = QStringLiteral("viewer");
    static inline const QString ViewerPassword = QStringLiteral("viewer-pw");
    static constexpr int ViewerId = 5;

    explicit TestServer(const FirebirdServer *firebird = nullptr);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Starts the server and waits until it listens; throws std::runtime_error.
    // The tests log everything; a measurement wants the server as it runs in use.
    void start(int debugLevel = 15);
    // Stops the server and starts it again on the same home and port, as a
    // server restarted in place; throws std::runtime_error.
    void restart(int debugLevel = 15);
    // Ends the server with a termination signal and waits for it. Answers its
    // exit code, or -1 when it crashed or had to be killed.
    int stop();
    // Kills the server without warning.
    void kill();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    QString home() const { return m_home.path(); }
    // The test database's file, to prepare it before the server starts.
    QString databasePath() const;
    // The server's log with the file it last rotated away, oldest first: a
    // full log is rotated between two lines.
    QString log() const;
    // The settings files the server uses instead of the user's and the computer's.
    QString systemSettingsPath() const;
    QString userSettingsPath() const;

    // A value of section [main] of vt_server.ini, for the next start.
    void setIniValue(const QString &key, const QString &value);
    // Hashes as a server in use does, for measuring logins: the stored
    // passwords of the administrator and the viewer, and those set from the
    // next start on, at the interactive cost. Before the server starts.
    void hashPasswordsAsInUse();
    // A value under Software\\Fenwald\\Server in the computer's settings the
    // server reads, for the next start.
    void setSystemSetting(const QString &name, const QVariant &value) const;
    qint64 processId() const;

    // Runs an SQL script on the test database, or on the database file
    // `database`, before the server starts.
    void runScript(const QString &script, const QString &database = QString()) const;
    // The address the server listens on, from the next start: the loopback
    // address unless a test needs another.
    void setListenAddress(const QString &address) { m_listenAddress = address; }

    // Registers one more database, a copy of the test template (or of the
    // database file `source`) in the userdb folder, whose administrator and
    // viewer get the test passwords, before the server starts. Answers its id.
    int addDatabase(const QString &fileName, const QString &description, const QString &source = QString());
    QString userDbPath(const QString &fileName) const;

    // The staged folders of the build.
    static QString stageDir();
    static QString serverProgram();
    // The template every test database is a copy of.
    static QString templateDatabase();
    // A password's hash as the test servers make it, for the accounts a test adds.
    static QString passwordHash(const QString &password);

private:
    struct Database
    {
        int dbid;
        QString description;
        QString path;
    };

    // Starts the server on `port` (0: a free one) and waits until it listens.
    void launch(int debugLevel, quint16 port);
    void prepareHome();
    void copyServerFiles();
    void writeDebugLevel(int debugLevel) const;
    void writeRegistry() const;
    void writeDbAccount(const FirebirdServer &firebird) const;
    void writeIni() const;

    QTemporaryDir m_home;
    const FirebirdServer *m_firebird;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_listenAddress = QStringLiteral("127.0.0.1");
    QList<Database> m_databases;
    QMap<QString, QString> m_iniValues;
};

// Polls `condition` for up to `timeoutMs`: the server logs and ends sessions
// on its own time.
bool eventually(const std::function<bool()> &condition, int timeoutMs = 15000);
