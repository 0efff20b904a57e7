#pragma once

#include <QString>

namespace report {

// The thirteen digits of an EAN-13 code from a text of 12 or 13 digits: the
// first twelve and their computed check digit, so that a wrong last digit
// never prints an unreadable code. Empty for any other text.
QString ean13Digits(const QString &code);

// The 95 modules of the code ('1' a bar, '0' a space), guards included; empty
// when ean13Digits is.
QString ean13Modules(const QString &code);

} // namespace report
