// The inventory on a real server: its figures, the editor filled from stock
// and counted by a user in the grid, the position editor, the save, and the
// journal's posting, with the refusals the database makes (no post right; a
// document made from the inventory).

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "documents/inventory/tests/InventorySeed.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/DisplayFormats.h"
#include "core/session/LangSettings.h"
#include "core/session/LoginSession.h"
#include "core/session/ReportFiles.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/Register.h"
#include "documents/inventory/EditInvPos.h"
#include "documents/inventory/EditInventory.h"
#include "documents/inventory/Inventory.h"
#include "documents/inventory/InventoryFigures.h"
#include "documents/inventory/MadeFromInventory.h"
#include "documents/model/DocModel.h"
#include "documents/print/tests/PrintedPages.h"
#include "documents/wbrest/EditWBRest.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/GroupingModel.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace InventorySeed;

namespace {

// One position as pWaybillDet_GetInv returns it, where counted is the discount field and realPrice
// the nds field. The defaulted comparison is exact, so a comparison of lists also proves that no
// amount was rounded on its way to the database and back.
struct Stored
{
    int matid;
    double amount;
    double price;
    double counted;
    double realPrice;
    bool operator==(const Stored &) const = default;
};

// GoogleTest finds this function through the argument's namespace and uses it in failure messages,
// so it has to stay in the same namespace as Stored.
void PrintTo(const Stored &s, std::ostream *os)
{
    *os << "goods " << s.matid << " book " << s.amount << " @ " << s.price << " counted " << s.counted << " @ "
        << s.realPrice;
}

// ---- the figures -------------------------------------------------------------------------

struct FiguresCase
{
    const char *name;
    InvPosition pos;
    double diff;
    double book;
    double real;
    // Equals real less book unless one of the prices is 0. For 2 booked at 0 and 3 counted at 4,
    // real less book is 12, but the shown difference is 12 - 8 = 4.
    double shownDiffSum;
};

TEST(InventoryFigures, PositionsTable)
{
    // In the last case 1.0005 x 1.005 = 1.0055025 and 1.0004 x 1.005 = 1.005402 both round to
    // 1.01, so a difference in amount of -0.0001 has a difference sum of 0.
    const FiguresCase cases[]{
        {"shortage", {.book = 10, .bookPrice = 2, .counted = 7, .realPrice = 2}, -3, 20, 14, -6},
        {"surplus at another price", {.book = 5, .bookPrice = 3, .counted = 6, .realPrice = 3.5}, 1, 15, 21, 6},
        {"nothing counted", {.book = 4, .bookPrice = 2.5, .counted = std::nullopt, .realPrice = 2.5}, -4, 10, 0, -10},
        {"no book price: valued at the real one", {.book = 2, .bookPrice = 0, .counted = 3, .realPrice = 4}, 1, 0, 12, 4},
        {"no real price: valued at the book one", {.book = 2, .bookPrice = 5, .counted = 1, .realPrice = 0}, -1, 10, 0, -5},
        {"sums in cents", {.book = 1.0005, .bookPrice = 1.005, .counted = 1.0004, .realPrice = 1.005}, -0.0001, 1.01, 1.01, 0},
    };
    for (const FiguresCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The difference of amounts is not rounded and carries the error of a subtraction of
        // doubles, so it gets a tolerance; the sums below are rounded to cents.
        EXPECT_NEAR(InvDiff(c.pos), c.diff, 1e-9);
        EXPECT_DOUBLE_EQ(InvBookSum(c.pos), c.book);
        EXPECT_DOUBLE_EQ(InvRealSum(c.pos), c.real);
        EXPECT_DOUBLE_EQ(InvShownDiffSum(c.pos), c.shownDiffSum);
    }
}

TEST(InventoryFigures, TotalsDoNotValueAZeroPriceAtTheOtherOne)
{
    // The first position adds 0 to the book total and 12 to the real one, the uncounted second
    // adds 20 and 0. With the substitution of the shown rows the first would be booked at 2 x 4 =
    // 8, and the difference would be -16 instead of -8.
    const InvTotals totals = InvTotalsOf({{.book = 2, .bookPrice = 0, .counted = 3, .realPrice = 4},
                                          {.book = 10, .bookPrice = 2, .counted = std::nullopt, .realPrice = 2}});
    EXPECT_DOUBLE_EQ(totals.book, 20);
    EXPECT_DOUBLE_EQ(totals.real, 12);
    EXPECT_DOUBLE_EQ(totals.diff(), -8);
}

TEST(InventoryFigures, StoredAmountKeepsTheGoodsPrecision)
{
    // The precision is a negated count of decimals: -4 keeps four, and a half in the next place
    // goes up, so 7.12345 becomes 7.1235. An amount that already fits, as 7.1234 does, must come
    // back unchanged.
    EXPECT_DOUBLE_EQ(InvStoredAmount(7.12345, -4), 7.1235);
    EXPECT_DOUBLE_EQ(InvStoredAmount(7.1234, -4), 7.1234);
    EXPECT_DOUBLE_EQ(InvStoredAmount(7.1234, -2), 7.12);
}

// ---- on a real server ----------------------------------------------------------------------

class InventoryTest : public AdminSessionTest
{
protected:
    // GoogleTest runs this once for a suite and not before each test, so the tests work on the ids
    // they draw themselves and do not count on an empty journal.
    static void SetUpTestSuite() { startSharedServer(inventorySeed()); }

    void SetUp() override
    {
        // A fatal failure inside a called function does not end its caller; the macro makes this
        // method return, so the steps below do not run without a session.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        // Looks for one of the forms first, so that a later test does not register the whole set
        // again.
        if (!Forms().find(QStringLiteral("TfmInventory")))
            RegisterDocumentForms(Forms());
        takeProfile();
        // Yes is the reply unless a test changes it. Choosing a warehouse asks whether to fill the
        // inventory from stock, and countedInventory needs that fill to have rows to type into.
        answer(mrYes);
    }
    void TearDown() override
    {
        // The journal works on the session's connection, so it is destroyed before the base class
        // takes the session down.
        journal.reset();
        AdminSessionTest::TearDown();
    }

    // Loads the profile for whoever is logged in and then fixes the settings the expected values
    // rest on: amounts of four decimals, numbers that start with INV- and are given automatically,
    // and new inventories left unposted. InitProfile comes first, as the assignments are made to
    // the profile it has set up.
    void takeProfile()
    {
        InitProfile(own());
        Profile().MatPrecision = -4;
        Profile().docSettings(11).Prefix = QStringLiteral("INV-");
        Profile().docSettings(11).AutoNum = true;
        Profile().docSettings(11).Checked = false;
    }
    void logInAsClerk()
    {
        // The login is made on own(), the connection an open journal was given, so a journal
        // opened before this call goes on with the clerk's rights. The profile is taken anew
        // afterwards, since it was loaded for the user before him.
        ASSERT_EQ(Login(own(), ltUser, ClerkLogin, ClerkPassword, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        takeProfile();
    }
    // Every question gets `reply`; a plain message gets OK.
    void answer(int reply)
    {
        shell.onMessage = [this, reply](const MessageDlgRequest &request) {
            // Each request is kept in order. A test that watches one step clears the list first
            // and then reads the last text, so that an earlier message cannot pass for the one it
            // expects.
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : reply;
        };
    }
    // Runs a select and returns the first field of its first row. It logs in as the administrator
    // on a connection of its own, so the answer depends neither on the rights of the user under
    // test nor on a transaction open on own(). No row gives an empty value, which isNull() does
    // not tell from a stored null.
    QVariant valueOf(const QString &sql)
    {
        const std::unique_ptr<TdnSocketConnection> admin =
            logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->open();
        return statement->isEmpty() ? QVariant() : statement->field(0)->value();
    }
    // Reads the positions as the administrator, whoever the test is logged in as. That matters for
    // the clerk, who is not shown purchase prices: a 0 found here was really stored and is not a
    // price hidden from the reader.
    QList<Stored> storedPositions(int wbillid)
    {
        const std::unique_ptr<TdnSocketConnection> admin =
            logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        const auto rows = OpenProvider(*admin, QStringLiteral("pWaybillDet_GetInv"), {{QStringLiteral("wbillid"), wbillid}});
        QList<Stored> stored;
        for (rows->first(); !rows->eof(); rows->next()) {
            const auto number = [&rows](QStringView field) { return rows->fieldByName(field)->asFloat(); };
            stored.append({rows->fieldByName(u"matid")->asInteger(), number(u"amount"), number(u"price"),
                           number(u"discount"), number(u"nds")});
        }
        // Sorted by goods, so a test can list what it expects in the order of the goods ids,
        // whatever order the provider returns.
        std::sort(stored.begin(), stored.end(), [](const Stored &a, const Stored &b) { return a.matid < b.matid; });
        return stored;
    }

    // The caller finishes the dialog with setid: 0 starts a new inventory and another id opens the
    // stored one. The connection, the parent name and the date are in place before that call.
    std::unique_ptr<TfrmEditInventory> editor()
    {
        auto dialog = std::make_unique<TfrmEditInventory>();
        dialog->setConnection(&own());
        dialog->SetParentName(QStringLiteral("fmInventory"));
        dialog->SetOnDate(WorkDay);
        return dialog;
    }
    // The dataset row of goods `matid` in the editor's table; -1 without one.
    static int rowOf(TfrmEditInventory &dialog, int matid)
    {
        // The scan goes by index and does not step the dataset through its rows. The result counts
        // from 0, while setRecNo counts from 1, so a caller that moves to the row has to add 1.
        const int field = dialog.mdDet->fieldByName(u"matid")->index();
        for (int row = 0; row < dialog.mdDet->recordCount(); ++row) {
            if (dialog.mdDet->valueAt(row, field).toInt() == matid)
                return row;
        }
        return -1;
    }
    // Types `text` into the cell of `column` in goods `matid`'s row, as a user does: F2, the text, Enter.
    static void typeInto(TfrmEditInventory &dialog, int matid, const char *column, const QString &text)
    {
        TdnDBGrid &grid = *dialog.dbgWaybillDet;
        // The dataset's row number serves as the grid's row number too, which holds as long as the
        // grid shows the rows ungrouped and in the table's order.
        const QModelIndex cell = grid.model()->index(rowOf(dialog, matid), grid.sectionOf(QString::fromLatin1(column)));
        grid.setFocus();
        grid.setCurrentIndex(cell);
        QTest::keyClick(&grid, Qt::Key_F2);
        // F2 opens the cell's editor and moves the focus into it, so the focused widget is where
        // the text must go. In a column that cannot be edited, or in a window without focus, there
        // is no line edit and the helper stops here.
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr) << column << " is not edited in place";
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        // The grid stores the text once the events of the key are over.
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions alone, so they are sent explicitly. The closed
        // cell editor is then gone before the next cell is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns the text the grid displays and not the field's value, so the expected strings carry
    // the display format: a book amount of 5.5 reads "5.5" and a price of 2 reads "2".
    QString cell(TfrmEditInventory &dialog, int matid, const char *column)
    {
        TdnDBGrid &grid = *dialog.dbgWaybillDet;
        return grid.model()->index(rowOf(dialog, matid), grid.sectionOf(QString::fromLatin1(column))).data().toString();
    }
    // A new inventory of the main store, filled from stock, counted (nuts
    // 7.1234 at 2.5: a shortage; bolts 6: a surplus) and saved by confirm; its id.
    int countedInventory()
    {
        auto dialog = editor();
        dialog->setid(0);
        dialog->show();
        // The change of warehouse asks about the fill, so the reply must still be Yes here; after
        // answer(mrNo) the table would be empty and the typing below would fail. The fill brings
        // 10 nuts at 2 and 5.5 bolts at 3.
        dialog->lcbWHouseOut->SetKeyValue(MainStore);
        typeInto(*dialog, Nut, "colRealAmount", QStringLiteral("7.1234"));
        typeInto(*dialog, Nut, "colRealPrice", QStringLiteral("2.5"));
        // Only the amount of bolts changes, so their real price stays at the 3 of the stock. The
        // totals are then 20 + 16.50 = 36.50 by the books and 17.81 + 18.00 = 35.81 as counted.
        typeInto(*dialog, Bolt, "colRealAmount", QStringLiteral("6"));
        dialog->lcbChairman->SetKeyValue(Chairman);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        // The dialog's id stays 0 when the save fails, which is why callers assert that the result
        // is above 0 before they use it.
        return dialog->ID;
    }

    // The fixture owns the journal. A second call destroys the first one, and references returned
    // earlier are then no longer valid.
    TfmInventory &openJournal()
    {
        journal = std::make_unique<TfmInventory>();
        journal->setConnection(&own());
        journal->SetOnDate(WorkDay);
        journal->DoOpen(QVariant());
        // The period is set to a month once the journal is open on the work day, so that the
        // inventories the tests date 12 March 2024 are in the list.
        journal->panFilter->prdMain->setPeriodType(ptMonth);
        journal->resize(1000, 700);
        journal->show();
        journal->DoShow();
        return *journal;
    }
    void standOn(int wbillid)
    {
        // A failed assertion leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE; otherwise a test would go on with whatever inventory happens to
        // be current.
        ASSERT_TRUE(journal->cdsMain->locate(QStringLiteral("wbillid"), {wbillid}));
        // locate moves the dataset, while the grid keeps a selection of its own, so the row is
        // selected as well. The actions are then updated directly, and their enabled state can be
        // tested without waiting for a timer.
        journal->grdMain->selectionModel()->select(journal->grdMain->currentIndex(),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        journal->UpdateActionList();
    }

    // A new empty document of kind `wtype` (unposted); its id.
    int newDocument(int wtype)
    {
        // Writes a header alone, without positions or a warehouse, which is enough for a document
        // that only has to be linked to an inventory.
        const int wbillid = GetMaxID(own(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
        RunInTransaction(own(), [&] {
            ExecuteProvider(own(), QStringLiteral("pWaybill_Ins"),
                            {{QStringLiteral("wbillid"), wbillid}, {QStringLiteral("num"), QString::number(wbillid)},
                             {QStringLiteral("defnum"), 0}, {QStringLiteral("ondate"), WorkDay},
                             {QStringLiteral("checked"), 0}, {QStringLiteral("wtype"), wtype},
                             {QStringLiteral("deleted"), 0}, {QStringLiteral("summall"), 0}});
        });
        return wbillid;
    }
    // Document `wbillid` was made from inventory `invid`, as its save says.
    void linkToInventory(int wbillid, int invid)
    {
        // The same provider links write-offs and opening balances, though its name mentions only
        // the latter. A refusal by the database comes out of RunInTransaction as an exception,
        // which the tests rely on.
        RunInTransaction(own(), [&] {
            ExecuteProvider(own(), QStringLiteral("pDocsRel_Inv_WBRest_Ins"),
                            {{QStringLiteral("wbillid"), wbillid}, {QStringLiteral("invid"), invid}});
        });
    }
    // Posts directly in the database, for tests that need a posted inventory but are not about the
    // journal's command.
    void post(int wbillid)
    {
        RunInTransaction(own(), [&] {
            ExecuteProvider(own(), QStringLiteral("pWaybillCheck_Set1"), {{QStringLiteral("wbillid"), wbillid}});
        });
    }

    std::unique_ptr<TfmInventory> journal;
};

TEST_F(InventoryTest, FilledFromStockCountedInTheGridAndSavedExactly)
{
    auto dialog = editor();
    dialog->setid(0);
    dialog->show();
    EXPECT_TRUE(dialog->edNum1->text().startsWith(u"INV-"));
    EXPECT_FALSE(dialog->btnOK->isEnabled()) << "no warehouse yet";
    dialog->lcbWHouseOut->SetKeyValue(MainStore);
    // The change of warehouse offered the fill, and Yes took the stock: no screws.
    ASSERT_EQ(dialog->mdDet->recordCount(), 2);
    EXPECT_EQ(cell(*dialog, Bolt, "colAmount"), QStringLiteral("5.5"));
    EXPECT_EQ(cell(*dialog, Bolt, "colRealAmount"), QStringLiteral("5.5"));
    EXPECT_EQ(cell(*dialog, Nut, "colPrice"), QStringLiteral("2"));
    // The fill copies the book amounts and prices into the counted columns, so an inventory nobody
    // has counted yet shows no difference.
    EXPECT_EQ(dialog->txtDiffSum->text(), QStringLiteral("0.00"));

    typeInto(*dialog, Nut, "colRealAmount", QStringLiteral("7.1234"));
    typeInto(*dialog, Nut, "colRealPrice", QStringLiteral("2.5"));
    EXPECT_EQ(cell(*dialog, Nut, "colDiff"), QStringLiteral("-2.8766"));
    // Book: 10 x 2 + 5.5 x 3 = 36.50. Real: 7.1234 x 2.5 = 17.8085, rounded to 17.81, plus 16.50
    // for the untouched bolts, makes 34.31. The difference is taken from the rounded sums: 34.31 -
    // 36.50 = -2.19.
    EXPECT_EQ(dialog->txtSum->text(), QStringLiteral("36.50"));
    EXPECT_EQ(dialog->txtSumReal->text(), QStringLiteral("34.31"));
    EXPECT_EQ(dialog->txtDiffSum->text(), QStringLiteral("-2.19"));
    EXPECT_TRUE(dialog->PosModified);
    // The book values cannot be typed over.
    TdnDBGrid &grid = *dialog->dbgWaybillDet;
    grid.setCurrentIndex(grid.model()->index(rowOf(*dialog, Nut), grid.sectionOf(QStringLiteral("colAmount"))));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    // No line edit has the focus, so F2 opened no editor on the book amount.
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);

    dialog->lcbChairman->SetKeyValue(Chairman);
    dialog->lcbPerson2->SetKeyValue(Member);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    const int id = dialog->ID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(storedPositions(id), (QList<Stored>{{Nut, 10, 2, 7.1234, 2.5}, {Bolt, 5.5, 3, 5.5, 3}}));
    // The cast makes the database write out the stored number itself, so its four decimals are
    // checked without passing through a double.
    EXPECT_EQ(valueOf(QStringLiteral("select cast(discount as varchar(30)) from waybilldet where wbillid = %1 and matid = %2")
                          .arg(id)
                          .arg(Nut))
                  .toString(),
              QStringLiteral("7.1234"));
    // num is the place in the commission: the chairman has 0 and the second member 2. The empty
    // place 1 gets no row, and the member after it does not move up.
    EXPECT_EQ(valueOf(QStringLiteral("select list(num || ':' || kaid) from wocommission where wbillid = %1").arg(id)).toString(),
              QStringLiteral("0:%1,2:%2").arg(Chairman).arg(Member));
    EXPECT_EQ(valueOf(QStringLiteral("select sourcewid from waybillmove where wbillid = %1").arg(id)).toInt(), MainStore);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(id)).toInt(), 0);

    // Opened again, it shows what was stored; a save that leaves the
    // positions alone keeps their ids, and a cleared member loses the row.
    auto again = editor();
    again->setid(id);
    EXPECT_EQ(again->lcbWHouseOut->KeyValue(), MainStore);
    EXPECT_EQ(again->lcbPerson2->KeyValue(), Member);
    EXPECT_EQ(cell(*again, Nut, "colRealAmount"), QStringLiteral("7.1234"));
    // Positions that are rewritten get new ids, so an unchanged list of ids after the second save
    // proves that they were neither deleted nor sent again.
    const QVariant posids = valueOf(QStringLiteral("select list(posid) from waybilldet where wbillid = %1").arg(id));
    // A key of 0 means nobody, so of the two commission rows only the chairman's is left. A reason
    // made of spaces alone is expected to be stored as null and not as blanks.
    again->lcbPerson2->SetKeyValue(0);
    again->edReason->setText(QStringLiteral("   "));
    QTest::mouseClick(again->btnOK, Qt::LeftButton);
    EXPECT_EQ(valueOf(QStringLiteral("select list(posid) from waybilldet where wbillid = %1").arg(id)), posids);
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from wocommission where wbillid = %1").arg(id)).toInt(), 1);
    EXPECT_TRUE(valueOf(QStringLiteral("select reason from waybilllist where wbillid = %1").arg(id)).isNull());
}

TEST_F(InventoryTest, NoFillWithoutAWarehouseAndNoneWhenTheUserSaysNo)
{
    auto dialog = editor();
    dialog->setid(0);
    dialog->aGetRestsFromWH->trigger();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("fmInventory"), QStringLiteral("NoWHSelected")));
    EXPECT_TRUE(dialog->mdDet->isEmpty());
    answer(mrNo);
    dialog->lcbWHouseOut->SetKeyValue(MainStore);
    // Declining the fill keeps the warehouse and leaves the table empty. OK is enabled all the
    // same, since it waits for a warehouse and not for positions.
    EXPECT_TRUE(dialog->mdDet->isEmpty());
    EXPECT_TRUE(dialog->btnOK->isEnabled());
}

TEST_F(InventoryTest, CancelGivesTheReservedNumberBackOnlyWhileItIsTheLast)
{
    // With n as the first number: the first dialog gives n back, the second takes n again and the
    // third n + 1. When the second is cancelled, n is no longer the last number and stays used, so
    // the fourth gets n + 2.
    auto first = editor();
    first->setid(0);
    const int reserved = first->ReservedNum;
    ASSERT_GT(reserved, 0);
    first->reject();
    auto second = editor();
    second->setid(0);
    EXPECT_EQ(second->ReservedNum, reserved) << "the number went back";
    auto third = editor();
    third->setid(0);
    second->reject();
    auto fourth = editor();
    fourth->setid(0);
    EXPECT_EQ(fourth->ReservedNum, third->ReservedNum + 1) << "a number taken since stays used";
    // Closed from the newest down, so that each of the two numbers is the last one at the moment
    // it is given back.
    fourth->reject();
    third->reject();
}

TEST_F(InventoryTest, PositionEditorAddsAndChangesRowsOfTheTable)
{
    auto dialog = editor();
    dialog->setid(0);
    // No keeps the table empty when the warehouse is chosen, so the rows counted below can only
    // come from the position editor.
    answer(mrNo);
    dialog->lcbWHouseOut->SetKeyValue(MainStore);
    {
        // The answerer is set up before the command is triggered, because the command returns only
        // after the modal dialog has closed. The cast to a reference throws if some other dialog
        // appears.
        const ModalAnswererScope user([](QDialog &shown) {
            auto &pos = dynamic_cast<TfrmEditInvPos &>(shown);
            EXPECT_FALSE(pos.btnOK->isEnabled());
            pos.edFindMat->SetID(Bolt);
            EXPECT_EQ(pos.stRemain->text(), QStringLiteral("5.5"));
            EXPECT_EQ(pos.txtPrice->text(), QStringLiteral("3"));
            pos.edAmount->selectAll();
            QTest::keyClicks(pos.edAmount, QStringLiteral("6.25"));
            // 6.25 counted less 5.5 in stock is 0.75, which at the price of 3 makes a difference
            // sum of 2.25.
            EXPECT_EQ(pos.txtDiff->text(), QLocale().toString(0.75));
            EXPECT_EQ(pos.txtSummDiff->text(), QStringLiteral("2.25"));
            // Apply writes the row and starts over for the next position.
            QTest::mouseClick(pos.btnApply, Qt::LeftButton);
            EXPECT_EQ(pos.edFindMat->GetID(), 0);
            pos.edFindMat->SetID(Screw);
            EXPECT_EQ(pos.stRemain->text(), QStringLiteral("0"));
            // Text that is not a number does not hold up OK; the position is stored with a counted
            // amount of 0, as checked below for the screws.
            pos.edAmount->setText(QStringLiteral("not a number"));
            QTest::mouseClick(pos.btnOK, Qt::LeftButton);
        });
        dialog->aCIns->trigger();
    }
    ASSERT_EQ(dialog->mdDet->recordCount(), 2);
    const auto value = [&](int matid, QStringView field) {
        return dialog->mdDet->valueAt(rowOf(*dialog, matid), dialog->mdDet->fieldByName(field)->index());
    };
    EXPECT_DOUBLE_EQ(value(Bolt, u"discount").toDouble(), 6.25);
    EXPECT_DOUBLE_EQ(value(Bolt, u"amount").toDouble(), 5.5);
    EXPECT_DOUBLE_EQ(value(Screw, u"discount").toDouble(), 0);
    // Rows that are not stored yet carry negative ids, counted down from -1, which keeps them
    // apart from one another until the save gives them real ones.
    EXPECT_EQ(value(Bolt, u"posid").toInt(), -1);
    EXPECT_EQ(value(Screw, u"posid").toInt(), -2);
    EXPECT_EQ(dialog->txtDiffSum->text(), QStringLiteral("2.25"));

    // Editing a row shows its stored real price after the book one, and keeps the row's id.
    dialog->mdDet->setRecNo(rowOf(*dialog, Bolt) + 1);
    dialog->mdDet->edit();
    // The real price is set apart from the stock price of 3, so the editor can be seen to show the
    // row's own 3.75 and not the price it would offer for newly chosen goods.
    dialog->mdDet->fieldByName(u"nds")->setAsFloat(3.75);
    dialog->mdDet->post();
    {
        const ModalAnswererScope user([](QDialog &shown) {
            auto &pos = dynamic_cast<TfrmEditInvPos &>(shown);
            EXPECT_EQ(pos.edFindMat->GetID(), Bolt);
            EXPECT_DOUBLE_EQ(pos.edRealPrice->Value(), 3.75);
            EXPECT_DOUBLE_EQ(pos.edAmount->Value(), 6.25);
            pos.edAmount->setText(QStringLiteral("5"));
            QTest::mouseClick(pos.btnOK, Qt::LeftButton);
        });
        dialog->aCUpd->trigger();
    }
    // Still two rows, and the bolts keep their id of -1: the editor changed the row in place and
    // did not add another one.
    ASSERT_EQ(dialog->mdDet->recordCount(), 2);
    EXPECT_DOUBLE_EQ(value(Bolt, u"discount").toDouble(), 5);
    EXPECT_EQ(value(Bolt, u"posid").toInt(), -1);
}

TEST_F(InventoryTest, JournalPostsAndUnpostsWithThePostRightOnly)
{
    const int id = countedInventory();
    ASSERT_GT(id, 0);
    TfmInventory &list = openJournal();
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    // recNo counts from 1 and the rows of the grid's model from 0, hence the subtraction. The
    // colName column shows the warehouse here, as an inventory has no partner.
    EXPECT_EQ(list.grdMain->model()->index(list.cdsMain->recNo() - 1, list.grdMain->sectionOf(QStringLiteral("colName")))
                  .data()
                  .toString(),
              valueOf(QStringLiteral("select name from warehouse where wid = %1").arg(MainStore)).toString());
    EXPECT_FALSE(list.aMakeWriteOff->isEnabled()) << "not posted";
    list.aCheck->trigger();
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(id)).toInt(), 1);
    // The row is located and selected again after posting, which also brings the actions up to
    // date: a document can now be made from the inventory. The same command then unposts it.
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    EXPECT_TRUE(list.IsCurrentPosted());
    EXPECT_TRUE(list.aMakeWBRest->isEnabled());
    list.aCheck->trigger();
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(id)).toInt(), 0);

    // A storekeeper without the post right finds the command off, and the
    // database refuses a client that asks anyway.
    ASSERT_NO_FATAL_FAILURE(logInAsClerk());
    // The journal is still the one opened before the clerk logged in, so updating its actions must
    // take up the rights of the new user.
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    EXPECT_FALSE(list.aCheck->isEnabled());
    messages.clear();
    // Calling the method goes past the disabled command and reaches its own check of the right.
    // The provider call after it goes past the client as well and meets the check in the database.
    list.DoCheck(0);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("Common"), QStringLiteral("CantPost")));
    EXPECT_THROW(RunInTransaction(own(), [&] {
                     ExecuteProvider(own(), QStringLiteral("pWaybillCheck_Set1"), {{QStringLiteral("wbillid"), id}});
                 }),
                 std::exception);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(id)).toInt(), 0);
}

TEST_F(InventoryTest, ADocumentMadeFromAnInventoryKeepsItPostedAndIsMadeOnce)
{
    const int id = countedInventory();
    ASSERT_GT(id, 0);
    const auto link = [&](int wbillid) { linkToInventory(wbillid, id); };
    // This write-off is refused while the inventory is unposted and accepted once it is posted, so
    // the refusal depends on the state of the inventory and not on the write-off itself.
    const int writeOff = newDocument(MadeWriteOff);
    EXPECT_THROW(link(writeOff), std::exception) << "made from an unposted inventory";
    post(id);
    EXPECT_THROW(link(newDocument(SeedBuilder::Incoming)), std::exception) << "an incoming waybill is not made from it";
    link(writeOff);
    EXPECT_THROW(link(newDocument(MadeWriteOff)), std::exception) << "a second write-off";
    // The limit of one document holds for each kind separately: an opening balance is accepted
    // beside the write-off that is already linked.
    link(newDocument(MadeOpeningBalance));

    TfmInventory &list = openJournal();
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    EXPECT_TRUE(list.HasMadeDoc(id, MadeWriteOff));
    EXPECT_TRUE(list.HasMadeDoc(id, MadeOpeningBalance));
    messages.clear();
    list.aCheck->trigger();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("fmInventory"), QStringLiteral("DocRelExist")));
    // A disabled action ignores trigger(), so it is enabled by hand to reach the check inside the
    // command, which must refuse a second write-off on its own.
    list.aMakeWriteOff->setEnabled(true);
    list.aMakeWriteOff->trigger();
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("fmInventory"), QStringLiteral("WriteOffExist")));
    // The database keeps it posted, whatever a client asks.
    EXPECT_THROW(RunInTransaction(own(), [&] {
                     ExecuteProvider(own(), QStringLiteral("pWaybillCheck_Set0"), {{QStringLiteral("wbillid"), id}});
                 }),
                 std::exception);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(id)).toInt(), 1);
}

TEST_F(InventoryTest, OpeningBalanceOfTheSurplusesFromTheJournal)
{
    const int id = countedInventory();
    ASSERT_GT(id, 0);
    post(id);
    TfmInventory &list = openJournal();
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    ASSERT_TRUE(list.aMakeWBRest->isEnabled());
    int made = 0;
    {
        const ModalAnswererScope user([&made](QDialog &shown) {
            // The surplus of bolts, in the warehouse the user chooses.
            auto &rest = dynamic_cast<TfrmEditWBRest &>(shown);
            // Nuts were counted at 7.1234 of 10 and are a shortage; only the bolts, 6 against 5.5,
            // are a surplus, hence the single row.
            EXPECT_EQ(rest.Doc.mdDet.recordCount(), 1);
            rest.lcbWH->SetID(MainStore);
            // Its commands follow the input once the update interval is over.
            rest.requestActionUpdate();
            QTest::qWait(250);
            ASSERT_TRUE(rest.btnOK->isEnabled());
            QTest::mouseClick(rest.btnOK, Qt::LeftButton);
            // The id is copied while the dialog is still there: the editor is a local variable of
            // MakeFromInventory and is gone when the command returns. If the dialog is not saved,
            // made stays 0 and the assertion below reports it.
            made = rest.ID;
        });
        list.aMakeWBRest->trigger();
    }
    ASSERT_GT(made, 0) << (messages.isEmpty() ? std::string() : messages.last().text.toStdString());
    EXPECT_TRUE(list.HasMadeDoc(id, MadeOpeningBalance));
    EXPECT_FALSE(list.HasMadeDoc(id, MadeWriteOff));
    // The list marks the opening balance made, and only it.
    const auto marked = [&](const char *column) {
        const QModelIndex cell = list.grdMain->model()->index(list.cdsMain->recNo() - 1,
                                                              list.grdMain->sectionOf(QString::fromLatin1(column)));
        // A mark is an icon in the cell. A column the grid does not have gives an invalid index
        // and so counts as unmarked, which is why the test also checks that colWriteOff exists
        // before it expects no mark there.
        return cell.isValid() && !cell.data(Qt::DecorationRole).value<QIcon>().isNull();
    };
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    EXPECT_TRUE(marked("colWBRest"));
    EXPECT_GE(list.grdMain->sectionOf(QStringLiteral("colWriteOff")), 0);
    EXPECT_FALSE(marked("colWriteOff"));
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    // The opening balance exists now, so the same command must answer with a message and make
    // nothing.
    list.aMakeWBRest->trigger();
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("fmInventory"), QStringLiteral("WBRestExist")));
}

// Once a document was made from it, an inventory's positions stay as they
// were counted: the editor says so and keeps them, the database refuses a
// client that writes them anyway, and the header may still change.
TEST_F(InventoryTest, ThePositionsOfAnInventoryADocumentWasMadeFromStayAsCounted)
{
    const int id = countedInventory();
    ASSERT_GT(id, 0);
    // Kept as the reference for the whole test: after the refused save in the dialog and after the
    // refused provider calls, the stored rows must equal this list exactly.
    const QList<Stored> counted = storedPositions(id);
    post(id);
    linkToInventory(newDocument(MadeWriteOff), id);

    auto dialog = editor();
    dialog->setid(id);
    dialog->show();
    dialog->activateWindow();
    // typeInto finds the cell's editor through the application's focus widget, which needs an
    // active window, so the test waits for the activation before it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    typeInto(*dialog, Nut, "colRealAmount", QStringLiteral("9"));
    messages.clear();
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("fmInventory"), QStringLiteral("PosDocRelExist")));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open with what was typed";
    EXPECT_EQ(storedPositions(id), counted);

    // The first dialog is dropped together with the 9 typed into it. The new one changes only the
    // reason, so its save leaves the positions alone and is accepted although a write-off exists.
    dialog = editor();
    dialog->setid(id);
    dialog->show();
    dialog->edReason->setText(QStringLiteral("Recounted"));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_EQ(valueOf(QStringLiteral("select reason from waybilllist where wbillid = %1").arg(id)).toString(),
              QStringLiteral("Recounted"));

    const auto positionsWrite = [&](const char *provider, const QList<std::pair<QString, QVariant>> &params) {
        RunInTransaction(own(), [&] { ExecuteProvider(own(), QString::fromLatin1(provider), params); });
    };
    EXPECT_THROW(positionsWrite("pWaybillDet_Del", {{QStringLiteral("wbillid"), id}}), std::exception);
    // The screws are not among the inventory's positions, so this shows that adding a row is
    // refused too, and not only deleting the ones that were counted.
    EXPECT_THROW(positionsWrite("pWaybillDet_InvIns",
                                {{QStringLiteral("posid"), GetMaxID(own(), QStringLiteral("waybilldet"),
                                                                    QStringLiteral("posid"))},
                                 {QStringLiteral("wbillid"), id}, {QStringLiteral("matid"), Screw},
                                 {QStringLiteral("wid"), MainStore}, {QStringLiteral("amount"), 0},
                                 {QStringLiteral("price"), 0}, {QStringLiteral("discount"), 1},
                                 {QStringLiteral("nds"), 1}, {QStringLiteral("currid"), 1},
                                 {QStringLiteral("ondate"), WorkDay}, {QStringLiteral("ptypeid"), QVariant()},
                                 {QStringLiteral("num"), 3}, {QStringLiteral("checked"), 0}}),
                 std::exception);
    EXPECT_EQ(storedPositions(id), counted);
}

// The journal's footer sums the current inventory's positions: the book
// total and the real one, as the editor shows them.
TEST_F(InventoryTest, TheJournalsFooterShowsTheBookAndRealTotalsOfThePositions)
{
    const int id = countedInventory();
    ASSERT_GT(id, 0);
    TfmInventory &list = openJournal();
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    list.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    QCoreApplication::processEvents();
    ASSERT_EQ(list.tsPositions->cdsDetail->recordCount(), 2);
    double book = 0;
    double real = 0;
    for (const Stored &pos : storedPositions(id)) {
        // Each position is rounded to cents before it is added, as InvBookSum and InvRealSum do
        // it. The real total is 17.81 + 18.00 = 35.81; a sum of unrounded products would be
        // 35.8085.
        book += RoundToDigits(-2, pos.amount * pos.price);
        real += RoundToDigits(-2, pos.counted * pos.realPrice);
    }
    // Makes sure the comparison means something: two totals of zero would agree even if the footer
    // had summed nothing.
    EXPECT_NE(real, 0);
    // The book total is in the label named stSummDefNDS and the real total in stSummDef.
    EXPECT_EQ(list.tsPositions->stSummDefNDS->text(), formatNumber(book, CurrentDisplayFormats().PriceFormat));
    EXPECT_EQ(list.tsPositions->stSummDef->text(), formatNumber(real, CurrentDisplayFormats().PriceFormat));
    EXPECT_TRUE(list.tsPositions->stSummDef->isVisibleTo(&list));
    EXPECT_TRUE(list.tsPositions->stSummDefNDS->isVisibleTo(&list));
}

// The find offers the number, the date and the warehouse, which an inventory
// has in place of a partner; each finds the inventory.
TEST_F(InventoryTest, TheJournalFindsAnInventoryByNumberDateAndWarehouse)
{
    const int id = countedInventory();
    ASSERT_GT(id, 0);
    const QString num = valueOf(QStringLiteral("select num from waybilllist where wbillid = %1").arg(id)).toString();
    const QString store = valueOf(QStringLiteral("select name from warehouse where wid = %1").arg(MainStore)).toString();
    TfmInventory &list = openJournal();
    QStringList fields;
    for (const FindField &field : list.FindFields)
        fields << field.fieldName;
    EXPECT_EQ(fields, (QStringList{QStringLiteral("num"), QStringLiteral("ondate"), QStringLiteral("whname")}));
    list.DoFind(QStringLiteral("num"), num, ltWholeValue, true);
    EXPECT_EQ(list.currentValue(u"wbillid").toInt(), id);
    // Several inventories can be of the same warehouse, so the row found is judged by its
    // warehouse name and not by its id, as is done for the number.
    list.DoFind(QStringLiteral("whname"), store, ltWholeValue, true);
    EXPECT_FALSE(list.FindParams.NotFound);
    EXPECT_EQ(list.currentValue(u"whname").toString(), store);
}

// The count sheet prints what the editor holds, saved or not; the journal
// prints the stored inventory the same way.
TEST_F(InventoryTest, TheCountSheetPrintsFromTheEditorAndFromTheJournal)
{
    const int id = countedInventory();
    ASSERT_GT(id, 0);
    const EnglishPdfPrints prints;
    const QString store = valueOf(QStringLiteral("select name from warehouse where wid = %1").arg(MainStore)).toString();

    // What the stock said of nuts and bolts when they were counted: 7.1234 nuts at 2.5 and 6 bolts at 3.
    double book = 0;
    for (const Stored &pos : storedPositions(id))
        book += RoundToDigits(-2, pos.amount * pos.price);
    const QString money = CurrentDisplayFormats().PriceFormat;
    // The real total is 17.81 for the nuts and 18.00 for the bolts. The book total is read from
    // the stored rows, which is 36.50 for the seeded stock, so the difference printed is -0.69.
    const QStringList totals{formatNumber(book, money), formatNumber(35.81, money), formatNumber(35.81 - book, money)};

    auto dialog = editor();
    dialog->setid(id);
    // The reason is typed but never saved. It must appear on the sheet printed from the dialog and
    // be absent from the one the journal prints of the same inventory.
    dialog->edReason->setText(QStringLiteral("Year end"));
    dialog->aPrint->trigger();
    QString text = prints.takeText();
    for (const QString &shown : QStringList{dialog->edNum1->text(), store, QStringLiteral("Year end"), QStringLiteral("Nut"),
                                            QStringLiteral("Bolt"), QStringLiteral("Chairwoman"), QStringLiteral("17.81"),
                                            QStringLiteral("18.00")}
                                    + totals)
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in\n" << text.toStdString();
    // Printing from the dialog must not turn it into another document.
    EXPECT_EQ(dialog->ID, id);

    TfmInventory &list = openJournal();
    ASSERT_NO_FATAL_FAILURE(standOn(id));
    ASSERT_TRUE(list.aPrint->isEnabled());
    list.aPrint->trigger();
    text = prints.takeText();
    for (const QString &shown :
         QStringList{dialog->edNum1->text(), store, QStringLiteral("Nut"), QStringLiteral("Chairwoman")} + totals)
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Year end"))) << "the journal prints what is stored";
}

// ---- the positions written in one go ---------------------------------------------------------

class InventoryRowsTest : public InventoryTest
{
protected:
    // A new inventory of the main store written in the open transaction; its id.
    int newInventory(const QString &number)
    {
        // Opens no transaction itself: the caller starts one before this call and commits it after
        // the positions are sent, so that the header, the warehouse and the rows stand or fall
        // together.
        const int id = GetMaxID(own(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
        ExecuteProvider(own(), QStringLiteral("pWaybill_Ins"),
                        {{QStringLiteral("wbillid"), id},
                         {QStringLiteral("num"), number},
                         {QStringLiteral("ondate"), WorkDay},
                         {QStringLiteral("checked"), 0},
                         {QStringLiteral("wtype"), 7},
                         {QStringLiteral("deleted"), 0},
                         {QStringLiteral("summall"), 0}});
        // The warehouse is kept in a movement row of its own and not in the header, which is why
        // the rollback test counts waybillmove as well.
        ExecuteProvider(own(), QStringLiteral("pWayBillMove_Ins"),
                        {{QStringLiteral("wbillid"), id}, {QStringLiteral("sourcewid"), MainStore}});
        return id;
    }
    static constexpr qsizetype PositionColumns = 6;
    // Positions of goods at warehouses, each of a book amount of 2 counted as
    // 1.0001, under fresh ids, numbered from 1.
    DataPacket positions(const QList<std::pair<int, int>> &goodsAtWarehouses)
    {
        const auto field = [](const char *name, TFieldType type) {
            return FieldDef{.name = QString::fromLatin1(name), .type = type};
        };
        // Only the values that differ from row to row are columns here; sendPositions passes the
        // rest once for the whole packet. The values appended below must follow the order of these
        // fields.
        DataPacket rows;
        rows.fields = {field("posid", TFieldType::Integer),  field("matid", TFieldType::Integer),
                       field("wid", TFieldType::Integer),    field("amount", TFieldType::Float),
                       field("discount", TFieldType::Float), field("num", TFieldType::Integer)};
        // Ties the constant to the field list. The number of rows that fit into one call is worked
        // out from the constant, so a column added here alone would make that calculation wrong.
        EXPECT_EQ(rows.fields.size(), PositionColumns);
        // The ids are drawn together, one for each row, and the row with index 0 gets num 1.
        const QList<int> posids = GetMaxIDs(own(), QStringLiteral("waybilldet"), QStringLiteral("posid"),
                                            int(goodsAtWarehouses.size()));
        for (int row = 0; row < goodsAtWarehouses.size(); ++row) {
            const auto [matid, wid] = goodsAtWarehouses.at(row);
            rows.rows.append({posids.at(row), matid, wid, 2.0, 1.0001, row + 1});
        }
        return rows;
    }
    void sendPositions(int id, const DataPacket &rows)
    {
        // The tests expect no exception from this call when a row is refused: the refusal shows
        // when TrCommit returns false and TrLastError holds the reason.
        SendProviderRows(own(), QStringLiteral("pWaybillDet_InvIns"),
                         {{QStringLiteral("wbillid"), id},
                          {QStringLiteral("price"), 2},
                          {QStringLiteral("nds"), 2},
                          {QStringLiteral("currid"), 1},
                          {QStringLiteral("ondate"), WorkDay}},
                         rows);
    }
    int count(const QString &fromWhere) { return valueOf(QStringLiteral("select count(*) ") + fromWhere).toInt(); }
};

// More rows than one call carries: every one is stored once, in order, and
// the amounts keep their four decimals.
TEST_F(InventoryRowsTest, EveryPositionSentIsStoredOnce)
{
    TrStart(own());
    const int id = newInventory(QStringLiteral("ROWS-1"));
    // Two full calls and one row more, so the rows cross a call boundary twice and the last call
    // carries a single row.
    const int total = int(providerRowsPerCall(PositionColumns)) * 2 + 1;
    sendPositions(id, positions(QList<std::pair<int, int>>(total, {Nut, MainStore})));
    ASSERT_TRUE(TrCommit(own(), false, false)) << own().TrLastError.toStdString();

    EXPECT_EQ(count(QStringLiteral("from waybilldet where wbillid = %1").arg(id)), total);
    // Together with the plain count, this rules out a row sent twice and another one lost. The
    // check after it does the same for num, which must run from 1 to the total without a gap or a
    // repetition.
    EXPECT_EQ(count(QStringLiteral("from (select distinct posid from waybilldet where wbillid = %1)").arg(id)), total);
    EXPECT_EQ(valueOf(QStringLiteral("select min(num) || '-' || max(num) || '/' || count(distinct num) from waybilldet "
                                     "where wbillid = %1")
                          .arg(id))
                  .toString(),
              QStringLiteral("1-%1/%1").arg(total));
    // Counts only the rows in which every value arrived whole: 1.0001 with its four decimals, and
    // the price that was passed once for all rows.
    EXPECT_EQ(count(QStringLiteral("from waybilldet where wbillid = %1 and discount = 1.0001 and amount = 2 and "
                                   "price = 2 and wid = %2")
                        .arg(id)
                        .arg(MainStore)),
              total);
}

// The storekeeper may count the main store only. A position the database
// refuses, anywhere among the rows, leaves nothing of the save behind.
TEST_F(InventoryRowsTest, ARefusedPositionRollsTheWholeSaveBack)
{
    // Goods the seed does not contain.
    constexpr int Missing = 999;
    const struct
    {
        const char *name;
        QList<std::pair<int, int>> goodsAtWarehouses;
    } cases[]{
        {"a store not open to him, in the middle", {{Nut, MainStore}, {Bolt, SecondStore}, {Screw, MainStore}}},
        {"a store not open to him, last", {{Nut, MainStore}, {Bolt, MainStore}, {Screw, SecondStore}}},
        {"goods that do not exist", {{Nut, MainStore}, {Missing, MainStore}}},
    };
    ASSERT_NO_FATAL_FAILURE(logInAsClerk());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case makes the number unique, so the header searched for below can only
        // be the one this round has written.
        const QString number = QStringLiteral("REFUSED-%1").arg(&c - cases);
        TrStart(own());
        const int id = newInventory(number);
        sendPositions(id, positions(c.goodsAtWarehouses));
        EXPECT_FALSE(TrCommit(own(), false, false));
        EXPECT_FALSE(own().TrLastError.isEmpty());
        // The header and the warehouse were written before the refused row and were accepted by
        // themselves, so finding none of them shows that the whole transaction was undone and not
        // just the failing call.
        EXPECT_EQ(count(QStringLiteral("from waybilllist where num = '%1'").arg(number)), 0);
        EXPECT_EQ(count(QStringLiteral("from waybilldet where wbillid = %1").arg(id)), 0);
        EXPECT_EQ(count(QStringLiteral("from waybillmove where wbillid = %1").arg(id)), 0);
    }
}

// The store is closed to the storekeeper between the count and the save: the
// save fails and the dialog keeps its new document and every row; once the
// store is open again the retry stores everything once.
TEST_F(InventoryRowsTest, ARetryAfterAFailedSaveStoresEverythingOnce)
{
    ASSERT_NO_FATAL_FAILURE(logInAsClerk());
    auto dialog = editor();
    dialog->setid(0);
    dialog->show();
    dialog->lcbWHouseOut->SetKeyValue(MainStore);
    ASSERT_EQ(dialog->mdDet->recordCount(), 2);
    typeInto(*dialog, Nut, "colRealAmount", QStringLiteral("9"));
    const QString number = dialog->edNum1->text();
    // The grant is taken away over another connection while the dialog is open, so the dialog
    // still holds a warehouse that was open to the clerk when he chose it.
    const std::unique_ptr<TdnSocketConnection> admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    const QString grant = QStringLiteral("useraccesswh where userid = %1 and wid = %2").arg(Clerk).arg(MainStore);
    adminExecute(*admin, QStringLiteral("delete from ") + grant);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);

    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->ID, 0) << "the id drawn for the failed save is not kept";
    // The mark must outlast the failed save. Without it the retry would take the positions for
    // unchanged and not send them.
    EXPECT_TRUE(dialog->PosModified);
    EXPECT_EQ(dialog->mdDet->recordCount(), 2);
    EXPECT_EQ(count(QStringLiteral("from waybilllist where num = '%1'").arg(number)), 0);

    adminExecute(*admin, QStringLiteral("insert into useraccesswh (userid, wid) values (%1, %2)").arg(Clerk).arg(MainStore));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);

    EXPECT_FALSE(dialog->isVisible());
    // Exactly one header has the number, so the first attempt left nothing behind and the retry
    // did not make a second inventory.
    ASSERT_EQ(count(QStringLiteral("from waybilllist where num = '%1'").arg(number)), 1);
    // Purchase prices are not shown to him: the book prices stay 0.
    EXPECT_EQ(storedPositions(dialog->ID), (QList<Stored>{{Nut, 10, 0, 9, 0}, {Bolt, 5.5, 0, 5.5, 0}}));
}

// Positions written, then, in the same transaction, a write-off made from the
// posted inventory: the next position is refused and nothing is stored; with
// no document made, both positions are.
TEST_F(InventoryRowsTest, ADocumentMadeInTheSameTransactionStopsTheNextPosition)
{
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "a write-off made between the positions" : "nothing made");
        const QString number = QStringLiteral("MADE-%1").arg(int(made));
        TrStart(own());
        const int id = newInventory(number);
        sendPositions(id, positions({{Nut, MainStore}}));
        // Posted inside the open transaction, since a document can be linked only to a posted
        // inventory. The round without a write-off goes through this step too, so posting alone is
        // shown not to stop the next position.
        ExecuteProvider(own(), QStringLiteral("pWaybillCheck_Set1"), {{QStringLiteral("wbillid"), id}});
        if (made) {
            const int writeOff = GetMaxID(own(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
            ExecuteProvider(own(), QStringLiteral("pWaybill_Ins"),
                            {{QStringLiteral("wbillid"), writeOff}, {QStringLiteral("num"), number},
                             {QStringLiteral("ondate"), WorkDay}, {QStringLiteral("checked"), 0},
                             {QStringLiteral("wtype"), MadeWriteOff}, {QStringLiteral("deleted"), 0},
                             {QStringLiteral("summall"), 0}});
            ExecuteProvider(own(), QStringLiteral("pDocsRel_Inv_WBRest_Ins"),
                            {{QStringLiteral("wbillid"), writeOff}, {QStringLiteral("invid"), id}});
        }
        // The inventory's first position was accepted before the link existed; this one comes
        // after it and meets the database's check, even though nothing has been committed yet.
        sendPositions(id, positions({{Bolt, MainStore}}));
        EXPECT_EQ(TrCommit(own(), false, false), !made) << own().TrLastError.toStdString();
        EXPECT_EQ(own().TrLastError.contains(u"cannot change: a document was made from it"), made)
            << own().TrLastError.toStdString();
        // In the refused round the first position, which was accepted when it was sent, is gone as
        // well, hence 0 and not 1.
        EXPECT_EQ(count(QStringLiteral("from waybilldet where wbillid = %1").arg(id)), made ? 0 : 2);
    }
}

// A warehouse whose goods arrived and left before and after the count, with
// stock at another warehouse, goods used up and goods only expected from an
// order: the fill lists what the stock view and the turns themselves count.
class InventoryStockTest : public AdminSessionTest
{
protected:
    static constexpr int Washer = 4;
    static constexpr int Buyer = 40;

    static SeedBuilder stockSeed()
    {
        // Starts from the seed without stock, so that each movement which counts is written out
        // here.
        SeedBuilder seed = hardwareSeed();
        seed.goods(Washer, "Washer", Hardware);
        seed.customer(Buyer, "Buyer");
        seed.waybill(10, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
        seed.position(101, 10, Nut, 10, 2);
        seed.position(102, 10, Bolt, 5.5, 3);
        seed.position(103, 10, Screw, 1, 1);
        seed.arrive(10);
        // Dated after 12 March, so a count on that day must not see these 4 nuts, while a count on
        // 31 March must include them at their own price of 5.
        seed.waybill(11, SeedBuilder::Incoming, "2024-03-20 10:00", Supplier);
        seed.position(111, 11, Nut, 4, 5);
        seed.arrive(11);
        seed.waybill(12, SeedBuilder::Incoming, "2024-03-02 10:00", Supplier);
        // These bolts lie in the second store at a price of 1. If the fill mixed the warehouses,
        // the main store's 5.5 bolts at 3 would change in both amount and average price.
        seed.position(121, 12, Bolt, 2, 1).with("wid", SecondStore);
        seed.arrive(12);
        seed.waybill(13, SeedBuilder::SupplierOrder, "2024-03-03 10:00", Supplier);
        seed.position(131, 13, Washer, 7, 1);
        // The washers are only expected from an order and never arrive, so they must not appear in
        // any of the expected lists.
        seed.expectFromOrder(13);
        seed.waybill(20, SeedBuilder::Outgoing, "2024-03-05 10:00", Buyer);
        seed.position(201, 20, Nut, 3, 4);
        seed.position(202, 20, Screw, 1, 2);
        seed.issue(101, 201, 3);
        // Takes the only screw out again, so the screws have turns in the main store but nothing
        // left and must be missing from the fill.
        seed.issue(103, 202, 1);
        seed.waybill(21, SeedBuilder::Outgoing, "2024-03-15 10:00", Buyer);
        seed.position(211, 21, Nut, 1, 4);
        seed.issue(101, 211, 1);
        return seed;
    }
    static void SetUpTestSuite() { startSharedServer(stockSeed()); }

    // "matid remain avgprice" of each goods item, in the order of their ids.
    using Figures = QStringList;
    // Four fixed decimals turn each figure into text, so the three sources can be compared exactly
    // without differences in the last bits of a double.
    static QString line(const QVariant &matid, double remain, double avgprice)
    {
        return QStringLiteral("%1 %2 %3").arg(matid.toInt()).arg(remain, 0, 'f', 4).arg(avgprice, 0, 'f', 4);
    }
    Figures filled(const QDateTime &ondate)
    {
        const auto rests = OpenProvider(own(), QStringLiteral("pInv_GetRests"),
                                        {{QStringLiteral("wid"), MainStore}, {QStringLiteral("ondate"), ondate}});
        // The map puts the lines in the order of the goods ids, as both comparison queries sort
        // theirs, whatever order the provider returns.
        QMap<int, QString> byGoods;
        for (rests->first(); !rests->eof(); rests->next())
            byGoods.insert(rests->fieldByName(u"matid")->asInteger(),
                           line(rests->fieldByName(u"matid")->value(), rests->fieldByName(u"remain")->asFloat(),
                                rests->fieldByName(u"avgprice")->asFloat()));
        return byGoods.values();
    }
    Figures counted(const QString &sql)
    {
        Figures figures;
        // Relies on the order of the selected columns: the goods, what remains, the average price.
        for (const QStringList &row : adminRows(own(), sql))
            figures << line(row.at(0), row.at(1).toDouble(), row.at(2).toDouble());
        return figures;
    }
    static QString stamp(const QDateTime &ondate) { return ondate.toString(u"yyyy-MM-dd HH:mm:ss"); }
    Figures stockView(const QDateTime &ondate)
    {
        return counted(QStringLiteral("select matid, remain, avgprice from sp_wmat_view('%1', 0, %2, 0, 0, 0, null, 0) "
                                      "where remain > 0 order by matid")
                           .arg(stamp(ondate))
                           .arg(MainStore));
    }
    Figures turns(const QDateTime &ondate)
    {
        // Arrivals (turntype 1) count up and issues (-1) count down; other types are left out. The
        // price is averaged by amount: on 31 March nuts come to 10 x 2 - 3 x 2 - 1 x 2 + 4 x 5 =
        // 32, and 32 over the 10 that remain is 3.2.
        return counted(QStringLiteral("select t.matid, sum(decode(t.turntype, 1, t.amount, -t.amount)), "
                                      "sum(decode(t.turntype, 1, t.amount, -t.amount) * d.price) "
                                      "/ sum(decode(t.turntype, 1, t.amount, -t.amount)) "
                                      "from wmatturn t join waybilldet d on d.posid = t.posid "
                                      "where t.wid = %2 and t.ondate <= '%1' and t.turntype in (1, -1) "
                                      "group by t.matid having sum(decode(t.turntype, 1, t.amount, -t.amount)) > 0 "
                                      "order by t.matid")
                           .arg(stamp(ondate))
                           .arg(MainStore));
    }
};

TEST_F(InventoryStockTest, TheFillCountsWhatTheStockViewAndTheTurnsCount)
{
    // On 12 March 10 - 3 = 7 nuts remain, all at 2. By 31 March one more is sold and 4 arrive at
    // 5, which makes 10 at 3.2. The bolts do not change, and on 1 February nothing has arrived
    // yet, so the list is empty.
    const struct
    {
        const char *name;
        QDateTime ondate;
        Figures expected;
    } cases[]{
        {"after the first sale", QDateTime(QDate(2024, 3, 12), QTime(23, 59, 59)),
         {QStringLiteral("1 7.0000 2.0000"), QStringLiteral("2 5.5000 3.0000")}},
        {"after the second arrival and sale", QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)),
         {QStringLiteral("1 10.0000 3.2000"), QStringLiteral("2 5.5000 3.0000")}},
        {"before anything arrived", QDateTime(QDate(2024, 2, 1), QTime(23, 59, 59)), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All three sources are compared with the same written figures and not with each other, so
        // a failure shows which of them is off, and an error they shared would still be noticed.
        EXPECT_EQ(filled(c.ondate), c.expected);
        EXPECT_EQ(stockView(c.ondate), c.expected);
        EXPECT_EQ(turns(c.ondate), c.expected);
    }
}

} // namespace
