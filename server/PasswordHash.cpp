/*
 * Makes and checks Argon2id password hashes with libsodium. Both paths start the library and then
 * wait for one of a few turns shared by the whole process, which bounds the memory in use at once.
 * A turn ends with its scope, also when an exception is thrown.
 */
#include "server/PasswordHash.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <semaphore>
#include <sodium.h>
#include <stdexcept>

namespace {

void startSodium()
{
    // The static runs sodium_init once, even with several threads arriving together; a failure is
    // remembered too, so later calls throw as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("the password hashing library could not start");
}

// Each hash or check takes tens of megabytes: a few at once, never more than
// the machine has cores, so that a burst of logins, right or wrong, costs a
// bounded amount of memory whatever the machine.
constexpr int MaxHashesAtOnce = 4;

class HashTurn
{
public:
    HashTurn() { turns().acquire(); }
    ~HashTurn() { turns().release(); }
    HashTurn(const HashTurn &) = delete;
    HashTurn &operator=(const HashTurn &) = delete;

private:
    static std::counting_semaphore<> &turns()
    {
        // Two cores give 2 turns, sixteen give 4; the lower bound of 1 matters because a semaphore
        // without turns would block every caller.
        static std::counting_semaphore<> semaphore(std::clamp(QThread::idealThreadCount(), 1, MaxHashesAtOnce));
        return semaphore;
    }
};

// Atomic, since the cost may be set while other threads are hashing.
std::atomic<PasswordHashCost> &currentCost()
{
    static std::atomic<PasswordHashCost> cost = PasswordHashCost::Interactive;
    return cost;
}

} // namespace

void setPasswordHashCost(PasswordHashCost cost)
{
    currentCost() = cost;
}

QString hashPassword(const QString &password)
{
    return hashPassword(password, currentCost());
}

QString hashPassword(const QString &password, PasswordHashCost cost)
{
    startSodium();
    const bool least = cost == PasswordHashCost::Least;
    const quint64 opsLimit = least ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memLimit = least ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const HashTurn turn;
    if (crypto_pwhash_str_alg(hash, utf8.constData(), quint64(utf8.size()), opsLimit, memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The text carries its own salt and limits, so verifyPassword needs no cost, and it is plain
    // ASCII, so Latin-1 loses nothing.
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString &storedHash, const QString &password)
{
    if (storedHash.isEmpty())
        return password.isEmpty();
    startSodium();
    const QByteArray hash = storedHash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    const HashTurn turn;
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

// The size counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
// as two.
QString passwordRefusal(const QString &password)
{
    if (password.size() < MinPasswordLength)
        return QStringLiteral("a password has at least %1 characters").arg(MinPasswordLength);
    return {};
}

// The tests for empty texts are needed because verifyPassword accepts an empty password for an
// empty hash.
bool isSetPassword(const QString &storedHash, const QString &password)
{
    return !password.isEmpty() && !storedHash.isEmpty() && verifyPassword(storedHash, password);
}
