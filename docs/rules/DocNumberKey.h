#pragma once

#include <QString>

// What a journal sorts a document number by: the number between the document
// type's prefix and suffix when it starts with the prefix, else the whole
// number, read as an integer; 0 when that is not one.
int DocNumberKey(const QString &num, const QString &prefix, const QString &suffix);
