#pragma once

#include <QString>

// The fewest characters a password set through the server may have.
inline constexpr qsizetype MinPasswordLength = 8;
// Why `password` cannot be set, or an empty text when it can.
QString passwordRefusal(const QString &password);

// Argon2id password hashes in their self-describing text form.
QString hashPassword(const QString &password);
// An empty stored hash accepts only the empty password (an account whose
// password was never set).
bool verifyPassword(const QString &storedHash, const QString &password);
