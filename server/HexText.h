#pragma once

#include <QByteArray>
#include <QStringView>

// Binary values the client sends as text: two hexadecimal digits per byte, the
// more significant first, letters in upper case.

// The byte of the first two characters of `text`. Throws std::invalid_argument
// for a character that is not a digit or one of "A" to "F", and for a text
// shorter than two characters.
quint8 HexByte(QStringView text);

// The bytes of `hexText`, a pair of characters each; an odd last character is
// ignored. Throws std::invalid_argument as HexByte does.
QByteArray HexToStream(QStringView hexText);
