#pragma once

#include <QString>

// The number a document number sorts by in its journal: the digits between
// the numbering's prefix and suffix, each left out only where the number has
// it, so that "IN-2" comes before "IN-10". A number with anything else in
// that place sorts as 0.
int NumberSortKey(const QString &number, const QString &prefix, const QString &suffix);
