#include "server/ServerCertificate.h"

#include <QFile>
#include <QHostInfo>
#include <QSslCertificate>
#include <QSslKey>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace {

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
        fail(QStringLiteral("cannot make the server's certificate: %1 failed").arg(QLatin1StringView(step)));
}

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

void addExtension(X509 *certificate, int nid, const QByteArray &value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData()));
    require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "adding an extension");
}

CertificatePtr selfSignedCertificate(EVP_PKEY *key)
{
    CertificatePtr certificate(X509_new());
    require(certificate != nullptr, "X509_new");
    require(X509_set_version(certificate.get(), 2) == 1, "setting the version");
    const BignumPtr serial(BN_new());
    require(serial && BN_rand(serial.get(), SerialBits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "a serial number");
    require(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) != nullptr, "a serial number");
    require(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0) != nullptr, "the start of validity");
    require(X509_time_adj_ex(X509_getm_notAfter(certificate.get()), ValidDays, 0, nullptr) != nullptr,
            "the end of validity");
    require(X509_set_pubkey(certificate.get(), key) == 1, "setting the key");
    const QByteArray host = QHostInfo::localHostName().toUtf8();
    const QByteArray commonName = "Velto_Server on " + host;
    X509_NAME *name = X509_get_subject_name(certificate.get());
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0)
                == 1,
            "naming the server");
    require(X509_set_issuer_name(certificate.get(), name) == 1, "naming the issuer");
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), NID_subject_alt_name, "DNS:" + host + ",DNS:localhost");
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

// Created owner-only, never over an existing file.
void writeNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void makeOwnPair(const ServerCertificateFiles &files)
{
    const KeyPtr key(EVP_EC_gen("P-256"));
    require(key != nullptr, "making the key");
    const CertificatePtr certificate = selfSignedCertificate(key.get());
    writeNewFile(files.key, keyPem(key.get()));
    writeNewFile(files.certificate, certificatePem(certificate.get()));
}

QByteArray readFile(const QString &path, const char *what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the %1 %2: %3").arg(QLatin1StringView(what), path, file.errorString()));
    return file.readAll();
}

bool keyBelongsTo(const QByteArray &keyPemBytes, const QByteArray &certificatePemBytes)
{
    const BioPtr keyBio(BIO_new_mem_buf(keyPemBytes.constData(), int(keyPemBytes.size())));
    const KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    const BioPtr certificateBio(BIO_new_mem_buf(certificatePemBytes.constData(), int(certificatePemBytes.size())));
    const CertificatePtr certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
    return key && certificate && X509_check_private_key(certificate.get(), key.get()) == 1;
}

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

rpc::ServerIdentity loadServerIdentity(const ServerCertificateFiles &files)
{
    const bool hasCertificate = QFile::exists(files.certificate);
    const bool hasKey = QFile::exists(files.key);
    if (!files.isGiven && !hasCertificate && !hasKey)
        makeOwnPair(files);
    else if (!hasCertificate || !hasKey)
        fail(QStringLiteral("the server's %1 file '%2' is missing")
                 .arg(hasKey ? QStringLiteral("certificate") : QStringLiteral("key"),
                      hasKey ? files.certificate : files.key));
    const QByteArray certificatePemBytes = readFile(files.certificate, "certificate");
    const QByteArray keyPemBytes = readFile(files.key, "key");
    rpc::ServerIdentity identity;
    identity.certificateChain = QSslCertificate::fromData(certificatePemBytes, QSsl::Pem);
    identity.privateKey = privateKeyOf(keyPemBytes);
    if (identity.certificateChain.isEmpty())
        fail(QStringLiteral("%1 holds no certificate").arg(files.certificate));
    if (identity.privateKey.isNull())
        fail(QStringLiteral("%1 holds no private key that can be used").arg(files.key));
    if (!keyBelongsTo(keyPemBytes, certificatePemBytes))
        fail(QStringLiteral("the key %1 does not belong to the certificate %2").arg(files.key, files.certificate));
    return identity;
}
