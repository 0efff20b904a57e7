#pragma once

#include "platform/rpc/ConnectionLimits.h"
#include "server/ServerCertificate.h"
#include "server/tables/ClientTable.h"

#include <QString>

// How the server's listener serves connections. From section [main] of
// vt_server.ini: CertificateFile and KeyFile (the administrator's own pair;
// by default server.crt and server.key in the server's folder, made on the
// first start), MaxConnections, MaxConnectionsPerAddress, and IdleTimeOut (milliseconds a connection may
// stay silent before its login, or stall within a request). From the computer's
// settings, as the client table read them: the dead-client check.
struct SrvTransportSettings
{
    static inline const QString OwnCertificateFile = QStringLiteral("server.crt");
    static inline const QString OwnKeyFile = QStringLiteral("server.key");

    ServerCertificateFiles certificateFiles;
    rpc::ConnectionLimits limits;

    static SrvTransportSettings of(const QString &serverDir, const ClientCheckSettings &clientCheck);
};
