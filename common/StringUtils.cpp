/*
 * Helpers for splitting, laying out, encoding and parsing text. Splitting rests on two scanners:
 * wordSpans takes a run of delimiters as one gap, while fields ends a field at each delimiter and
 * so yields empty ones. Delimiters are sets of single characters, not strings, and words and
 * fields are numbered from 1. The parsers accept loose input and have set results for what they
 * cannot read. No function keeps state between calls, though StreamToHex moves the position of its
 * stream.
 */
#include "common/StringUtils.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

const QString crlf = QStringLiteral("\r\n");

struct WordSpan
{
    qsizetype start;
    qsizetype length;
};

// Spans hold positions from 0. With the delimiters ", " the text ",,a, b" gives {2, 1} and {5, 1}.
std::vector<WordSpan> wordSpans(const QString &s, const QString &delims)
{
    std::vector<WordSpan> spans;
    qsizetype i = 0;
    while (i < s.size()) {
        while (i < s.size() && CharIn(s.at(i), delims))
            ++i;
        const qsizetype start = i;
        while (i < s.size() && !CharIn(s.at(i), delims))
            ++i;
        // Delimiters at the end of the text leave an empty span here, which is no word.
        if (i > start)
            spans.push_back({start, i - start});
    }
    return spans;
}

// Always at least one field: the text before the first delimiter.
QStringList fields(const QString &s, const QString &delims)
{
    // "a,,b," split at commas gives "a", "", "b" and "".
    QStringList parts;
    QString current;
    for (const QChar ch : s) {
        if (CharIn(ch, delims)) {
            parts.append(current);
            current.clear();
        } else {
            current.append(ch);
        }
    }
    parts.append(current);
    return parts;
}

bool isBadInputFatal(double defaultValue)
{
    // NaN as the default asks for an exception instead of a fallback value. It needs isnan because
    // NaN does not equal even itself.
    return std::isnan(defaultValue);
}

double badInput(const QString &s, double defaultValue)
{
    if (isBadInputFatal(defaultValue))
        throw std::invalid_argument("dnStrToFloat: crappy input: " + s.toStdString());
    return defaultValue;
}

bool isDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool isSignOrDigit(QChar ch)
{
    return ch == u'+' || ch == u'-' || isDigit(ch);
}

bool isSkippedInsideNumber(QChar ch)
{
    return ch == u' ' || ch == QChar(0x00A0);
}

bool isHexDigit(QChar ch)
{
    return isDigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

bool isKeptInSearchText(QChar ch)
{
    // і, є, ї: their upper forms are not what the lists' search texts hold.
    return ch == QChar(0x0456) || ch == QChar(0x0454) || ch == QChar(0x0457);
}

} // namespace

bool CharIn(QChar ch, const QString &chars)
{
    return chars.contains(ch);
}

int CountWords(const QString &s, const QString &delims)
{
    return int(wordSpans(s, delims).size());
}

int WordStart(int n, const QString &s, const QString &delims)
{
    const std::vector<WordSpan> spans = wordSpans(s, delims);
    if (n < 1 || n > int(spans.size()))
        return 0;
    // The position counts from 1, which leaves 0 free to mean that there is no such word.
    return int(spans[n - 1].start) + 1;
}

QString GetWord(int n, const QString &s, const QString &delims)
{
    const std::vector<WordSpan> spans = wordSpans(s, delims);
    if (n < 1 || n > int(spans.size()))
        return {};
    return s.mid(spans[n - 1].start, spans[n - 1].length);
}

int WordIndexOf(const QString &word, const QString &text, const QString &delims)
{
    const std::vector<WordSpan> spans = wordSpans(text, delims);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Only the word found is trimmed, so a `word` with blanks around it never matches. Case
        // counts.
        if (text.mid(spans[i].start, spans[i].length).trimmed() == word)
            return int(i) + 1;
    }
    return -1;
}

QStringList SplitBy(const QString &s, const QString &delims, bool skipEmpty)
{
    // Without this, an empty text would give one empty field. CountFields does count 1 for it.
    if (s.isEmpty())
        return {};
    QStringList parts = fields(s, delims);
    if (skipEmpty)
        parts.removeAll(QString());
    return parts;
}

int CountFields(const QString &s, const QString &delims)
{
    return 1 + int(std::count_if(s.cbegin(), s.cend(), [&delims](QChar ch) { return CharIn(ch, delims); }));
}

QString GetField(int n, const QString &s, const QString &delims)
{
    const QStringList parts = fields(s, delims);
    // Any number out of range, 0 and negatives included, gives the last field. There is always
    // one, because fields never returns an empty list.
    if (n < 1 || n > parts.size())
        return parts.last();
    return parts.at(n - 1);
}

QString ReplaceAll(const QString &s, const QString &find, const QString &replace)
{
    // An empty search text would match at every position and scatter `replace` through the result.
    if (find.isEmpty())
        return s;
    return QString(s).replace(find, replace, Qt::CaseSensitive);
}

QString StripChars(const QString &s, const QString &chars)
{
    QString result;
    result.reserve(s.size());
    for (const QChar ch : s) {
        if (!CharIn(ch, chars))
            result.append(ch);
    }
    return result;
}

QString RemoveChars(const QString &s, const QString &chars)
{
    return StripChars(s, chars);
}

QString WrapCRLF(const QString &text, quint8 flags)
{
    QString result = text;
    if (flags & 2)
        result.prepend(crlf);
    if (flags & 1)
        result.append(crlf);
    return result;
}

QString LabelValueLine(const QString &caption, const QString &value, quint8 flags)
{
    // A blank value drops the caption and the line breaks too, so that optional lines leave no
    // gap.
    if (value.trimmed().isEmpty())
        return {};
    return WrapCRLF(caption + value, flags);
}

QString IndentText(const QString &text, int n)
{
    const QString blanks = Spaces(n);
    if (blanks.isEmpty())
        return text;
    QString result = blanks + QString(text).replace(crlf, crlf + blanks);
    // A text ending in a line break would get blanks after it. They are cut off, so "a\r\n"
    // indented by 2 stays "  a\r\n". Only the pair CR LF starts a new line here.
    if (result.endsWith(crlf + blanks))
        result.chop(blanks.size());
    return result;
}

QString IndentLines(const QStringList &lines, int n)
{
    QString result;
    for (const QString &line : lines)
        result += IndentText(line, n) + crlf;
    return result;
}

QString Spaces(int n)
{
    return n > 0 ? QString(n, u' ') : QString();
}

QString PluralForm(int n, const QString &forms)
{
    // Widened first, because the lowest int has no positive counterpart.
    const qint64 number = std::abs(qint64(n));
    const qint64 lastTwoDigits = number % 100;
    const qint64 lastDigit = number % 10;
    const bool takesGenitivePlural = (lastTwoDigits >= 10 && lastTwoDigits <= 19) || lastDigit == 0;
    // The position in `forms`, counted from 1: the last digit picks 1 to 9, and the genitive
    // plural is the eleventh. So 21 takes the first form, 12 and 20 the eleventh; the tenth is not
    // used. A shorter list gives an empty text when the position lies beyond it.
    const qsizetype index = takesGenitivePlural ? 11 : lastDigit;
    const QStringList words = forms.split(u',');
    return index <= words.size() ? words.at(index - 1).trimmed() : QString();
}

QString UpperCaseForSearch(const QString &s)
{
    QString result;
    result.reserve(s.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Text between the kept letters is converted in whole runs, because upper-casing can
        // change the length, as ß becomes SS. "мій" gives "МіЙ".
        if (!isKeptInSearchText(s.at(i)))
            continue;
        result += s.mid(runStart, i - runStart).toUpper();
        result += s.at(i);
        runStart = i + 1;
    }
    result += s.mid(runStart).toUpper();
    return result;
}

QString HexKeyEncode(const QString &key, const QString &source)
{
    const QByteArray keyBytes = key.toUtf8();
    QByteArray bytes = source.toUtf8();
    if (!keyBytes.isEmpty()) {
        // The key repeats over the UTF-8 bytes, not the characters. Key "A" (41) and source "B"
        // (42) give "03". An empty key leaves plain hex.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(bytes[i] ^ keyBytes[i % keyBytes.size()]);
    }
    return QString::fromLatin1(bytes.toHex());
}

QString HexKeyDecode(const QString &key, const QString &source)
{
    const QByteArray keyBytes = key.toUtf8();
    QByteArray bytes;
    bytes.reserve(source.size() / 2);
    // A single digit left at the end is ignored.
    for (qsizetype i = 0; i + 1 < source.size(); i += 2) {
        const QStringView pair = QStringView(source).mid(i, 2);
        if (!isHexDigit(pair[0]) || !isHexDigit(pair[1])) {
            // A blank stands in for an unreadable pair. It also keeps the count of bytes in step,
            // so the pairs after it still meet the right byte of the key.
            bytes.append(' ');
            continue;
        }
        char byte = char(pair.toUInt(nullptr, 16));
        // The size before the append is the index of this byte, matching `i` in HexKeyEncode.
        if (!keyBytes.isEmpty())
            byte = char(byte ^ keyBytes[bytes.size() % keyBytes.size()]);
        bytes.append(byte);
    }
    return QString::fromUtf8(bytes);
}

QString StreamToHex(QIODevice &stream)
{
    // A stream that can seek is read from its start, wherever it stood; a sequential one gives
    // only what is still to come.
    if (!stream.isSequential())
        stream.seek(0);
    return QString::fromLatin1(stream.readAll().toHex().toUpper());
}

double dnStrToFloat(const QString &s, double defaultValue)
{
    qsizetype i = 0;
    // Text before the first sign or digit is skipped, so "Sum: 1 234,50 kg" reads as 1234.5: the
    // blank inside is dropped, the comma becomes a point and the unit ends the number.
    while (i < s.size() && !isSignOrDigit(s.at(i)))
        ++i;
    if (i == s.size())
        return badInput(s, defaultValue);
    QString number;
    if (s.at(i) == u'+' || s.at(i) == u'-')
        number.append(s.at(i++));
    bool hasDigits = false;
    bool hasSeparator = false;
    for (; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (isSkippedInsideNumber(ch))
            continue;
        if (ch == u'.' || ch == u',') {
            // A second separator is fatal when the default is NaN; otherwise the number ends
            // before it, and "1.234.5" gives 1.234.
            if (hasSeparator) {
                if (isBadInputFatal(defaultValue))
                    return badInput(s, defaultValue);
                break;
            }
            hasSeparator = true;
            number.append(u'.');
        } else if (isDigit(ch)) {
            hasDigits = true;
            number.append(ch);
        } else {
            break;
        }
    }
    // Reached with a sign but no digit, as in "-" or "+x".
    if (!hasDigits)
        return badInput(s, defaultValue);
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : badInput(s, defaultValue);
}

std::array<int, 4> ParseVersionString(const QString &s)
{
    // Empty parts are kept so that the later ones hold their places: "1..3" gives 1, 0, 3, 0.
    const QStringList parts = SplitBy(s, QStringLiteral(" -./_"), false);
    std::array<int, 4> numbers{0, 0, 0, 0};
    for (qsizetype i = 0; i < qsizetype(numbers.size()) && i < parts.size(); ++i) {
        bool ok = false;
        const int number = parts.at(i).toInt(&ok);
        // Only an unreadable first part gives -1, which ranks "beta" below every version starting
        // with 0 or more. An empty text has no parts and gives four zeros. "2.10-beta" gives 2,
        // 10, 0, 0.
        numbers[i] = ok ? number : (i == 0 ? -1 : 0);
    }
    return numbers;
}

int CompareVersionStrings(const QString &v1, const QString &v2)
{
    const std::array<int, 4> first = ParseVersionString(v1);
    const std::array<int, 4> second = ParseVersionString(v2);
    if (first == second)
        return 0;
    // Arrays compare number by number from the left, so "1.10" is above "1.9". Parts after the
    // fourth do not count, and "1.2" equals "1.2.0".
    return first > second ? 1 : -1;
}
