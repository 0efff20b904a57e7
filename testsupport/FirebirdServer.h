#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird server process of the tests' own (the one the Debian package
// firebird3.0-server installs), on a free loopback port, with a folder,
// configuration, lock folder and security database of its own, and an
// administrator password made for it. It ends with the object.
class FirebirdServer
{
public:
    static inline const QString User = QStringLiteral("SYSDBA");

    // Starts the server and waits until it listens; throws std::runtime_error.
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Whether the server program is installed on this computer.
    static bool isInstalled();

    quint16 port() const { return m_port; }
    const QString &password() const { return m_password; }
    // The folder its databases are kept in, and how a client names the file
    // `fileName` of that folder on this server: "127.0.0.1/<port>:<path>".
    QString dataFolder() const;
    QString databaseName(const QString &fileName) const;

private:
    void writeConfiguration();
    void createSecurityDatabase();
    // Runs the server's SQL tool on the server's own configuration.
    void runIsql(const QStringList &arguments, const QByteArray &input);
    QProcessEnvironment environment() const;
    void waitUntilListening();

    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_password;
};
