/*
 * Seals texts with a secret key and opens them again, using libsodium's secretbox, which encrypts
 * and also detects changes. A sealed text is the prefix followed by the Base64 form of the nonce
 * and the box; open takes it apart in that order and answers nothing if a step fails.
 */
#include "server/SecretBox.h"

#include "server/PrivateFiles.h"

#include <QFile>

#include <sodium.h>
#include <stdexcept>

namespace {

const QString SealedPrefix = QStringLiteral("sealed:");

void ensureSodium()
{
    // sodium_init gives 1 when it has already run, so only a negative result is a failure and
    // repeated calls do no harm.
    if (sodium_init() < 0)
        throw std::runtime_error("the cryptography library could not start");
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(count));
    return bytes;
}

} // namespace

SecretBox SecretBox::fromKeyFile(const QString &keyFile)
{
    ensureSodium();
    // The result is ignored on purpose: false means a key file exists, and the new random bytes
    // are dropped. The key is read back from the file in both cases, so an existing key stays in
    // use.
    WriteNewPrivateFile(keyFile, randomBytes(KeyBytes));
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(keyFile, file.errorString()).toStdString());
    const QByteArray key = file.readAll();
    if (key.size() != KeyBytes)
        throw std::runtime_error(QStringLiteral("%1 holds no key of %2 bytes").arg(keyFile).arg(KeyBytes).toStdString());
    return SecretBox(key);
}

SecretBox::SecretBox(const QByteArray &key) : m_key(key)
{
    ensureSodium();
    if (key.size() != KeyBytes)
        throw std::invalid_argument("a secret box key has 32 bytes");
}

QString SecretBox::seal(const QString &secret) const
{
    const QByteArray message = secret.toUtf8();
    // Each call needs a fresh nonce, as using one twice under the same key would break the
    // secrecy. The same secret therefore gives a different text each time.
    const QByteArray nonce = randomBytes(crypto_secretbox_NONCEBYTES);
    // A secret of 10 bytes makes a box of 26; with the nonce of 24 that is 50 bytes, or 68 Base64
    // characters.
    QByteArray box(qsizetype(crypto_secretbox_MACBYTES) + message.size(), Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(box.data()),
                          reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                          reinterpret_cast<const unsigned char *>(nonce.constData()),
                          reinterpret_cast<const unsigned char *>(m_key.constData()));
    return SealedPrefix + QString::fromLatin1((nonce + box).toBase64());
}

std::optional<QString> SecretBox::open(const QString &sealed) const
{
    if (!sealed.startsWith(SealedPrefix))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(SealedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything shorter would give `message` a negative size below; exactly the overhead is a
    // sealed empty secret.
    if (!decoded || decoded.decoded.size() < overhead)
        return std::nullopt;
    const QByteArray nonce = decoded.decoded.left(crypto_secretbox_NONCEBYTES);
    const QByteArray box = decoded.decoded.mid(crypto_secretbox_NONCEBYTES);
    QByteArray message(box.size() - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // This fails for another key or an altered text, and the buffer is then discarded unread.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   reinterpret_cast<const unsigned char *>(box.constData()), quint64(box.size()),
                                   reinterpret_cast<const unsigned char *>(nonce.constData()),
                                   reinterpret_cast<const unsigned char *>(m_key.constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(message);
}
