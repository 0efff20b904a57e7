// The calculator edit: rounding of values, what typing gives under each
// locale, refused decimals, and the pop-up calculator's Enter and Escape.

#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnPopupCalculator.h"
#include "kit/widgets/dnSpeedButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sets the program's locale for one test and puts the old one back.
class LocaleScope
{
public:
    // The member initialiser of m_previous runs before this body, so it captures the old default
    // first. Declare the scope before the edit, so that the edit is built, used and destroyed
    // under the new locale.
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    // A default-constructed QLocale is a copy of the current default locale.
    QLocale m_previous;
};

// --- Values set in code are rounded half away from zero ----------------------

struct RoundingCase
{
    int decimals;
    double value;
    const char *shown;
};

// These cases have no name generator, so GoogleTest numbers them and this text is what identifies
// a failing one. The stream's default precision shortens long values: 1234567.891 prints as
// 1.23457e+06.
void PrintTo(const RoundingCase &c, std::ostream *os)
{
    *os << c.value << " at " << c.decimals << " decimals";
}

class CalcEditRounding : public testing::TestWithParam<RoundingCase>
{
};

TEST_P(CalcEditRounding, ShowsTheValueRoundedToItsDecimals)
{
    const LocaleScope locale(QLocale::c());
    TdnCalcEdit edit;
    // The places come before the value, so that the value is rounded with the case's own setting
    // and not with the edit's initial one.
    edit.setDecimalPlaces(GetParam().decimals);
    edit.setValue(GetParam().value);
    EXPECT_EQ(edit.text(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(edit.Value(), edit.text().toDouble());
}

// 1.005 is stored as slightly less than 1.005, and 1.005 * 100 gives 100.49999999999999, so
// scaling and rounding the binary value would show 1 where 1.01 is expected. The -0.001 case also
// rules out a result of "-0".
INSTANTIATE_TEST_SUITE_P(Values, CalcEditRounding,
                         testing::Values(RoundingCase{3, 1.23456, "1.235"}, RoundingCase{2, 12.5, "12.5"},
                                         // Halves go away from zero, on the decimal value.
                                         RoundingCase{2, 2.345, "2.35"}, RoundingCase{2, 1.005, "1.01"},
                                         RoundingCase{0, 2.5, "3"}, RoundingCase{0, -2.5, "-3"},
                                         RoundingCase{2, -0.005, "-0.01"}, RoundingCase{2, 0.125, "0.13"},
                                         RoundingCase{8, 0.123456785, "0.12345679"},
                                         // Nothing left shows as a plain zero.
                                         RoundingCase{2, -0.001, "0"}, RoundingCase{2, 1234567.891, "1234567.89"}));

// Each reduction must take effect at once, without a new setValue: 2.3456 becomes 2.3 at one place
// and then 2 at none.
TEST(CalcEditDecimals, FewerDecimalsRoundTheShownValue)
{
    const LocaleScope locale(QLocale::c());
    TdnCalcEdit edit;
    edit.setDecimalPlaces(4);
    edit.setValue(2.3456);
    ASSERT_EQ(edit.text(), QStringLiteral("2.3456"));
    edit.setDecimalPlaces(1);
    EXPECT_EQ(edit.text(), QStringLiteral("2.3"));
    edit.setDecimalPlaces(0);
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
}

TEST(CalcEditDecimals, TextPastedWithMoreDecimalsIsRoundedWhenEditingEnds)
{
    const LocaleScope locale(QLocale::c());
    TdnCalcEdit edit;
    // setText bypasses the key handling, so the five decimals get in as they would with a paste.
    // No places are set here, so the result also depends on the edit's initial two.
    edit.setText(QStringLiteral("3.14159"));
    // The signal is emitted by hand, since the edit never has the focus to lose in this test.
    emit edit.editingFinished();
    EXPECT_EQ(edit.text(), QStringLiteral("3.14"));
}

// Enter and Escape belong to the dialog around the edit.
TEST(CalcEditKeys, EnterAndEscapeGoOnToTheParent)
{
    // Return and the keypad's Enter are different key codes in Qt, so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QWidget parent;
        auto *edit = new TdnCalcEdit(&parent);
        edit->setValue(12);
        // Real key presses carry these control characters as text, so the edit must not treat them
        // as typed characters to refuse.
        const QString typed = key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        // Qt passes an ignored key press on to the parent widget. The plain parent ignores it too,
        // so the event ends up unaccepted only if the edit let it go.
        QApplication::sendEvent(edit, &press);
        EXPECT_FALSE(press.isAccepted()) << key;
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
    }
}

// --- Typing ---------------------------------------------------------------

struct TypingCase
{
    const char *name;
    QLocale::Language language;
    int decimals;
    const char *text;
    int caret;  // -1: at the end
    bool allSelected;
    const char *typed;  // '\b' is Backspace
    const char *result;
};

void PrintTo(const TypingCase &c, std::ostream *os)
{
    *os << c.name;
}

class CalcEditTyping : public testing::TestWithParam<TypingCase>
{
};

TEST_P(CalcEditTyping, GivesTheExpectedText)
{
    const TypingCase &c = GetParam();
    const LocaleScope locale(QLocale(c.language));
    TdnCalcEdit edit;
    // Several cases type keys that are refused, and these should not sound during the run.
    edit.setBeepOnError(false);
    edit.setDecimalPlaces(c.decimals);
    edit.setText(QString::fromUtf8(c.text));
    // Set after the text, because setText moves the cursor to the end. Selecting everything
    // afterwards overrides this position.
    edit.setCursorPosition(c.caret < 0 ? int(edit.text().size()) : c.caret);
    if (c.allSelected)
        edit.selectAll();
    for (const char key : std::string(c.typed)) {
        // Backspace is sent as a key code; the other characters go through the overload that takes
        // a char.
        if (key == '\b')
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else
            QTest::keyClick(&edit, key);
    }
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.result));
    // An arithmetic sign can open the calculator, so this proves that the minus at the start was
    // taken as a sign and not as the beginning of a sum.
    EXPECT_FALSE(edit.isCalculatorOpen());
}

// The limit is checked on the text a key would produce. A point after the 1 of "1234" would give
// "1.234", three decimals where one is allowed, so it is refused; a 9 before "1.25" gives "91.25"
// and leaves the decimals at two.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalcEditTyping,
    testing::Values(
        TypingCase{"DigitWithinTheDecimals", QLocale::C, 2, "12.5", -1, false, "7", "12.57"},
        TypingCase{"DigitBeyondTheDecimalsIsRefused", QLocale::C, 2, "12.57", -1, false, "1", "12.57"},
        TypingCase{"DigitReplacesASelection", QLocale::C, 2, "12.57", -1, true, "1", "1"},
        TypingCase{"BackspaceIsNeverRefused", QLocale::C, 2, "12.57", -1, false, "\b", "12.5"},
        TypingCase{"DigitBeforeTheSeparatorIsFree", QLocale::C, 2, "1.25", 0, false, "9", "91.25"},
        TypingCase{"SeparatorThatWouldLeaveTooManyDecimals", QLocale::C, 1, "1234", 1, false, ".", "1234"},
        TypingCase{"NoSeparatorWithoutDecimals", QLocale::C, 0, "12", -1, false, ".", "12"},
        TypingCase{"NoCommaWithoutDecimals", QLocale::C, 0, "12", -1, false, ",", "12"},
        TypingCase{"CommaTypesThePoint", QLocale::C, 2, "12", -1, false, ",5", "12.5"},
        TypingCase{"PointTypesTheComma", QLocale::German, 2, "12", -1, false, ".5", "12,5"},
        TypingCase{"CommaStaysAComma", QLocale::Russian, 3, "0", -1, false, ",125", "0,125"},
        TypingCase{"SecondSeparatorIsRefused", QLocale::C, 2, "1.2", -1, false, ".", "1.2"},
        TypingCase{"LettersAreRefused", QLocale::C, 2, "1", -1, false, "a", "1"},
        TypingCase{"MinusAtTheStartIsTheSign", QLocale::C, 2, "5", 0, false, "-", "-5"}),
    [](const testing::TestParamInfo<TypingCase> &info) { return std::string(info.param.name); });

// --- The pop-up calculator ---------------------------------------------------

class CalcEditCalculator : public testing::Test
{
protected:
    void SetUp() override { m_edit.setValue(100); }

    TdnPopupCalculator *calculator() { return m_edit.calculator(); }
    // Sends the keys straight to the calculator and not to the edit, so a test opens the
    // calculator first.
    void typeOnPad(const char *keys)
    {
        for (const char *key = keys; *key; ++key)
            QTest::keyClick(calculator(), *key);
    }

    // Must stay above m_edit: members are built in order and destroyed in reverse, which keeps the
    // edit's whole life inside the C locale.
    LocaleScope m_locale{QLocale::c()};
    TdnCalcEdit m_edit;
};

TEST_F(CalcEditCalculator, SpaceOpensItAndInsertsNothing)
{
    QTest::keyClick(&m_edit, Qt::Key_Space);
    EXPECT_TRUE(m_edit.isCalculatorOpen());
    EXPECT_EQ(m_edit.text(), QStringLiteral("100"));
}

// The equals key already writes 300 into the edit while the calculator is open, so Escape has to
// bring back the value from before it opened. The restored text ends up selected.
TEST_F(CalcEditCalculator, EscapePutsTheValueBackAfterASum)
{
    QTest::keyClick(&m_edit, Qt::Key_Space);
    typeOnPad("*3=");
    ASSERT_EQ(m_edit.text(), QStringLiteral("300"));
    QTest::keyClick(calculator(), Qt::Key_Escape);
    EXPECT_FALSE(m_edit.isCalculatorOpen());
    EXPECT_EQ(m_edit.text(), QStringLiteral("100"));
    EXPECT_EQ(m_edit.selectedText(), QStringLiteral("100"));
}

TEST_F(CalcEditCalculator, ASignTypedInTheEditStartsASumAndEnterKeepsItRounded)
{
    m_edit.setValue(10);
    // The sign goes to the edit and becomes the pending operation on its 10. The pad then supplies
    // the 3, and 10 / 3 is kept as 3.33 at two places.
    QTest::keyClick(&m_edit, '/');
    ASSERT_TRUE(m_edit.isCalculatorOpen());
    typeOnPad("3");
    QTest::keyClick(calculator(), Qt::Key_Return);
    EXPECT_FALSE(m_edit.isCalculatorOpen());
    EXPECT_EQ(m_edit.text(), QStringLiteral("3.33"));
    EXPECT_EQ(m_edit.selectedText(), QStringLiteral("3.33"));
}

TEST_F(CalcEditCalculator, PadButtonsComputeWithTheMouse)
{
    m_edit.openCalculator();
    // Clear comes first because the edit already holds 100 from SetUp. The keys then compute 2.5 *
    // 4, and equals alone puts 10 into the edit. The buttons are found by object name, so renaming
    // one breaks this test.
    for (const char *name : {"btnClear", "btn2", "btnSeparator", "btn5", "btnMultiply", "btn4", "btnEquals"}) {
        auto *key = calculator()->findChild<TdnSpeedButton *>(QString::fromLatin1(name));
        ASSERT_NE(key, nullptr) << name;
        QTest::mouseClick(key, Qt::LeftButton);
    }
    EXPECT_EQ(m_edit.text(), QStringLiteral("10"));
}

TEST_F(CalcEditCalculator, DivisionByZeroKeepsTheSumOpen)
{
    QTest::keyClick(&m_edit, Qt::Key_Space);
    typeOnPad("/0");
    QTest::keyClick(calculator(), Qt::Key_Return);
    EXPECT_TRUE(m_edit.isCalculatorOpen());
    // Backspace removes only the 0; the 100 and the pending division must have survived the failed
    // Enter, so that 100 / 4 gives 25.
    typeOnPad("\b4");
    QTest::keyClick(calculator(), Qt::Key_Return);
    EXPECT_EQ(m_edit.text(), QStringLiteral("25"));
}

} // namespace
