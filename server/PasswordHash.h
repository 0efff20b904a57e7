#pragma once

#include <QString>

// The fewest characters a password set through the server may have.
inline constexpr qsizetype MinPasswordLength = 8;
// Why `password` cannot be set, or an empty text when it can.
QString passwordRefusal(const QString &password);

// What making a hash costs. Interactive is the cost of every real server.
// Least, libsodium's lowest limits, makes hashes that are quick to guess: it
// is only for the servers that tests start by the hundred.
enum class PasswordHashCost
{
    Interactive,
    Least,
};

// The cost of the hashes made from now on without a cost of their own.
void setPasswordHashCost(PasswordHashCost cost);

// Argon2id password hashes in their self-describing text form.
QString hashPassword(const QString &password);
QString hashPassword(const QString &password, PasswordHashCost cost);
// An empty stored hash accepts only the empty password (an account whose
// password was never set). A hash is checked at the cost it was made with.
bool verifyPassword(const QString &storedHash, const QString &password);
// Whether `password` is given and is the set password of `storedHash`: an
// account without a password proves nothing.
bool isSetPassword(const QString &storedHash, const QString &password);
