// The period picker: the dates of each kind, the boundary dates of empty
// free dates, the kinds offered, the stored kind and from-date, and the
// short layout.

#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "common/TxLngManager.h"
#include "core/rules/Rounding.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnSpeedButton.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString FormKey = QStringLiteral("Software\\Fenwald\\Dorna\\fmWaybill");

// Midnight at the start of the day, since the picker's dates are compared together with their
// time.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}

// The user's settings in a file of the test's own.
class PeriodPicker : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test goes on without its own
    // settings file. The object name matters as well: it is the first part of the names under
    // which the picker stores its values.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("VT_USER_SETTINGS", QDir(m_home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());
        period.setObjectName(QStringLiteral("Period1"));
        period.resize(420, period.height());
        // Several tests ask whether parts are visible or give them the focus, which needs a shown
        // picker.
        period.show();
    }
    // The environment belongs to the whole process, so the variable must not stay set for the
    // tests that follow.
    void TearDown() override { qunsetenv("VT_USER_SETTINGS"); }

    // Finds a part by its type and object name. A part renamed or given another class comes back
    // as null.
    template<typename T>
    T *part(const char *name)
    {
        return period.findChild<T *>(QString::fromLatin1(name));
    }

    QTemporaryDir m_home;
    TdnPeriod period;
};

// A new picker has free dates, so the two date editors are shown and the year editor is not.
TEST_F(PeriodPicker, StartsOnTheLastFiveYearsUpToToday)
{
    EXPECT_EQ(period.PeriodType(), ptCustom);
    EXPECT_EQ(period.FromDate, QDateTime(QDate::currentDate().addYears(-5), QTime(0, 0)));
    EXPECT_EQ(period.ToDate, QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_TRUE(part<OptionalDateEdit>("edFrom")->isVisible());
    EXPECT_FALSE(part<QSpinBox>("edYear")->isVisible());
}

struct KindCase
{
    // The kind and the working date go in; the first and the last day of the period, both at
    // midnight, are expected out.
    TdnPeriodType kind;
    QDate onDate;
    QDateTime from;
    QDateTime to;
};

TEST_F(PeriodPicker, EachKindCoversThePeriodThatHoldsTheWorkingDate)
{
    // The cases take the edges: February with 29 and with 28 days, the last day of a year, and 31
    // March and 1 April on the two sides of a quarter's end. 5 November lies in the quarter from 1
    // October to 31 December.
    const KindCase cases[] = {
        {ptMonth, QDate(2024, 2, 10), day(2024, 2, 1), day(2024, 2, 29)},
        {ptMonth, QDate(2023, 2, 28), day(2023, 2, 1), day(2023, 2, 28)},
        {ptMonth, QDate(2023, 12, 31), day(2023, 12, 1), day(2023, 12, 31)},
        {ptQuarter, QDate(2023, 11, 5), day(2023, 10, 1), day(2023, 12, 31)},
        {ptQuarter, QDate(2024, 3, 31), day(2024, 1, 1), day(2024, 3, 31)},
        {ptQuarter, QDate(2024, 4, 1), day(2024, 4, 1), day(2024, 6, 30)},
        {ptYear, QDate(2024, 7, 7), day(2024, 1, 1), day(2024, 12, 31)},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.onDate.toString(Qt::ISODate).toStdString());
        // The time of 15:30 must not get into the period, whose dates are expected at midnight.
        period.OnDate = QDateTime(c.onDate, QTime(15, 30));
        period.setPeriodType(c.kind);
        // Outside the custom kind the date passed is not taken; the call works both dates out from
        // OnDate again. This gives fresh dates even where the kind is the same as in the case
        // before.
        period.SetFromDate(QDateTime());
        EXPECT_EQ(period.FromDate, c.from);
        EXPECT_EQ(period.ToDate, c.to);
        // What the filters take as the upper bound: the last moment of the last day.
        EXPECT_EQ(DayEnd(period.ToDate.date()), QDateTime(c.to.date(), QTime(23, 59, 59, 999)));
    }
}

TEST_F(PeriodPicker, ChoosingAMonthOrAYearInTheEditorsMovesThePeriod)
{
    period.OnDate = day(2023, 5, 20);
    period.setPeriodType(ptMonth);
    QSignalSpy changes(&period, &TdnPeriod::OnChange);
    // The months count from 0, so index 1 is February, and the year of the working date, 2023,
    // gives it 28 days.
    part<QComboBox>("cbMonth")->setCurrentIndex(1);
    EXPECT_EQ(period.FromDate, day(2023, 2, 1));
    EXPECT_EQ(period.ToDate, day(2023, 2, 28));
    QSpinBox *year = part<QSpinBox>("edYear");
    year->setFocus();
    year->selectAll();
    // The digits replace the selected year one by one, and the numbers on the way may be reported
    // too. The count below is therefore a lower bound: one change for the month and at least one
    // for the year.
    QTest::keyClicks(year, QStringLiteral("2024"));
    // The month stays February when the year changes, and the last day follows the leap year to
    // the 29th.
    EXPECT_EQ(period.ToDate, day(2024, 2, 29));
    EXPECT_GE(changes.count(), 2);
}

TEST_F(PeriodPicker, EmptiedFreeDatesStandForTheSmallestAndTheLargestDate)
{
    QSignalSpy changes(&period, &TdnPeriod::OnChange);
    OptionalDateEdit *from = part<OptionalDateEdit>("edFrom");
    from->setFocus();
    from->selectAll();
    // An empty from-date means no lower bound, and the period then begins on 1 January of the year
    // 100. Emptying the editor tells of one change.
    QTest::keyClick(from, Qt::Key_Delete);
    EXPECT_EQ(period.FromDate, QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    EXPECT_EQ(changes.count(), 1);

    OptionalDateEdit *to = part<OptionalDateEdit>("edTo");
    to->setFocus();
    to->selectAll();
    // Backspace must empty the editor just as Delete does. The upper bound is the last millisecond
    // of the year 9999, not midnight, so that day is covered whole.
    QTest::keyClick(to, Qt::Key_Backspace);
    EXPECT_EQ(period.ToDate, MaxDate());
    EXPECT_EQ(period.ToDate, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(PeriodPicker, ATypedDateIsTakenWhenTheEditingEnds)
{
    period.setGoNextOnEnter(false);
    OptionalDateEdit *from = part<OptionalDateEdit>("edFrom");
    from->setFocus();
    from->selectAll();
    // The text is written with the edit's own format and the current locale, so the test does not
    // depend on how the machine writes dates.
    QTest::keyClicks(from, QLocale().toString(QDate(2022, 3, 4), OptionalDateEdit::displayFormat()));
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(period.FromDate, day(2022, 3, 4));

    from->selectAll();
    // Text that is no date is dropped when the editing ends: the editor goes back to 4 March 2022
    // and the period does not change.
    QTest::keyClicks(from, QStringLiteral("no date"));
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(from->date(), QDate(2022, 3, 4));
    EXPECT_EQ(period.FromDate, day(2022, 3, 4));
}

TEST_F(PeriodPicker, OutsideTheCustomKindTheDatesFollowOnlyTheWorkingDate)
{
    period.setPeriodType(ptMonth);
    period.SetFromDate(day(2020, 6, 15));
    // OnDate was not set, and the month then is December 1899, the month of the zero date, 30
    // December 1899. The dates of June 2020 are ignored by both setters.
    EXPECT_EQ(period.FromDate, day(1899, 12, 1));
    EXPECT_EQ(period.ToDate, day(1899, 12, 31));
    period.SetToDate(day(2020, 6, 30));
    EXPECT_EQ(period.ToDate, day(1899, 12, 31));
}

TEST_F(PeriodPicker, TheOfferedKindsNeverGoEmptyAndTheKindFollowsThem)
{
    // An empty set stands for all kinds, so the user is never left without a choice.
    period.setPeriodTypes({});
    EXPECT_EQ(period.PeriodTypes(), TdnPeriodTypeSet::all());
    // The current kind, custom, is no longer offered, so the picker changes to the first kind that
    // is, the month, and its combo shows the same.
    period.setPeriodTypes({ptMonth, ptQuarter, ptYear});
    EXPECT_EQ(period.PeriodType(), ptMonth);
    EXPECT_EQ(period.kindCombo()->count(), 3);
    EXPECT_EQ(period.kindCombo()->currentData().toInt(), int(ptMonth));
}

TEST_F(PeriodPicker, ChoosingAKindInTheMenuTellsOnce)
{
    period.setViewType(vtShort);
    QSignalSpy changes(&period, &TdnPeriod::OnChange);
    QList<QAction *> items = period.kindMenu()->actions();
    ASSERT_EQ(items.size(), 6);
    // Index 4 is the year. Choosing it sets the kind and with it both dates, yet only one change
    // may be told.
    items.at(4)->trigger();
    EXPECT_EQ(period.PeriodType(), ptYear);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(items.at(4)->isChecked());
}

TEST_F(PeriodPicker, TheKindAndTheFromDateAreKeptPerPicker)
{
    period.setRegistryPath(FormKey);
    period.SetFromDate(day(2021, 9, 1));
    period.SaveToRegistry();
    TdnPeriod other;
    // The stored names are made from the object name, so only a picker with the same name under
    // the same path finds the values of the first one.
    other.setObjectName(QStringLiteral("Period1"));
    other.setRegistryPath(FormKey);
    other.LoadFromRegistry();
    EXPECT_EQ(other.PeriodType(), ptCustom);
    EXPECT_EQ(other.FromDate, day(2021, 9, 1));

    period.OnDate = day(2024, 8, 8);
    period.setPeriodType(ptQuarter);
    period.SaveToRegistry();
    // For a quarter the dates come from the working date, so the second picker needs it before
    // loading: 8 August 2024 gives the quarter that begins on 1 July.
    other.OnDate = day(2024, 8, 8);
    other.LoadFromRegistry();
    EXPECT_EQ(other.PeriodType(), ptQuarter);
    EXPECT_EQ(other.FromDate, day(2024, 7, 1));
}

TEST_F(PeriodPicker, AStoredFromDateOfZeroLeavesTheFromDateEmpty)
{
    ASSERT_TRUE(WriteToRegInt(FormKey, QStringLiteral("Period1_PeriodType"), ptCustom, RegRoot::HKCU));
    // 30 December 1899 is the zero date. The name is written out here as the picker builds it, its
    // object name followed by the name of the value.
    ASSERT_TRUE(WriteToRegDate(FormKey, QStringLiteral("Period1_FromDate"), day(1899, 12, 30), RegRoot::HKCU));
    QSignalSpy changes(&period, &TdnPeriod::OnChange);
    period.setRegistryPath(FormKey);
    period.LoadFromRegistry();
    EXPECT_EQ(part<OptionalDateEdit>("edFrom")->text(), QString());
    // The editor is empty, but FromDate keeps the stored zero date. It does not become the year
    // 100, as it does when the user empties the editor, and loading tells of no change.
    EXPECT_EQ(period.FromDate, day(1899, 12, 30));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(PeriodPicker, TheShortLayoutIsOneRowWithTheKindBehindADropDownButton)
{
    const int normalHeight = period.height();
    period.setViewType(vtShort);
    QSpinBox *year = part<QSpinBox>("edYear");
    EXPECT_EQ(period.height(), year->sizeHint().height());
    EXPECT_LT(period.height(), normalHeight);
    TdnSpeedButton *dropDown = part<TdnSpeedButton>("btnPeriodType");
    EXPECT_TRUE(dropDown->isVisible());
    // In Qt right() is the last column inside a rectangle, so width() - 1 means that the button
    // touches the picker's right edge.
    EXPECT_EQ(dropDown->geometry().right(), period.width() - 1);
    // The kind combo is moved above the upper edge, out of sight, so its position is checked here
    // and not its visibility.
    EXPECT_LT(period.kindCombo()->y(), 0);

    period.setPeriodType(ptYear);
    TdnBevel *caption = part<TdnBevel>("bvCaption");
    EXPECT_TRUE(caption->isVisible());
    // The caption takes the place of the left label, which is hidden for this kind.
    EXPECT_EQ(caption->Caption(), QStringLiteral("Month 1 - Month 12"));
    EXPECT_FALSE(part<QLabel>("lLeft")->isVisible());
    // The last column of the year editor lies three before the button's first, which leaves two
    // free pixels between them.
    EXPECT_EQ(year->geometry().right(), dropDown->x() - 3);
}

struct LeastWidthCase
{
    TdnPeriodViewType viewType;
    bool autoAlign;
    // A longer text here needs a wider label, so the editor beside it has to begin further right.
    const char *capFrom;
};

// GoogleTest calls this to show the case in its messages, and would print the raw bytes of the
// struct without it. It is found through the type of the argument, so it must stay in the
// namespace of LeastWidthCase.
void PrintTo(const LeastWidthCase &c, std::ostream *os)
{
    *os << (c.viewType == vtNormal ? "normal" : "short") << (c.autoAlign ? ", aligned to its label" : "");
}

// PeriodPicker is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PeriodAtItsLeastWidth : public PeriodPicker, public ::testing::WithParamInterface<LeastWidthCase>
{
};

// Longer captions, as other languages have them, widen the picker: no label
// covers a date.
TEST_P(PeriodAtItsLeastWidth, ShowsEachLabelBesideItsDate)
{
    period.setViewType(GetParam().viewType);
    period.setAutoAlign(GetParam().autoAlign);
    period.setCapFrom(QString::fromLatin1(GetParam().capFrom));
    period.setCapTo(QStringLiteral("Up to and with the day:"));
    // The least size depends on the view type, the alignment and both captions, so it is asked for
    // after they are set.
    period.resize(period.minimumSizeHint());
    const QRect from = part<OptionalDateEdit>("edFrom")->geometry();
    const QRect to = part<OptionalDateEdit>("edTo")->geometry();
    // right() is still inside the label, so being less than left() of the date means that the two
    // share no column. The checks go on from left to right: label, date, label, date.
    EXPECT_LT(part<QLabel>("lLeft")->geometry().right(), from.left());
    EXPECT_LT(from.right(), part<QLabel>("lRight")->geometry().left());
    EXPECT_LT(part<QLabel>("lRight")->geometry().right(), to.left());
    EXPECT_LE(to.right(), period.width() - 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PeriodAtItsLeastWidth,
                         ::testing::Values(LeastWidthCase{vtNormal, false, "From:"}, LeastWidthCase{vtShort, false, "From:"},
                                           LeastWidthCase{vtNormal, true, "From the day:"}));

// The picker on forms, with the shipped English texts.
class LanguagePeriod : public PeriodPicker
{
protected:
    // The texts must be active before a picker asks for them. The inherited period is built
    // earlier, together with the fixture, so the test makes a picker of its own. VT_STAGE_DIR has
    // to name the folder that holds client/LNG/lng.ini.
    void SetUp() override
    {
        m_texts.setCfgFile(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/LNG/lng.ini")));
        m_texts.setDefaultSection(QStringLiteral("Common"));
        m_texts.setActive(true);
        SetLangManager(&m_texts);
        PeriodPicker::SetUp();
    }
    void TearDown() override
    {
        // The manager is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        SetLangManager(nullptr);
        PeriodPicker::TearDown();
    }

    TxLngManager m_texts;
};

TEST_F(LanguagePeriod, TakesItsCaptionsKindsAndMonthsFromTheLanguage)
{
    TvtPeriod picker;
    picker.show();
    EXPECT_EQ(picker.CapFrom(), QStringLiteral("From:"));
    EXPECT_EQ(picker.CapQuarter(), QStringLiteral("Quarter:"));
    EXPECT_EQ(picker.kindCombo()->itemText(0), QStringLiteral("By month"));
    EXPECT_EQ(picker.kindCombo()->currentData().toInt(), int(ptCustom));
    // The first entry of the menu is its heading, not a kind.
    EXPECT_EQ(picker.kindMenu()->actions().first()->text(), QStringLiteral("Choose the period"));
    QComboBox *months = picker.findChild<QComboBox *>(QStringLiteral("cbMonth"));
    EXPECT_EQ(months->itemText(0), QStringLiteral("January"));
    EXPECT_EQ(months->itemText(11), QStringLiteral("December"));
    picker.OnDate = day(2024, 3, 15);
    picker.setPeriodType(ptMonth);
    EXPECT_EQ(months->currentText(), QStringLiteral("March"));
    // The left label changes with the kind: what was "From:" for free dates now names the month.
    EXPECT_EQ(picker.findChild<QLabel *>(QStringLiteral("lLeft"))->text(), QStringLiteral("Month:"));
}

} // namespace
