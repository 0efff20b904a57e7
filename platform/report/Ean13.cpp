#include "platform/report/Ean13.h"

namespace report {

namespace {

// Left-hand digits with odd parity; even parity is the right-hand pattern reversed,
// and the right-hand pattern is the odd one inverted.
const char *const OddPatterns[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
// The first digit chooses the parities of the next six: L odd, G even.
const char *const ParityPatterns[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                      "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

QString inverted(const QString &pattern)
{
    QString result = pattern;
    for (QChar &c : result)
        c = c == u'0' ? u'1' : u'0';
    return result;
}

QString reversed(const QString &pattern)
{
    QString result = pattern;
    std::reverse(result.begin(), result.end());
    return result;
}

} // namespace

QString ean13Digits(const QString &code)
{
    const QString digits = code.trimmed();
    if ((digits.size() != 12 && digits.size() != 13)
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString();
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return digits.left(12) + QChar(u'0' + (10 - sum % 10) % 10);
}

QString ean13Modules(const QString &code)
{
    const QString digits = ean13Digits(code);
    if (digits.isEmpty())
        return QString();
    const char *const parities = ParityPatterns[digits.at(0).digitValue()];
    QString modules = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const QString odd = QString::fromLatin1(OddPatterns[digits.at(i).digitValue()]);
        modules += parities[i - 1] == 'L' ? odd : reversed(inverted(odd));
    }
    modules += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        modules += inverted(QString::fromLatin1(OddPatterns[digits.at(i).digitValue()]));
    return modules + QStringLiteral("101");
}

} // namespace report
