// The barcode view as it paints: valid codes give the standard's 95 modules
// with their digits, a wrong check digit gives the warning colour, and a text
// that is not thirteen digits gives the error text in place of the bars.

#include "kit/widgets/xBarCode.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// An EAN-13 symbol is 3 guard modules, 6 digits of 7, 5 centre modules, 6 more digits of 7 and 3
// guard modules: 3 + 42 + 5 + 42 + 3 = 95. The tests read one pixel per module.
constexpr int SymbolModules = 95;

struct BarCodeCase
{
    // Also becomes the test's name suffix, so it must be unique and hold only characters
    // GoogleTest allows in names.
    const char *name;
    const char *code;
    int margin;
    bool showFirstDigit;
    // The modules as the standard gives them, 1 a bar; none when the text cannot be drawn.
    const char *modules;
    bool wrongCheckDigit;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failure would print the case as raw bytes.
void PrintTo(const BarCodeCase &c, std::ostream *os)
{
    *os << c.name;
}

// The helpers read one snapshot of the view and use widget coordinates as pixel coordinates, which
// holds only at a device pixel ratio of 1.
class BarCodeView : public testing::TestWithParam<BarCodeCase>
{
protected:
    void SetUp() override
    {
        m_view.setMargin(GetParam().margin);
        m_view.setShowFirstDigit(GetParam().showFirstDigit);
        m_view.setBarCode(QString::fromLatin1(GetParam().code));
        // Grabbed after all the setters, since the image does not follow later changes to the
        // view. grab() paints the widget without it being shown.
        m_image = m_view.grab().toImage();
    }

    // The first digit takes 7 pixels left of the bars when it is shown: margin 2 with the digit
    // gives 9, margin 3 without it gives 3.
    int symbolLeft() const { return GetParam().margin + (GetParam().showFirstDigit ? 7 : 0); }
    int barsTop() const { return GetParam().margin + 5; }
    // The row just past the last bar row, so the lowest row of a guard bar is barsBottom() - 1.
    int barsBottom() const { return m_view.height() - GetParam().margin - 5; }

    // One row as modules: 1 where the pixel has `ink`.
    QString modulesAt(int y, QRgb ink, int from, int count) const
    {
        QString modules;
        for (int x = from; x < from + count; ++x)
            modules += m_image.pixel(x, y) == ink ? u'1' : u'0';
        return modules;
    }

    bool anyPixel(QRgb ink, const QRect &area) const
    {
        return !inkArea(ink, area, [](QRgb pixel, QRgb ink) { return pixel == ink; }).isNull();
    }

    // Where text in `ink` lies: its smoothed edges count, being nearer the ink
    // than the white background.
    QRect textArea(QRgb ink, const QRect &area) const
    {
        // Distance is the sum of the channel differences. For black ink a grey of 127 is 381 from
        // the ink and 384 from white, so it counts; a grey of 128 is the other way round and does
        // not.
        return inkArea(ink, area, [](QRgb pixel, QRgb ink) {
            const auto distance = [](QRgb a, QRgb b) {
                return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            };
            return distance(pixel, ink) < distance(pixel, qRgb(255, 255, 255));
        });
    }

    // Gives the bounding box of all matching pixels, or a null rectangle when there are none. The
    // area must lie inside the image.
    template <typename Match>
    QRect inkArea(QRgb ink, const QRect &area, Match matches) const
    {
        QRect found;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (matches(m_image.pixel(x, y), ink))
                    found |= QRect(x, y, 1, 1);
            }
        }
        return found;
    }

    TxBarCode m_view;
    QImage m_image;
    // rgb() has full alpha, so the exact comparisons rely on the grabbed pixels being opaque.
    const QRgb m_black = fromTColor(TColors::clBlack).rgb();
    const QRgb m_red = fromTColor(TColors::clRed).rgb();
};

TEST_P(BarCodeView, PaintsTheCodeOrSaysWhatIsWrong)
{
    const BarCodeCase &c = GetParam();
    EXPECT_EQ(m_view.isDrawable(), c.modules != nullptr);
    EXPECT_EQ(m_view.hasWrongCheckDigit(), c.wrongCheckDigit);
    if (!c.modules) {
        EXPECT_FALSE(anyPixel(m_black, m_image.rect())) << "no bars and no digits";
        const QRect ink = textArea(m_red, m_image.rect());
        // Must stop here on a null rectangle, whose edges would make the gaps below meaningless.
        ASSERT_FALSE(ink.isNull()) << "the error text shows";
        // right() is inclusive, hence the - 1: ink from 20 to 78 in a width of 100 leaves gaps of
        // 20 and 21.
        EXPECT_LE(std::abs(ink.left() - (m_image.width() - 1 - ink.right())), 3) << "centred across";
        EXPECT_LE(std::abs(ink.top() - (m_image.height() - 1 - ink.bottom())), 4) << "centred down";
        return;
    }
    const QRgb ink = c.wrongCheckDigit ? m_red : m_black;
    const QRgb otherInk = c.wrongCheckDigit ? m_black : m_red;
    const int row = barsTop() + 2;
    // Reads one extra column on each side, which must not have the ink, so a symbol that is
    // shifted or too wide fails as well.
    EXPECT_EQ(modulesAt(row, ink, symbolLeft() - 1, SymbolModules + 2),
              u'0' + QString::fromLatin1(c.modules) + u'0');
    EXPECT_EQ(modulesAt(barsBottom() - 1, ink, symbolLeft(), 3), QStringLiteral("101")) << "the guards run full height";
    // The 42 columns are the left six digits between the guards. The 12 rows end at barsBottom() +
    // 4, the last row above the margin.
    EXPECT_FALSE(textArea(ink, QRect(symbolLeft() + 3, barsBottom() - 7, 42, 12)).isNull())
        << "the digits show under the bars";
    EXPECT_FALSE(anyPixel(otherInk, m_image.rect()));
}

// The first digit has no bars of its own; it selects the odd or even patterns of the left six. For
// 400638133393 the weighted sum is 20 + 3 * 23 = 89, so the check digit is 1. The case ending in 2
// keeps the bars of the 2 as given.
INSTANTIATE_TEST_SUITE_P(
    Codes, BarCodeView,
    testing::Values(
        BarCodeCase{"FirstDigitFourWithItsDigitLeftOfTheBars", "4006381333931", 0, true,
                    "101000110101001110101111011110100010010110011010101000010100001010000101110100100001011001"
                    "10101",
                    false},
        BarCodeCase{"FirstDigitZeroCodesTheLeftHalfOddWithAMargin", "0012345678905", 3, false,
                    "101000110100110010010011011110101000110110001010101010000100010010010001110100111001010011"
                    "10101",
                    false},
        BarCodeCase{"FirstDigitNine", "9780201379624", 0, true,
                    "101011101100010010100111001001101001110011001010101000010100010011101001010000110110010111"
                    "00101",
                    false},
        BarCodeCase{"FirstDigitFiveWithFives", "5500005555550", 2, true,
                    "101011000101001110100111000110100011010111001010101001110100111010011101001110100111011100"
                    "10101",
                    false},
        BarCodeCase{"WrongCheckDigitIsDrawnAsAWarning", "4006381333932", 0, true,
                    "101000110101001110101111011110100010010110011010101000010100001010000101110100100001011011"
                    "00101",
                    true},
        BarCodeCase{"TwelveDigits", "400638133393", 0, true, nullptr, false},
        BarCodeCase{"FourteenDigits", "40063813339310", 0, true, nullptr, false},
        BarCodeCase{"ALetter", "40063813339A1", 0, true, nullptr, false},
        BarCodeCase{"Empty", "", 0, true, nullptr, false}),
    [](const testing::TestParamInfo<BarCodeCase> &info) { return std::string(info.param.name); });

} // namespace
