#pragma once

#include <QString>

class QSslCertificate;

namespace rpc {

// The SHA-256 digest of a certificate as people compare it: 32 pairs of
// upper-case hex digits separated by colons.
QString certificateFingerprint(const QSslCertificate &certificate);

} // namespace rpc
