#pragma once

#include "platform/fb/FbService.h"

#include <QByteArray>
#include <QString>

// Backup, restore and repair of a database through the Firebird service
// manager, as request blocks of the service API run by the client library's
// service manager (fb::Service), with the log lines of each run. Each answers
// 0, or the service's error code (-1 when it gave none) with `err` holding
// IBStatusText of the failure. An empty host is the database's own: the host
// of a "host:path" name, else this computer. The password is never logged.

int IBDBBackup(const QString &host, const QString &dbFile, const QString &bakFile, QString &err,
               const fb::ServiceParams &account);
// Options 0 create the database and replace an existing file.
int IBDBRestore(const QString &host, const QString &dbFile, const QString &bakFile, quint16 options, QString &err,
                const fb::ServiceParams &account);
// Options 0 validate every page and record.
int IBDBRepair(const QString &host, const QString &dbFile, quint16 options, QString &err,
               const fb::ServiceParams &account);

// Runs `request` on `serviceName`; fills `err` as the calls above.
int IBServiceRun(const QString &serviceName, const fb::ServiceParams &account, const QByteArray &request, QString &err);

// A text cluster: the tag, the length as 2 bytes little-endian, the text in UTF-8.
QByteArray SpbCluster(quint8 tag, const QString &text);
// An integer cluster: the tag, the value as 4 bytes little-endian.
QByteArray SpbIntCluster(quint8 tag, qint32 value);
// Two hexadecimal digits per byte, a blank after every `group` bytes.
QString BytesToHex(const QByteArray &bytes, int group);
// Runs of characters above 32 (but 255) between single quotes, every other
// byte as "0x", two hexadecimal digits and a blank.
QString BytesToPrintable(const QByteArray &bytes);
// "ISC_STATUS: " + the status vector in hexadecimal + "; " + each message
// followed by CR LF; "No error. Pity." without an error.
QString IBStatusText(const fb::Error *error);
