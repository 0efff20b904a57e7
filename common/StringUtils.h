#pragma once

#include <QString>
#include <QStringList>
#include <array>

class QIODevice;

// String helpers shared by the client, the server and the service. Character
// sets (Delims, Chars) are given as the string of their characters. Positions
// and word or field numbers count from 1.

bool CharIn(QChar ch, const QString &chars);

// Words are the runs of characters outside Delims; a run of delimiters is one separator.
int CountWords(const QString &s, const QString &delims);
// The position of word n, 0 when there is none.
int WordStart(int n, const QString &s, const QString &delims);
// Word n, empty when there is none.
QString GetWord(int n, const QString &s, const QString &delims);
// The number of the first word that equals `word` once its blanks are trimmed, -1 when none does.
int WordIndexOf(const QString &word, const QString &text, const QString &delims);

// Every delimiter and the end of s close a part: "a;b;" gives a, b and an
// empty part unless skipEmpty. An empty s gives no parts.
QStringList SplitBy(const QString &s, const QString &delims, bool skipEmpty);

// Fields end at every delimiter, so empty fields count: 1 + the number of delimiters.
int CountFields(const QString &s, const QString &delims);
// Field n; a number below 1 or beyond the last field gives the last field.
QString GetField(int n, const QString &s, const QString &delims);

// Replaces every occurrence of `find` from left to right; replaced text is not searched again.
QString ReplaceAll(const QString &s, const QString &find, const QString &replace);
QString StripChars(const QString &s, const QString &chars);
// The same as StripChars, under the name the server's units use.
QString RemoveChars(const QString &s, const QString &chars);

// Flags 2 put a line break (CR LF) before the text, 1 one after it.
QString WrapCRLF(const QString &text, quint8 flags);
// Caption and value as one line, or nothing when the value is blank.
QString LabelValueLine(const QString &caption, const QString &value, quint8 flags);
// Every line of the text after n blanks; a closing line break is not followed by blanks.
QString IndentText(const QString &text, int n);
// Each line indented and closed by CR LF.
QString IndentLines(const QStringList &lines, int n);
QString Spaces(int n);

// The word of the comma-separated `forms` that goes with the number n: forms
// 1 to 9 by the last digit, form 11 for 10 to 19 in the last two digits and
// for the other numbers that end in 0 (the genitive plural). Empty when the
// list is shorter.
QString PluralForm(int n, const QString &forms);

// Upper case for list searches; the Ukrainian і, є and ї stay as they are.
QString UpperCaseForSearch(const QString &s);

// Each UTF-8 byte of Source xor the byte of Key at the same place (the key
// repeats), as two lower-case hexadecimal digits. This hides nothing: it only
// keeps stored form values readable as plain ASCII, and is never to be used for
// passwords or other secrets.
QString HexKeyEncode(const QString &key, const QString &source);
// The reverse of HexKeyEncode; a pair that is not hexadecimal gives a blank,
// an odd last digit is ignored.
QString HexKeyDecode(const QString &key, const QString &source);

// The whole device from its start as two upper-case hexadecimal digits per byte.
QString StreamToHex(QIODevice &stream);

// Reads a number out of loose text ("1 234,5 kg" is 1234.5): it starts at the
// first sign or digit; blanks and no-break spaces inside are skipped; the
// first "." or "," is the decimal separator; anything else ends it. Bad input
// (no digits, or a second separator when the default is NaN) gives the
// default, or throws std::invalid_argument when the default is NaN.
double dnStrToFloat(const QString &s, double defaultValue);

// The first four numbers of a version text split at " ", "-", ".", "/" and
// "_": a missing part is 0, a part that is not a number -1 when it is the
// first part and 0 otherwise.
std::array<int, 4> ParseVersionString(const QString &s);
// 1 when v1 is the higher version, -1 when it is the lower, 0 when equal.
int CompareVersionStrings(const QString &v1, const QString &v2);
