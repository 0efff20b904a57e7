#pragma once

#include <QObject>
#include <QString>
#include <QUdpSocket>

// The server's answer to clients looking for servers on the local network:
// it listens on the discovery port (UDP) and answers each probe with the port
// its clients connect to and this computer's name, nothing else. From section
// [main] of vt_server.ini: Discovery (0 switches it off; on by default) and
// DiscoveryPort. A port that cannot be bound is logged and the server serves
// all the same.
class SrvDiscovery : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        bool enabled = true;
        quint16 port = 0;

        static Settings of(const QString &serverDir);
    };

    // Answers with `serverPort` from now on, when the settings ask for it.
    SrvDiscovery(const Settings &settings, quint16 serverPort, QObject *parent = nullptr);

    bool isAnswering() const { return m_socket.state() == QAbstractSocket::BoundState; }

private:
    void answerProbes();

    QUdpSocket m_socket;
    QByteArray m_answer;
};
