// The serial numbers dialog as its openers and users meet it: the room left
// in the serial text, numbers typed beyond it, and the question when numbers
// are missing.

#include "documents/dialogs/Serials.h"

#include "kit/grid/dnDBGrid.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Opens the serial numbers dialog with one row per unit and checks the room left, typing, and the
// ways of closing it. open() appends the rows, shows the dialog and waits until it is active,
// which the focus checks depend on; typeSerial() then works on the open grid. The expected room
// follows from 255 characters of text in which each number costs its length plus one. A test that
// needs other rows or a read-only view builds a new dialog or calls setSNEditable before open(),
// because appended rows add up.
class SerialsDialog : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dialog = std::make_unique<TfrmSerials>();
    }
    void TearDown() override
    {
        dialog.reset();
        ClientRuntimeTest::TearDown();
    }

    // Rows as an opener appends them, one per unit; then the dialog is shown.
    void open(const QStringList &serials)
    {
        // Units are numbered from 1, while the grid and dataset rows used by the helpers start at
        // 0.
        for (int i = 0; i < serials.size(); ++i)
            dialog->appendSerial(i + 1, serials.at(i));
        dialog->mdSN->first();
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Types `text` into the serial cell of `row` as a user does.
    void typeSerial(int row, const QString &text)
    {
        TdnDBGrid *grid = dialog->dbgSN;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, grid->sectionOf(QStringLiteral("colSN"))));
        // The first key opens the cell's editor, which takes the rest.
        QTest::keyClicks(grid, text.left(1));
        // The opened editor has taken the focus. If the focus is still in the grid, the first key
        // opened nothing, which is also what an empty `text` would lead to.
        QWidget *editor = dialog->focusWidget();
        ASSERT_NE(editor, grid) << "no editor opened";
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets events queued by Enter run before the test reads the cell or the current row.
        QApplication::processEvents();
    }

    QString serialAt(int row) const
    {
        return dialog->mdSN->valueAt(row, dialog->mdSN->fieldByName(u"SN")->index()).toString();
    }

    static QStringList numbersOf(int count, int length)
    {
        QStringList serials;
        // Padding with zeros gives different numbers of equal length, so the room is easy to work
        // out: numbersOf(10, 9) runs from 000000001 to 000000010.
        for (int i = 1; i <= count; ++i)
            serials.append(QString::number(i).rightJustified(length, u'0'));
        return serials;
    }

    std::unique_ptr<TfrmSerials> dialog;
};

TEST_F(SerialsDialog, ShowsTheRoomLeftForTenNumbersOfNineCharacters)
{
    QStringList serials = numbersOf(10, 9);
    for (int unit = 0; unit < 20; ++unit)
        serials.append(QString());
    open(serials);
    // Ten numbers of 9 characters use 10 * 10 = 100 of 255; the remaining 155 hold 15 more at 10
    // each.
    EXPECT_EQ(dialog->FreeSlots, 15);
    // The spaces around the number keep 115 or 150 from matching.
    EXPECT_TRUE(dialog->lblLimit->text().contains(QStringLiteral(" 15 "))) << dialog->lblLimit->text().toStdString();
    EXPECT_FALSE(dialog->lblLimit->font().bold());
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("SNs")));
    EXPECT_EQ(dialog->dbgSN->currentIndex().column(), dialog->dbgSN->sectionOf(QStringLiteral("colSN")));
}

// Two numbers of 8 characters leave text for 26 more, but the position has
// only the units still without a number.
TEST_F(SerialsDialog, TheRoomShownIsNoMoreThanTheUnitsLeftToNumber)
{
    // The text has room for (255 - 18) / 9 = 26 more in both cases, but the label shows the
    // smaller figure: 3 units without a number in the first, 0 in the second.
    const struct
    {
        QStringList serials;
        int room;
    } cases[] = {
        {{QStringLiteral("SN-00001"), QStringLiteral("SN-00002"), QString(), QString(), QString()}, 3},
        {{QStringLiteral("SN-00001"), QStringLiteral("SN-00002")}, 0},
    };
    for (const auto &c : cases) {
        dialog = std::make_unique<TfrmSerials>();
        open(c.serials);
        EXPECT_EQ(dialog->FreeSlots, 26);
        EXPECT_TRUE(dialog->lblLimit->text().contains(QStringLiteral(" %1 ").arg(c.room)))
            << dialog->lblLimit->text().toStdString();
        EXPECT_FALSE(dialog->lblLimit->font().bold()) << "the text has room";
    }
}

TEST_F(SerialsDialog, WithNoNumberTypedEveryRowIsFreeAndNoLimitShown)
{
    open({QString(), QString(), QString()});
    // With no number there is no length to reckon with, so the free slots are simply the 3 rows.
    EXPECT_EQ(dialog->FreeSlots, 3);
    EXPECT_TRUE(dialog->lblLimit->text().isEmpty());
    typeSerial(0, QStringLiteral("SN-0001"));
    EXPECT_EQ(serialAt(0), QStringLiteral("SN-0001"));
    EXPECT_EQ(dialog->dbgSN->currentIndex().row(), 1);
    // Seven characters plus one make 8, so 247 / 8 gives 30. FreeSlots measures the text alone and
    // may exceed the 2 units left.
    EXPECT_EQ(dialog->FreeSlots, (255 - 8) / 8);
}

TEST_F(SerialsDialog, ANumberTypedWhenNoneFitsIsWipedButACorrectionStays)
{
    // Fifteen numbers of 16 characters cost 15 * 17 = 255, which fills the text exactly.
    QStringList serials = numbersOf(15, 16);
    serials.append(QString());
    open(serials);
    ASSERT_EQ(dialog->FreeSlots, 0);
    EXPECT_TRUE(dialog->lblLimit->font().bold());

    typeSerial(15, QStringLiteral("9999999999999999"));
    EXPECT_EQ(serialAt(15), QString());
    // This row already has a number of the same length, so replacing it needs no further slot,
    // unlike the empty row 15 above.
    typeSerial(2, QStringLiteral("0000000000000077"));
    EXPECT_EQ(serialAt(2), QStringLiteral("0000000000000077"));
}

TEST_F(SerialsDialog, OverTheLimitNothingMoreIsTaken)
{
    QStringList serials = numbersOf(30, 9);
    serials.append(QString());
    open(serials);
    // Thirty numbers at 10 characters each make 300, over the 255; the free slots stop at 0 and do
    // not go negative.
    EXPECT_EQ(dialog->FreeSlots, 0);
    // Even a single character is wiped again, so the room is not judged by the length of the new
    // number.
    typeSerial(30, QStringLiteral("X"));
    EXPECT_EQ(serialAt(30), QString());
}

TEST_F(SerialsDialog, ConfirmingWithNumbersMissingAsksFirst)
{
    const struct
    {
        int answer;
        bool closed;
    } answers[] = {{mrCancel, false}, {mrYes, true}};
    for (const auto &answer : answers) {
        dialog = std::make_unique<TfrmSerials>();
        messages.clear();
        // This handler has to record the request itself, as the checks below read it from
        // `messages`, and its return value acts as the user's answer.
        shell.onMessage = [this, &answer](const MessageDlgRequest &request) {
            messages.append(request);
            return answer.answer;
        };
        open({QStringLiteral("A1"), QString(), QStringLiteral("A3"), QStringLiteral("A4"), QString()});
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().kind, mdkConfirmation);
        EXPECT_EQ(messages.first().buttons, mdbYes | mdbCancel);
        // The text first takes the numbers typed, 3, then the units, 5; the gaps may lie between
        // numbers as well as at the end.
        EXPECT_EQ(messages.first().text,
                  GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("SNErr1")).arg(3).arg(5));
        EXPECT_EQ(dialog->isVisible(), !answer.closed);
        // While the dialog stays open after Cancel its result is still 0; after Yes it closes as a
        // normal confirm.
        EXPECT_EQ(dialog->result(), answer.closed ? int(mrOk) : 0);
    }
}

TEST_F(SerialsDialog, ClosesWithoutAQuestionWhenAllAreThereOrItOnlyShows)
{
    open({QStringLiteral("A1"), QStringLiteral("A2")});
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    dialog = std::make_unique<TfrmSerials>();
    dialog->setSNEditable(false);
    // A number is missing here too, but a read-only view cannot be completed, so confirm must
    // close it without asking.
    open({QStringLiteral("A1"), QString()});
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SerialsDialog, AViewTakesNoInput)
{
    dialog->setSNEditable(false);
    open({QStringLiteral("A1"), QStringLiteral("A2")});
    TdnDBGrid *grid = dialog->dbgSN;
    const QModelIndex cell = grid->model()->index(1, grid->sectionOf(QStringLiteral("colSN")));
    grid->setCurrentIndex(cell);
    QTest::keyClicks(grid, QStringLiteral("B"));
    // The focus staying in the grid shows that the key opened no editor; in an editable dialog it
    // would have moved there.
    EXPECT_EQ(dialog->focusWidget(), grid);
    EXPECT_EQ(serialAt(1), QStringLiteral("A2"));
}

TEST_F(SerialsDialog, EnterWalksDownTheRowsThenToConfirm)
{
    open({QString(), QString()});
    TdnDBGrid *grid = dialog->dbgSN;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    QTest::keyClick(grid, Qt::Key_Return);
    QApplication::processEvents();
    // Enter on the last row stops at btnOK without pressing it, so the dialog is still visible.
    EXPECT_EQ(dialog->focusWidget(), dialog->btnOK);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SerialsDialog, EscapeClosesWithoutAQuestion)
{
    open({QStringLiteral("A1"), QString()});
    QTest::keyClick(dialog->dbgSN, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(mrCancel));
    // A number is missing, yet leaving by Escape confirms nothing and so raises no question.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SerialsDialog, OffersNoApplyThatWouldCloseWithoutTheNumbers)
{
    open({QStringLiteral("A1"), QStringLiteral("A2")});
    EXPECT_FALSE(dialog->btnApply->isVisible());
    // Hiding the button does not switch the action off, so it is triggered directly to show that
    // the dialog stays open.
    dialog->aApply->trigger(); // what Ctrl+S does
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
