/*
 * Formats a certificate's SHA-256 digest as colon-separated upper-case hex text.
 */
#include "platform/rpc/Fingerprint.h"

#include <QSslCertificate>

namespace rpc {

QString certificateFingerprint(const QSslCertificate &certificate)
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

} // namespace rpc
