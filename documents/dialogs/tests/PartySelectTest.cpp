// The batch chooser driven as a user drives it: ticking, typing amounts,
// choosing all, confirming with wrong amounts or a wrong number of batches,
// printing a batch's source document.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/DocumentPrint.h"
#include "documents/dialogs/PartySelect.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/model/DataSetRows.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fills the batch chooser with made-up batches and checks its dataset, tree and actions after a
// user's clicks and keys. SetBatches takes the batches and the amounts the position already takes,
// by posid; rows() then reads the dataset back in order. Group rows come first: with only stock
// batches, row 0 is the group and row 1 the first batch, while an ordered batch adds a second
// group row. Tests that click or type must call show() after SetBatches, since the helpers need
// cells laid out on screen.
PartyBatch batch(int posid, double amount, int postype = 0, int wtype = 1)
{
    PartyBatch b;
    b.posid = posid;
    b.postype = postype;
    // The source document id follows from posid: 101 gives 10, the id the print test expects.
    b.wbillid = posid / 10;
    b.wtype = wtype;
    b.docnumtxt = QStringLiteral("IN-%1").arg(posid);
    // The last digit of posid shifts the day, so 101 is dated 2 March and 102 is dated 3 March.
    b.ondate = QDateTime(QDate(2024, 3, 1), QTime(10, 0)).addDays(posid % 10);
    b.amount = amount;
    b.price = 2.5;
    b.currname = QStringLiteral("UAH");
    b.sn = QStringLiteral("SN-%1").arg(posid);
    return b;
}

// A row of the chooser as the user sees it.
struct Row
{
    int posid;
    int pid;
    QString doc;
    bool checked;
    double asel;
    // Amounts are compared exactly, which works because the tests use values a double holds
    // exactly, such as 4.5.
    bool operator==(const Row &) const = default;
};

// GoogleTest finds this overload by the argument's type and uses it to print rows when a
// comparison fails.
void PrintTo(const Row &r, std::ostream *os)
{
    *os << r.posid << " under " << r.pid << " \"" << r.doc.toStdString() << "\" " << (r.checked ? "ticked " : "")
        << r.asel;
}

class PartySelect : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dialog = std::make_unique<TfrmPartySelect>();
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture is torn down, the reverse of SetUp, so it does
        // not outlive what that fixture provides.
        dialog.reset();
        ClientRuntimeTest::TearDown();
    }

    void show()
    {
        dialog->show();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The columns take their widths once shown.
        QApplication::processEvents();
    }

    QList<Row> rows() const
    {
        QList<Row> shown;
        TMemoryDataSet &sn = *dialog->mdSN;
        for (int row = 0; row < sn.recordCount(); ++row) {
            // While the reader lives, the field reads below refer to `row`, so the rows can be
            // read in turn without setRecNo.
            const TDataSet::RowReader reader(sn, row);
            shown.append({sn.fieldByName(u"posid")->asInteger(), sn.fieldByName(u"pid")->asInteger(),
                          cell(row, "colDocNum"), sn.fieldByName(u"checked")->asBoolean(),
                          sn.fieldByName(u"asel")->asFloat()});
        }
        return shown;
    }

    // The tree's index of dataset row `row` in column `column`.
    QModelIndex indexOf(int row, const char *column) const
    {
        // Batches hang under group rows in the tree, so a dataset row number is not a tree row;
        // the model translates between them.
        const auto *rows = dynamic_cast<const DataSetRows *>(dialog->dbgSN->model());
        return rows->indexOfDataSetRow(row, dialog->dbgSN->sectionOf(QString::fromLatin1(column)));
    }
    QString cell(int row, const char *column) const { return indexOf(row, column).data().toString(); }

    void clickCheck(int row)
    {
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the tree itself.
        const QRect rect = dialog->dbgSN->visualRect(indexOf(row, "colChk"));
        QTest::mouseClick(dialog->dbgSN->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Types `text` into the amount to take of row `row` and presses Enter.
    void typeAmount(int row, const QString &text)
    {
        dialog->dbgSN->setFocus();
        dialog->dbgSN->setCurrentIndex(indexOf(row, "colAsel"));
        // F2 opens the cell's editor, which is then found by its object name; Enter at the end
        // hands the text over.
        QTest::keyClick(dialog->dbgSN, Qt::Key_F2);
        auto *editor = dialog->dbgSN->findChild<QLineEdit *>(QStringLiteral("edAsel"));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    std::unique_ptr<TfrmPartySelect> dialog;
};

TEST_F(PartySelect, BatchesStandUnderTheirGroupWithWhatThePositionTakes)
{
    // Type 0 batches go under group 0 and the type 1 batch under group -1. The pair {102, 3} means
    // that the position already takes 3 of batch 102, so that row starts ticked.
    dialog->SetBatches({batch(101, 4), batch(102, 10), batch(201, 6, 1, 16)}, {{102, 3}});
    EXPECT_EQ(rows(), (QList<Row>{{0, 0, QStringLiteral("In stock at the warehouse"), false, 0},
                                  {-1, -1, QStringLiteral("Ordered from suppliers"), false, 0},
                                  {101, 0, QStringLiteral("IN-101"), false, 0},
                                  {102, 0, QStringLiteral("IN-102"), true, 3},
                                  {201, -1, QStringLiteral("IN-201"), false, 0}}));
    EXPECT_TRUE(dialog->aOK->isEnabled());
    EXPECT_EQ(dialog->Chosen().size(), 1);
    EXPECT_EQ(dialog->Chosen().first().posid, 102);
    // The number column counts batches, not rows: 102 is in row 3 but is the second batch.
    EXPECT_EQ(cell(3, "colNum"), QStringLiteral("2"));
}

TEST_F(PartySelect, OnlyGroupRowsLeaveConfirmOff)
{
    // The stock group keeps its row even without batches and only changes its caption.
    dialog->SetBatches({batch(201, 6, 1, 16)}, {});
    EXPECT_EQ(rows().first().doc, QStringLiteral("Nothing in stock at the warehouse"));
    dialog->SetBatches({}, {});
    EXPECT_EQ(rows(), (QList<Row>{{0, 0, QStringLiteral("Nothing in stock at the warehouse"), false, 0}}));
    // With no batch to take, the amounts count as wrong, and that keeps confirm off.
    EXPECT_TRUE(dialog->AmountError);
    EXPECT_FALSE(dialog->aOK->isEnabled());
}

TEST_F(PartySelect, TheSupplyRequestIsNamedAsSuch)
{
    PartyBatch request = batch(301, 5, 1, 16);
    request.wbillid = -16;
    dialog->SetBatches({request}, {});
    // Row 2 is the request, after the two group rows. The text replaces the "IN-301" the batch
    // carries, because of the wbillid set above.
    EXPECT_EQ(cell(2, "colDocNum"), QStringLiteral("Supply request"));
}

TEST_F(PartySelect, TickingTakesTheWholeFreeAmountAndUntickingNothing)
{
    dialog->SetBatches({batch(101, 4), batch(102, 10)}, {});
    show();
    // Row 2 is batch 102, after the stock group and 101; the tick takes all 10 that are free.
    clickCheck(2);
    EXPECT_EQ(rows().at(2), (Row{102, 0, QStringLiteral("IN-102"), true, 10}));
    clickCheck(2);
    EXPECT_EQ(rows().at(2), (Row{102, 0, QStringLiteral("IN-102"), false, 0}));
    clickCheck(0);
    EXPECT_EQ(rows().at(0).checked, false) << "a group row has no tick";
}

struct TypedAmount
{
    const char *typed;
    double asel;
    bool checked;
    bool wrong;
};

class PartyAmountTyped : public PartySelect, public ::testing::WithParamInterface<TypedAmount>
{
};

TEST_P(PartyAmountTyped, TheTickFollowsTheAmountAndAWrongOneStopsConfirm)
{
    // The amount is typed for batch 101, which has 4 free and starts ticked with 2.
    dialog->SetBatches({batch(101, 4), batch(102, 1000)}, {{101, 2}});
    show();
    typeAmount(1, QString::fromUtf8(GetParam().typed));
    const Row row = rows().at(1);
    EXPECT_EQ(row.asel, GetParam().asel);
    EXPECT_EQ(row.checked, GetParam().checked);
    // CheckAmount answers true when the amounts are right, the opposite of AmountError.
    EXPECT_EQ(dialog->CheckAmount(), !GetParam().wrong);
    EXPECT_EQ(dialog->aOK->isEnabled(), !GetParam().wrong);
    EXPECT_EQ(dialog->AmountError, GetParam().wrong);
}

// Of the 4 free, taking exactly 4 is allowed. 4.5 is too much and stops confirm but keeps its
// tick; -1 is wrong and has no tick; 0 just unticks. "none" is not a number, so the former 2
// stays.
INSTANTIATE_TEST_SUITE_P(Typed, PartyAmountTyped,
                         ::testing::Values(TypedAmount{"3", 3, true, false}, TypedAmount{"0", 0, false, false},
                                           TypedAmount{"4", 4, true, false}, TypedAmount{"4.5", 4.5, true, true},
                                           TypedAmount{"-1", -1, false, true},
                                           TypedAmount{"none", 2, true, false}));

TEST_F(PartySelect, SelectAllTicksEveryBatchOrInSingleChoiceTheCurrentOne)
{
    dialog->SetBatches({batch(101, 4), batch(102, 10)}, {});
    dialog->aSelAll->trigger();
    EXPECT_EQ(dialog->Chosen().size(), 2);

    dialog->SingleChoice = true;
    dialog->SetBatches({batch(101, 4), batch(102, 10)}, {});
    // setRecNo counts from 1 while rows() counts from 0, so record 3 is row 2, batch 102.
    dialog->mdSN->setRecNo(3);
    dialog->aSelAll->trigger();
    EXPECT_EQ(rows().at(1).checked, false);
    EXPECT_EQ(rows().at(2), (Row{102, 0, QStringLiteral("IN-102"), true, 10}));
    ASSERT_EQ(dialog->Chosen().size(), 1);
    EXPECT_EQ(dialog->Chosen().first().posid, 102);
}

TEST_F(PartySelect, InSingleChoiceTheTickIsNotSetByHand)
{
    dialog->SingleChoice = true;
    dialog->SetBatches({batch(101, 4)}, {});
    show();
    // A click on the tick has no effect in single choice; there aSelAll is what ticks the current
    // batch.
    clickCheck(1);
    EXPECT_FALSE(rows().at(1).checked);
}

TEST_F(PartySelect, TheCountCheckKeepsTheDialogOpenUntilTheNumberOfBatchesIsRight)
{
    dialog->CountCheck = true;
    dialog->RequiredCount = 3;
    // Two of the three required batches are ticked, so the first click on btnOK must be refused.
    dialog->SetBatches({batch(101, 1), batch(102, 1), batch(103, 1)}, {{101, 1}, {102, 1}});
    show();
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, QStringLiteral("Tick exactly 3 batches: one for each serial number of the position."));
    EXPECT_EQ(messages.first().kind, mdkConfirmation);

    // Row 3 is batch 103, the third one; with it the count is right and the next confirm closes
    // the dialog.
    clickCheck(3);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(mrOk));
    // Still the one message from the refused attempt: the right count raises no other.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(PartySelect, EnterGoesDownTheRowsAndFromTheLastToConfirm)
{
    dialog->SetBatches({batch(101, 4), batch(102, 10)}, {{101, 4}});
    show();
    dialog->dbgSN->setFocus();
    // Record 1 is the group row, so record 2 is the first batch.
    dialog->mdSN->setRecNo(2);
    QTest::keyClick(dialog->dbgSN, Qt::Key_Return);
    EXPECT_EQ(dialog->mdSN->recNo(), 3);
    QTest::keyClick(dialog->dbgSN, Qt::Key_Return);
    // From the last row Enter only moves the focus to btnOK; confirming takes another action, so
    // the dialog is still open.
    EXPECT_EQ(QApplication::focusWidget(), dialog->btnOK);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PartySelect, SpaceTicksTheCurrentBatch)
{
    dialog->SetBatches({batch(101, 4)}, {});
    show();
    dialog->dbgSN->setFocus();
    // The current cell is deliberately not in the tick column: Space ticks the batch from another
    // column too.
    dialog->dbgSN->setCurrentIndex(indexOf(1, "colDocNum"));
    QTest::keyClick(dialog->dbgSN, Qt::Key_Space);
    EXPECT_EQ(rows().at(1).asel, 4);
}

struct PrintCase
{
    int wtype;
    // Empty where the document kind is not to be printed at all.
    std::optional<int> repKind;
};

class PartyPrint : public PartySelect, public ::testing::WithParamInterface<PrintCase>
{
};

TEST_P(PartyPrint, PrintsTheSourceDocumentOfItsKindOnly)
{
    QList<std::pair<int, int>> printed;
    SetDocumentPrinter([&printed](const DocumentPrintRequest &request) { printed.append({request.repKind, request.id}); });
    dialog->SetBatches({batch(101, 4, 0, GetParam().wtype)}, {});
    dialog->mdSN->setRecNo(2);
    dialog->aPrint->trigger();
    // The printer holds a reference to the local `printed` and would outlast this test, so it is
    // taken out before the list goes.
    SetDocumentPrinter(nullptr);
    if (GetParam().repKind)
        EXPECT_EQ(printed, (QList<std::pair<int, int>>{{*GetParam().repKind, 10}}));
    else
        EXPECT_TRUE(printed.isEmpty());
}

// The pairs are the batch's wtype and the repKind wanted from it: 5 must ask for 6, and 6 for 10.
// For 16 and -1 the printer must not be called.
INSTANTIATE_TEST_SUITE_P(Kinds, PartyPrint,
                         ::testing::Values(PrintCase{1, 1}, PrintCase{4, 2}, PrintCase{5, 6}, PrintCase{6, 10},
                                           PrintCase{16, std::nullopt}, PrintCase{-1, std::nullopt}));

TEST_F(PartySelect, TheCaptionNamesTheGoods)
{
    dialog->SetMatName(QStringLiteral("Hex nut M8"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Batches: Hex nut M8"));
}

} // namespace
