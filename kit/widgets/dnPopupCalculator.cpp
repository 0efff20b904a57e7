/*
 * Every key, whether clicked on the pad or typed, ends in press(), which changes the text in
 * m_display and writes it to the edit. m_operand holds the left side of a pending sum, m_operation
 * its sign (null when none waits), and m_startsNewNumber tells that the next digit replaces the
 * shown number. Sums run strictly left to right: 2 + 3 * 4 = gives 20, because the second sign
 * first finishes 2 + 3. Enter and Escape are handled apart from press(), since they also hide the
 * pad, and hiding is what reports the close.
 */
#include "kit/widgets/dnPopupCalculator.h"

#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnSpeedButton.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>

namespace {

// Decimals the pad shows of a result.
constexpr int ResultDecimals = 10;

// Read anew at each call, so typing and parsing checks follow the default locale of the moment.
QChar localeSeparator()
{
    return QLocale().decimalPoint().at(0);
}

// One button of the grid: `key` is the character that press() receives, `name` becomes the object
// name and `caption` is read as UTF-8.
struct PadKey
{
    const char *name;
    const char *caption;
    char key;
    int row;
    int column;
    int columnSpan;
};

constexpr PadKey PadKeys[] = {
    {"btnClear", "C", 'C', 0, 0, 1},    {"btnBack", "\u2190", '<', 0, 1, 1}, {"btnSign", "\u00b1", '~', 0, 2, 1},
    {"btnDivide", "/", '/', 0, 3, 1},   {"btn7", "7", '7', 1, 0, 1},         {"btn8", "8", '8', 1, 1, 1},
    {"btn9", "9", '9', 1, 2, 1},        {"btnMultiply", "*", '*', 1, 3, 1},  {"btn4", "4", '4', 2, 0, 1},
    {"btn5", "5", '5', 2, 1, 1},        {"btn6", "6", '6', 2, 2, 1},         {"btnMinus", "-", '-', 2, 3, 1},
    {"btn1", "1", '1', 3, 0, 1},        {"btn2", "2", '2', 3, 1, 1},         {"btn3", "3", '3', 3, 2, 1},
    {"btnPlus", "+", '+', 3, 3, 1},     {"btn0", "0", '0', 4, 0, 2},         {"btnSeparator", "", '.', 4, 2, 1},
    {"btnEquals", "=", '=', 4, 3, 1},
};

} // namespace

// The edit is the parent and so owns the pad. As a Qt::Popup window it also closes on a press
// outside it, which reaches hideEvent() like any other hide.
TdnPopupCalculator::TdnPopupCalculator(TdnCalcEdit *edit)
    : QFrame(edit, Qt::Popup)
    , m_edit(edit)
{
    setObjectName(QStringLiteral("dnPopupCalculator"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    for (const PadKey &key : PadKeys) {
        const QString caption =
            key.key == '.' ? QString(localeSeparator()) : QString::fromUtf8(key.caption);
        addButton(QString::fromLatin1(key.name), caption, QChar::fromLatin1(key.key), key.row, key.column,
                  key.columnSpan);
    }
    // The member's default alone paints nothing; this call puts it into the palette.
    setColor(m_color);
}

// Needs the grid layout already set on the pad, as the cast below relies on it. The buttons take
// no focus, so the keyboard stays with the pad after a click.
void TdnPopupCalculator::addButton(const QString &name, const QString &caption, QChar key, int row, int column,
                                   int columnSpan)
{
    auto *button = new TdnSpeedButton(this);
    button->setObjectName(name);
    button->setViewStyle(dnvsCaptionOnly);
    button->setAlignment(Qt::AlignHCenter);
    button->setAllwaysShowFrame(true);
    button->setCaption(caption);
    button->setMinimumSize(28, 24);
    connect(button, &TdnSpeedButton::clicked, this, [this, key] { press(key); });
    static_cast<QGridLayout *>(layout())->addWidget(button, row, column, 1, columnSpan);
}

void TdnPopupCalculator::setColor(TColor color)
{
    m_color = color;
    QPalette colored = palette();
    colored.setColor(QPalette::Window, fromTColor(color, palette()));
    setPalette(colored);
}

// The state is reset before the sign is applied, so startOperation() finds nothing pending and
// takes `value` as the left operand: popup(12, '+'), then 3 and Enter, gives 15. The edit's text
// is left alone until the first key.
void TdnPopupCalculator::popup(double value, QChar operation)
{
    m_display = formatEditNumber(value, ResultDecimals);
    m_operation = QChar();
    m_startsNewNumber = true;
    if (!operation.isNull())
        startOperation(operation);
    adjustSize();
    move(m_edit->mapToGlobal(QPoint(0, m_edit->height())));
    show();
    setFocus(Qt::PopupFocusReason);
}

// Both '.' and ',' enter the locale's own separator. An unknown key changes nothing, but the
// display is still written to the edit.
void TdnPopupCalculator::press(QChar key)
{
    if (key.isDigit())
        typeDigit(key);
    else if (key == u'.' || key == u',' || key == localeSeparator())
        typeSeparator();
    else if (key == u'+' || key == u'-' || key == u'*' || key == u'/')
        startOperation(key);
    else if (key == u'=')
        finishOperation();
    else if (key == u'C')
        clear();
    else if (key == u'<')
        takeBackDigit();
    else if (key == u'~')
        changeSign();
    showDisplay();
}

void TdnPopupCalculator::typeDigit(QChar digit)
{
    // A lone zero is replaced too, so 0 then 5 shows 5 and not 05.
    if (m_startsNewNumber || m_display == u'0')
        m_display.clear();
    m_display += digit;
    m_startsNewNumber = false;
}

void TdnPopupCalculator::typeSeparator()
{
    // A separator typed first, as after a sign, starts the number as zero and a fraction.
    if (m_startsNewNumber)
        m_display = QStringLiteral("0");
    if (!m_display.contains(localeSeparator()))
        m_display += localeSeparator();
    m_startsNewNumber = false;
}

// Works only on a number being typed; a result or the starting value stays whole. Taking the 5
// from -5 leaves a bare minus, which becomes 0.
void TdnPopupCalculator::takeBackDigit()
{
    if (m_startsNewNumber)
        return;
    m_display.chop(1);
    if (m_display.isEmpty() || m_display == u'-')
        m_display = QStringLiteral("0");
}

// m_startsNewNumber stays as it was, so after a result the sign flips and the next digit still
// begins a new number.
void TdnPopupCalculator::changeSign()
{
    m_display = formatEditNumber(-displayValue(), ResultDecimals);
}

void TdnPopupCalculator::startOperation(QChar operation)
{
    // A sum is finished first only if a second operand was typed. Otherwise the new sign just
    // replaces the old one: 5 + * 3 = gives 15. A refused division keeps its sign and operand.
    if (!m_operation.isNull() && !m_startsNewNumber && !finishOperation())
        return;
    m_operand = displayValue();
    m_operation = operation;
    m_startsNewNumber = true;
}

// Returns false only for a division by zero, which leaves the state untouched so the divisor can
// be corrected. Without a typed second operand the shown number serves twice: 5 + = gives 10.
bool TdnPopupCalculator::finishOperation()
{
    if (m_operation.isNull())
        return true;
    const double second = displayValue();
    if (m_operation == u'/' && second == 0) {
        QApplication::beep();
        return false;
    }
    double result = second;
    if (m_operation == u'+')
        result = m_operand + second;
    else if (m_operation == u'-')
        result = m_operand - second;
    else if (m_operation == u'*')
        result = m_operand * second;
    else if (m_operation == u'/')
        result = m_operand / second;
    // The next step parses this text, so a chained sum goes on from the number shown.
    m_display = formatEditNumber(result, ResultDecimals);
    m_operation = QChar();
    m_startsNewNumber = true;
    return true;
}

// m_operand may keep its old value, as it is read only while a sign is pending.
void TdnPopupCalculator::clear()
{
    m_display = QStringLiteral("0");
    m_operation = QChar();
    m_startsNewNumber = true;
}

double TdnPopupCalculator::displayValue() const
{
    // Text that does not parse counts as 0.
    return parseEditNumber(m_display).value_or(0);
}

void TdnPopupCalculator::showDisplay()
{
    if (m_edit)
        m_edit->setText(m_display);
}

void TdnPopupCalculator::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Must come before hide(), because hiding emits closed() and the edit then works on
        // whatever text it holds.
        m_edit->restoreTextBeforeCalculator();
        hide();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Calls finishOperation() directly rather than press('=') to learn whether it worked:
        // after a division by zero the pad stays open.
        if (finishOperation()) {
            showDisplay();
            hide();
        }
        return;
    case Qt::Key_Backspace:
        press(u'<');
        return;
    case Qt::Key_Delete:
        press(u'C');
        return;
    default:
        break;
    }
    // Upper case lets a typed c clear as well. Keys without text, such as Shift, fail the size
    // check and go to the base class.
    const QString typed = event->text().toUpper();
    if (typed.size() == 1 && QStringLiteral("0123456789.,+-*/=C").contains(typed.at(0)))
        press(typed.at(0));
    else if (typed.size() == 1 && typed.at(0) == localeSeparator())
        press(typed.at(0));
    else
        QFrame::keyPressEvent(event);
}

// The single place that emits closed(), so Enter, Escape and a press outside all report alike.
void TdnPopupCalculator::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit closed();
}
