#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace rpc {

// What a server proves itself with on an encrypted connection: its
// certificate first, then any that vouch for it, and its key.
struct ServerIdentity
{
    QList<QSslCertificate> certificateChain;
    QSslKey privateKey;
};

// A certificate and its private key, both PEM.
struct PemIdentity
{
    QByteArray certificate;
    QByteArray key;
};

// A new P-256 key and a certificate for `commonName` signed with it, valid for
// 30 years: a server's own identity, which clients learn to trust by its
// fingerprint. Throws std::runtime_error naming the step that failed.
PemIdentity makeSelfSignedIdentity(const QString &commonName, const QStringList &dnsNames);

// Throws std::runtime_error when the PEM holds no certificate, no usable key,
// or a key that does not belong to the certificate.
ServerIdentity identityFromPem(const PemIdentity &pem);

} // namespace rpc
