#pragma once

#include <QString>

// What a journal sorts a document number by: the digits between the document
// type's prefix and suffix, each left out only where the number has it, so
// that "IN-2" comes before "IN-10"; 0 when they are not a number.
int DocNumberKey(const QString &num, const QString &prefix, const QString &suffix);
