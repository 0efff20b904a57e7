/*
 * Numeric line edit whose text is the only store of its value: setValue rounds and formats into
 * it, and Value parses it back. Key presses are sorted in keyPressEvent into plain editing,
 * refused decimals and the opening of the pop-up calculator. While the calculator is visible,
 * rounding is suspended; its closed signal rounds the text and selects it. The text from before
 * opening is kept so that it can be put back exactly.
 */
#include "kit/widgets/dnCalcEdit.h"

#include "core/rules/Rounding.h"
#include "kit/widgets/dnPopupCalculator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace {

// Group separators are neither written nor accepted, so text from formatEditNumber can be read
// again by parseEditNumber.
QLocale editLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// The small arrow of the button that opens the calculator.
QIcon dropDownIcon(const QPalette &palette)
{
    // Four rows of 7, 5, 3 and 1 pixels, each starting one pixel further right, make a triangle
    // pointing down.
    QPixmap arrow(16, 16);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    const QColor ink = palette.color(QPalette::ButtonText);
    for (int row = 0; row < 4; ++row)
        painter.fillRect(QRect(4 + row, 6 + row, 7 - 2 * row, 1), ink);
    return QIcon(arrow);
}

bool isArithmeticSign(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

} // namespace

QString formatEditNumber(double value, int decimals)
{
    // Negative zero compares equal to 0, so it is replaced too.
    if (value == 0)
        value = 0;  // no "-0"
    QString text = editLocale().toString(value, 'f', decimals);
    const QString separator = editLocale().decimalPoint();
    // Zeros are cut only behind a separator: 12.50 becomes 12.5 and 12.00 becomes 12, but 100
    // stays 100.
    if (decimals > 0 && text.contains(separator)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
}

std::optional<double> parseEditNumber(const QString &text)
{
    // A trailing separator is dropped, so "5." reads as 5; an empty text, "-" or a lone separator
    // gives no number.
    QString number = text.trimmed();
    if (number.endsWith(editLocale().decimalPoint()))
        number.chop(editLocale().decimalPoint().size());
    bool ok = false;
    const double value = editLocale().toDouble(number, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

TdnCalcEdit::TdnCalcEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_calculator(new TdnPopupCalculator(this))
{
    // Escaped because a plain dot would match any character in the pattern, which also admits
    // unfinished input such as "-".
    const QString separator = QRegularExpression::escape(editLocale().decimalPoint());
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d*(%1\\d*)?").arg(separator)), this));
    QAction *dropDown = addAction(dropDownIcon(palette()), QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("aShowCalculator"));
    connect(dropDown, &QAction::triggered, this, [this] { openCalculator(); });
    connect(this, &QLineEdit::editingFinished, this, &TdnCalcEdit::RoundToDecimals);
    connect(m_calculator, &TdnPopupCalculator::closed, this, &TdnCalcEdit::calculatorClosed);
    setValue(0);
}

TdnCalcEdit::~TdnCalcEdit()
{
    // Keeps a late closed signal from calling into an edit that is already partly destroyed.
    disconnect(m_calculator, nullptr, this, nullptr);
}

void TdnCalcEdit::setDecimalPlaces(int places)
{
    m_decimalPlaces = qMax(0, places);
    RoundToDecimals();
}

TColor TdnCalcEdit::CalcColor() const
{
    return m_calculator->color();
}

void TdnCalcEdit::setCalcColor(TColor color)
{
    m_calculator->setColor(color);
}

double TdnCalcEdit::Value() const
{
    return parseEditNumber(text()).value_or(0);
}

void TdnCalcEdit::setValue(double value)
{
    // The digit position is the negated number of decimals: 2 decimals pass -2.
    setText(formatEditNumber(RoundToDigits(-m_decimalPlaces, value), m_decimalPlaces));
}

bool TdnCalcEdit::isCalculatorOpen() const
{
    return m_calculator->isVisible();
}

void TdnCalcEdit::openCalculator(QChar operation)
{
    if (isCalculatorOpen())
        return;
    // Saved as text, not as a number, so an empty or unfinished entry also comes back unchanged.
    m_textBeforeCalculator = text();
    m_calculator->popup(Value(), operation);
}

void TdnCalcEdit::RoundToDecimals()
{
    // An empty edit stays empty instead of turning into 0.
    if (isCalculatorOpen() || text().isEmpty())
        return;
    if (const std::optional<double> value = parseEditNumber(text()))
        setValue(*value);
}

void TdnCalcEdit::calculatorClosed()
{
    RoundToDecimals();
    // The next digit typed replaces the result.
    selectAll();
}

void TdnCalcEdit::restoreTextBeforeCalculator()
{
    setText(m_textBeforeCalculator);
}

QChar TdnCalcEdit::decimalSeparator() const
{
    return editLocale().decimalPoint().at(0);
}

void TdnCalcEdit::refuseKey()
{
    if (m_beepOnError)
        QApplication::beep();
}

// Tests the text as it would be after the key. With 2 decimals, a 5 at the end of "12.34" gives
// "12.345", 6 - 2 - 1 = 3 decimals, and is refused; after the 1 it gives "152.34" and passes. A
// selection would be replaced, so it is let through, and a second separator is left to the
// validator.
bool TdnCalcEdit::refusesDecimal(QChar typed) const
{
    if (hasSelectedText())
        return false;
    QString wouldBe = text();
    wouldBe.insert(cursorPosition(), typed);
    if (wouldBe.count(decimalSeparator()) != 1)
        return false;
    return wouldBe.size() - wouldBe.indexOf(decimalSeparator()) - 1 > m_decimalPlaces;
}

void TdnCalcEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Arrows and other keys without text, and shortcuts, go to the line edit untouched.
    if (typed.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar c = typed.at(0);
    if (c == u',' || c == u'.')
        c = decimalSeparator();
    if (c == u' ') {
        openCalculator();
        return;
    }
    const bool isSeparator = c == decimalSeparator();
    if ((isSeparator && m_decimalPlaces == 0) || ((c.isDigit() || isSeparator) && refusesDecimal(c))) {
        refuseKey();
        return;
    }
    // A minus at the start is the number's sign; any other sign is a sum.
    const bool isSign = c == u'-' && cursorPosition() == 0 && !text().startsWith(u'-');
    // At the start of "5" a minus types "-5"; at the start of "-5" it opens the calculator.
    if (isArithmeticSign(c) && !isSign) {
        openCalculator(c);
        return;
    }
    // The event's text can't be changed, so a copy carries the locale's separator in place of the
    // typed comma or dot.
    QKeyEvent typedKey(event->type(), event->key(), event->modifiers(), QString(c), event->isAutoRepeat(),
                       ushort(event->count()));
    QLineEdit::keyPressEvent(&typedKey);
    // Enter and Escape, which the line edit leaves alone, go on to the dialog.
    event->setAccepted(typedKey.isAccepted());
}
