#pragma once

#include <QStringList>

// The serial numbers of a position travel as one text of at most
// SerialTextLimit characters. How many more numbers fit is estimated from
// the average length of those typed so far, one separator counted per number.
constexpr int SerialTextLimit = 255;

// The numbers that still fit beside the non-blank ones of `serials`; with none
// typed yet, `rowCount`. Never below 0, also when the text is over the limit.
int FreeSlots(const QStringList &serials, int rowCount);
