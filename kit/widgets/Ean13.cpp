#include "kit/widgets/Ean13.h"

#include <algorithm>

namespace {

// Element widths of the odd-parity (L) set; the R set has the same widths
// beginning with a bar, the even-parity (G) set the same widths reversed.
constexpr std::array<std::array<int, 4>, 10> OddParityWidths = {{
    {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
    {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},
}};

// Per first digit, which of the six left-half digits use the even-parity set.
constexpr std::array<const char *, 10> LeftHalfParities = {
    "LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL",
};

int digitAt(const QString &code, int index)
{
    return code.at(index).unicode() - u'0';
}

} // namespace

bool isEan13Text(const QString &code)
{
    if (code.size() != 13)
        return false;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int ean13CheckDigit(const QString &code)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digitAt(code, i) * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

bool hasValidEan13CheckDigit(const QString &code)
{
    return isEan13Text(code) && ean13CheckDigit(code) == digitAt(code, 12);
}

std::array<int, 4> ean13DigitElements(const QString &code, int position)
{
    std::array<int, 4> widths = OddParityWidths[std::size_t(digitAt(code, position))];
    const bool evenParity = position <= 6 && LeftHalfParities[std::size_t(digitAt(code, 0))][position - 1] == 'G';
    if (evenParity)
        std::reverse(widths.begin(), widths.end());
    return widths;
}
