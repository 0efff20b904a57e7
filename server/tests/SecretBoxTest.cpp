// Secrets sealed with the server's own key.

#include "server/SecretBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Seals texts and opens them again, with a fixed key in the first test and with a key kept in a
// file in the second. A text that cannot be opened gives nullopt, while a key of the wrong length
// throws. The key here has exactly KeyBytes bytes, which the constructor needs.
const QByteArray SomeKey(SecretBox::KeyBytes, 'k');

TEST(SecretBox, OpensWhatItSealedAndNothingElse)
{
    const SecretBox box(SomeKey);
    const QString sealed = box.seal(QStringLiteral("Пароль;'--"));
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("sealed:")));
    EXPECT_EQ(box.open(sealed), QStringLiteral("Пароль;'--"));
    EXPECT_NE(box.seal(QStringLiteral("same")), box.seal(QStringLiteral("same"))) << "every seal has its own nonce";

    QString tampered = sealed;
    // The third character from the end lies before any base64 padding, which takes two characters
    // at most. Choosing between A and B makes sure that the character really changes.
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == u'A' ? u'B' : u'A';
    const struct
    {
        QString text;
        const char *why;
    } refused[] = {
        {tampered, "a changed seal"},
        {QStringLiteral("clear text"), "no seal"},
        {QStringLiteral("sealed:"), "nothing sealed"},
        {QStringLiteral("sealed:%%%"), "not base64"},
        {SecretBox(QByteArray(SecretBox::KeyBytes, 'x')).seal(QStringLiteral("other")), "another key's seal"},
    };
    for (const auto &c : refused)
        EXPECT_EQ(box.open(c.text), std::nullopt) << c.why;
}

TEST(SecretBox, TheKeyFileIsMadeOnceAndTheServersAlone)
{
    const QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("secrets.key"));
    // No key file exists yet, so this call makes one. The later call must read it back, since a
    // fresh key could not open this seal.
    const QString sealed = SecretBox::fromKeyFile(keyFile).seal(QStringLiteral("kept"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(keyFile) & others) << "nobody but the server's account reads the key";
    EXPECT_EQ(SecretBox::fromKeyFile(keyFile).open(sealed), QStringLiteral("kept")) << "the next start reads the same key";

    QFile broken(dir.filePath(QStringLiteral("broken.key")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("short");
    broken.close();
    // The same five bytes raise runtime_error when read from a file and invalid_argument when
    // passed in directly.
    EXPECT_THROW(SecretBox::fromKeyFile(broken.fileName()), std::runtime_error);
    EXPECT_THROW(SecretBox(QByteArray("short")), std::invalid_argument);
}

} // namespace
