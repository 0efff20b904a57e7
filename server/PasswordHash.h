#pragma once

#include <QString>

// Argon2id password hashes in their self-describing text form.
QString hashPassword(const QString &password);
// An empty stored hash accepts only the empty password (an account whose
// password was never set).
bool verifyPassword(const QString &storedHash, const QString &password);
