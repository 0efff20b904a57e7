/*
 * Makes a self-signed certificate with its key through OpenSSL, and turns PEM text into the Qt
 * objects a TLS socket takes. Making goes from a fresh key to a filled and signed X509 and then to
 * PEM for both. Loading parses the PEM with Qt, then once more with OpenSSL to prove that key and
 * certificate match. A failed step throws std::runtime_error, and the unique_ptr wrappers free the
 * OpenSSL objects then too.
 */
#include "platform/rpc/ServerIdentity.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace rpc {

namespace {

// 10950 days, a week or so short of 30 calendar years because leap days are not counted.
constexpr long ValidDays = 30L * 365;
constexpr int SerialBits = 128;

template <auto Free>
struct Deleter
{
    template <typename T>
    void operator()(T *object) const
    {
        Free(object);
    }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

void require(bool done, const char *step)
{
    if (!done)
        fail(QStringLiteral("cannot make a certificate: %1 failed").arg(QLatin1StringView(step)));
}

// Copies the text out, because the BIO owns the memory that data points to and frees it with
// itself.
QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

void addExtension(X509 *certificate, int nid, const QByteArray &value)
{
    // The certificate is given as both issuer and subject, as it signs itself. X509_add_ext stores
    // a copy, so the local extension is still freed here; -1 appends it.
    X509V3_CTX context;
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData()));
    require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "adding an extension");
}

CertificatePtr selfSignedCertificate(EVP_PKEY *key, const QString &commonName, const QStringList &dnsNames)
{
    CertificatePtr certificate(X509_new());
    require(certificate != nullptr, "X509_new");
    // The field counts from zero: 2 stands for version 3, the one that allows extensions.
    require(X509_set_version(certificate.get(), 2) == 1, "setting the version");
    const BignumPtr serial(BN_new());
    require(serial && BN_rand(serial.get(), SerialBits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "a serial number");
    require(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) != nullptr, "a serial number");
    require(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0) != nullptr, "the start of validity");
    require(X509_time_adj_ex(X509_getm_notAfter(certificate.get()), ValidDays, 0, nullptr) != nullptr,
            "the end of validity");
    require(X509_set_pubkey(certificate.get(), key) == 1, "setting the key");
    const QByteArray subject = commonName.toUtf8();
    // Points into the certificate, which keeps ownership, so it is not freed here.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char *>(subject.constData()), -1, -1, 0)
                == 1,
            "naming the subject");
    require(X509_set_issuer_name(certificate.get(), name) == 1, "naming the issuer");
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    // The names a and b become DNS:a,DNS:b.
    if (!dnsNames.isEmpty())
        addExtension(certificate.get(), NID_subject_alt_name, "DNS:" + dnsNames.join(QStringLiteral(",DNS:")).toUtf8());
    // Comes last, since the signature covers the fields set above.
    require(X509_sign(certificate.get(), key, EVP_sha256()) > 0, "signing");
    return certificate;
}

QByteArray keyPem(EVP_PKEY *key)
{
    const BioPtr bio(BIO_new(BIO_s_mem()));
    require(bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
            "writing the key");
    return bioBytes(bio.get());
}

QByteArray certificatePem(X509 *certificate)
{
    const BioPtr bio(BIO_new(BIO_s_mem()));
    require(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "writing the certificate");
    return bioBytes(bio.get());
}

// Compares the key with the first certificate in the text only, so in a chain the server's own has
// to come first. Text that cannot be parsed gives false.
bool keyBelongsTo(const QByteArray &keyPemBytes, const QByteArray &certificatePemBytes)
{
    const BioPtr keyBio(BIO_new_mem_buf(keyPemBytes.constData(), int(keyPemBytes.size())));
    const KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    const BioPtr certificateBio(BIO_new_mem_buf(certificatePemBytes.constData(), int(certificatePemBytes.size())));
    const CertificatePtr certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
    return key && certificate && X509_check_private_key(certificate.get(), key.get()) == 1;
}

// QSslKey has to be told the algorithm, so each is tried until one parses; a key of another kind
// gives a null key.
QSslKey privateKeyOf(const QByteArray &pem)
{
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        const QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return QSslKey();
}

} // namespace

PemIdentity makeSelfSignedIdentity(const QString &commonName, const QStringList &dnsNames)
{
    const KeyPtr key(EVP_EC_gen("P-256"));
    require(key != nullptr, "making the key");
    const CertificatePtr certificate = selfSignedCertificate(key.get(), commonName, dnsNames);
    return {certificatePem(certificate.get()), keyPem(key.get())};
}

ServerIdentity identityFromPem(const PemIdentity &pem)
{
    ServerIdentity identity;
    identity.certificateChain = QSslCertificate::fromData(pem.certificate, QSsl::Pem);
    identity.privateKey = privateKeyOf(pem.key);
    // Both parts are checked before the match, so that a missing one is reported as such and not
    // as a mismatch.
    if (identity.certificateChain.isEmpty())
        fail(QStringLiteral("no certificate"));
    if (identity.privateKey.isNull())
        fail(QStringLiteral("no private key that can be used"));
    if (!keyBelongsTo(pem.key, pem.certificate))
        fail(QStringLiteral("the key does not belong to the certificate"));
    return identity;
}

} // namespace rpc
