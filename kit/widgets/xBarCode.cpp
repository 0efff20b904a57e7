/*
 * Paints a thirteen-digit code as EAN-13 bars with the digits beneath, or a message when the text
 * is not such a code. The setters only store a value and ask for a repaint; the code is judged
 * anew in each paint. One writer object carries the horizontal position through guards, digit
 * cells and text, so the drawing order is the order of the symbol from left to right.
 */
#include "kit/widgets/xBarCode.h"

#include "kit/widgets/Ean13.h"

#include <QPainter>

namespace {

// Paints the columns of the symbol from left to right, one module a pixel.
class BarWriter
{
public:
    BarWriter(QPainter &painter, int x, const QColor &bar)
        : m_painter(painter)
        , m_x(x)
        , m_bar(bar)
    {
    }

    int x() const { return m_x; }
    void skip(int modules) { m_x += modules; }

    // Elements of the given widths, alternately bar and space, from `top` to
    // `bottom` (left out).
    void elements(std::initializer_list<int> widths, bool startsWithBar, int top, int bottom)
    {
        // The position moves on over spaces as well as bars, so the next call starts where this
        // one ended. From x = 7, widths 1, 1, 1 starting with a bar fill columns 7 and 9 and leave
        // x at 10.
        bool isBar = startsWithBar;
        for (const int width : widths) {
            if (isBar)
                m_painter.fillRect(QRect(m_x, top, width, bottom - top), m_bar);
            m_x += width;
            isBar = !isBar;
        }
    }

private:
    QPainter &m_painter;
    int m_x;
    QColor m_bar;
};

} // namespace

TxBarCode::TxBarCode(QWidget *parent)
    : QWidget(parent)
{
    // Digits small enough for their cells of seven modules.
    QFont digits = font();
    digits.setPixelSize(9);
    setFont(digits);
    resize(120, 60);
}

void TxBarCode::setBarCode(const QString &code)
{
    m_barCode = code;
    update();
}

void TxBarCode::setBarType(TxBarType type)
{
    m_barType = type;
    update();
}

void TxBarCode::setBarColor(TColor color)
{
    m_barColor = color;
    update();
}

void TxBarCode::setColor(TColor color)
{
    m_color = color;
    update();
}

void TxBarCode::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TxBarCode::setMargin(int margin)
{
    m_margin = qMax(0, margin);
    update();
}

void TxBarCode::setShowFirstDigit(bool show)
{
    m_showFirstDigit = show;
    update();
}

void TxBarCode::setShowLastSymbol(bool show)
{
    m_showLastSymbol = show;
    update();
}

void TxBarCode::setErrorText(const QString &text)
{
    m_errorText = text;
    update();
}

void TxBarCode::setErrorTextColor(TColor color)
{
    m_errorTextColor = color;
    update();
}

bool TxBarCode::isDrawable() const
{
    return isEan13Text(m_barCode);
}

bool TxBarCode::hasWrongCheckDigit() const
{
    // The drawable test comes first so that only a thirteen-digit text reaches the check-digit
    // test.
    return isDrawable() && !hasValidEan13CheckDigit(m_barCode);
}

void TxBarCode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), fromTColor(m_color, palette()));
    painter.setFont(font());
    if (isDrawable())
        paintSymbol(painter);
    else
        paintErrorText(painter);
}

void TxBarCode::paintSymbol(QPainter &painter) const
{
    // With height 60 and margin 0, the guard bars run from row 5 up to 55, the digit bars stop
    // before 47, and the digits start at row 46.
    const int top = m_margin + 5;
    const int bottom = height() - m_margin - 5;
    const int digitsTop = bottom - 9;
    const int digitHeight = painter.fontMetrics().height();
    const QColor ink = fromTColor(hasWrongCheckDigit() ? m_errorTextColor : m_barColor, palette());
    painter.setPen(ink);
    BarWriter bars(painter, m_margin, ink);
    const auto writeText = [&](int left, int right, const QString &text, Qt::Alignment alignment) {
        painter.drawText(
            QRect(left, digitsTop, right - left, digitHeight), int(alignment | Qt::AlignTop) | Qt::TextDontClip, text);
    };
    if (m_showFirstDigit) {
        writeText(bars.x() + 1, bars.x() + 7, m_barCode.left(1), Qt::AlignLeft);
        bars.skip(7);
    }
    bars.elements({1, 1, 1}, true, top, bottom);
    // Only digits 1 to 12 get bars; EAN-13 expresses the leading digit through the patterns of the
    // left six, hence the whole code is passed. Left cells start with a space and right cells with
    // a bar, which keeps bars and spaces alternating across the guards.
    for (int position = 1; position <= 12; ++position) {
        if (position == 7)
            bars.elements({1, 1, 1, 1, 1}, false, top, bottom);
        const int cellLeft = bars.x();
        const std::array<int, 4> widths = ean13DigitElements(m_barCode, position);
        bars.elements({widths[0], widths[1], widths[2], widths[3]}, position > 6, top, bottom - 8);
        writeText(cellLeft, bars.x(), m_barCode.mid(position, 1), Qt::AlignRight);
    }
    bars.elements({1, 1, 1}, true, top, bottom);
    if (m_showLastSymbol)
        writeText(bars.x() + 2, bars.x() + 9, QStringLiteral(">"), Qt::AlignLeft);
}

void TxBarCode::paintErrorText(QPainter &painter) const
{
    painter.setPen(fromTColor(m_errorTextColor, palette()));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_errorText);
}
