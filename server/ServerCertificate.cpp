/*
 * Loads the PEM pair the server identifies itself with, and makes a self-signed pair first when
 * its own two files are both absent. A pair made here is read back from disk like any other, so
 * both ways end in the same parse. Problems found on the way become one std::runtime_error that
 * names the files.
 */
#include "server/ServerCertificate.h"

#include "server/PrivateFiles.h"

#include <QFile>
#include <QHostInfo>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Created owner-only, never over an existing file.
void writeNewFile(const QString &path, const QByteArray &bytes)
{
    if (!WriteNewPrivateFile(path, bytes))
        fail(QStringLiteral("cannot write %1: it exists already").arg(path));
}

void makeOwnPair(const ServerCertificateFiles &files)
{
    const QString host = QHostInfo::localHostName();
    const rpc::PemIdentity pem =
        rpc::makeSelfSignedIdentity(QStringLiteral("Velto_Server on ") + host, {host, QStringLiteral("localhost")});
    // The key goes first. If the certificate then cannot be written, the next start finds a lone
    // key and reports the missing certificate instead of making another pair.
    writeNewFile(files.key, pem.key);
    writeNewFile(files.certificate, pem.certificate);
}

QByteArray readFile(const QString &path, const char *what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the %1 %2: %3").arg(QLatin1StringView(what), path, file.errorString()));
    return file.readAll();
}

} // namespace

rpc::ServerIdentity loadServerIdentity(const ServerCertificateFiles &files)
{
    const bool hasCertificate = QFile::exists(files.certificate);
    const bool hasKey = QFile::exists(files.key);
    // A lone file is never completed with a new partner, since a fresh key would not belong to the
    // certificate already there.
    if (!files.isGiven && !hasCertificate && !hasKey)
        makeOwnPair(files);
    else if (!hasCertificate || !hasKey)
        fail(QStringLiteral("the server's %1 file '%2' is missing")
                 .arg(hasKey ? QStringLiteral("certificate") : QStringLiteral("key"),
                      hasKey ? files.certificate : files.key));
    const rpc::PemIdentity pem{readFile(files.certificate, "certificate"), readFile(files.key, "key")};
    try {
        return rpc::identityFromPem(pem);
    } catch (const std::exception &e) {
        fail(QStringLiteral("%1 and %2: %3").arg(files.certificate, files.key, QString::fromUtf8(e.what())));
    }
}
