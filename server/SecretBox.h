#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Secrets the server must be able to read back, such as the passwords and keys
// the web shops' exchange is given, kept sealed with a key that only the server
// holds: "sealed:" and the base64 text of a random nonce followed by the
// secret box (XSalsa20-Poly1305) of the secret's UTF-8 text.
class SecretBox
{
public:
    static constexpr int KeyBytes = 32;

    // Reads the key from `keyFile`; on the first start makes one at random,
    // in a file that is the server account's alone. Throws std::runtime_error
    // when the file cannot be read, written or holds no key.
    static SecretBox fromKeyFile(const QString &keyFile);

    // Throws std::invalid_argument unless `key` has KeyBytes bytes.
    explicit SecretBox(const QByteArray &key);

    QString seal(const QString &secret) const;
    // Nothing when `sealed` is not a text this key sealed.
    std::optional<QString> open(const QString &sealed) const;

private:
    QByteArray m_key;
};
