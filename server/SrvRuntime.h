#pragma once

#include "server/dnSrvTypes.h"

#include <QString>

// The server's own settings: its folder, vt_server.ini beside the program and
// the database account file that only the server's account may read.
struct ServerRuntime
{
    static constexpr quint16 DefaultPort = 211;

    QString serverDir;
    QString sysProvDir;
    int debugLevel = 0;
    quint16 port = DefaultPort;
    QString listenAddress;  // empty: every interface
    DbAccount dbAccount;
};

// Reads the settings of the server in `serverDir`, creating the database
// account file with its default when it does not exist yet.
ServerRuntime InitServerRuntime(const QString &serverDir);

// The value of `key` in section [main] of an ini text: the text after the
// first "=" up to the next "=", trimmed.
QString iniValue(const QString &iniText, const QString &key);
