// The partner's shipped goods picker and the position editor of a return
// from a customer, on a real server, driven as a user would: what the picker
// lists and how its filters narrow it, its one answer, printing a row's
// waybill; the editor taking a shipment from the picker, from the goods and
// from the batch chooser, and the amount it lets a return take back, with
// returns of one sale stored one after another and a stored return edited
// again.

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "documents/returnin/tests/ShippedGoodsSeed.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/session/DocumentPrint.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/dialogs/PartySelect.h"
#include "documents/model/DocModel.h"
#include "documents/returnin/EditPosReturnIn.h"
#include "documents/returnin/KAOutParty.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace ShippedGoodsSeed;

namespace {

// The decimal exponent of an amount, given to the profile in SetUp. Ten to the power -4 is 0.0001,
// the same step as AmountStep, and typeInto types four decimals, so the three have to change
// together.
constexpr int AmountDigits = -4;
// The smallest step of an amount: a return one step above what is left is too much.
constexpr double AmountStep = 0.0001;
// The date the picker and the editor are opened at. It lies after the nuts' sale of 5 March and
// after the 28 March date storeReturn gives its returns.
const QDateTime EndOfMarch(QDate(2024, 3, 31), QTime(12, 0));

// A row of the picker: the goods, the shipment, the amount that may still come back.
struct Listed
{
    QString matname;
    TPos pos;
    double amount;
    // Compares the names, both ids and the amount with no tolerance. The expected lists hold whole
    // amounts, which a double represents exactly.
    bool operator==(const Listed &) const = default;
};

} // namespace

// Stands outside the unnamed namespace because googletest finds PrintTo by argument-dependent
// lookup, which does not look through the using-directive an unnamed namespace implies.
void PrintTo(const TPos &pos, std::ostream *os)
{
    *os << "batch " << pos.posid << " sale " << pos.sourceid;
}

namespace {

// Lives in the same unnamed namespace as Listed, where argument-dependent lookup finds it. A
// failed list comparison then shows readable rows, ending in "x 4" for an amount of 4.
void PrintTo(const Listed &row, std::ostream *os)
{
    *os << row.matname.toStdString() << " batch " << row.pos.posid << " sale " << row.pos.sourceid << " x "
        << row.amount;
}

// Reads the picker's table by row index, so neither its cursor nor the focused row moves. The rows
// keep the table's order, so comparing the result with an expected list checks the sorting as
// well.
QList<Listed> listedIn(const TfrmKAOutParty &picker)
{
    QList<Listed> rows;
    TMemoryDataSet &table = *picker.mdPartys;
    for (int row = 0; row < table.recordCount(); ++row) {
        const auto value = [&](const char *name) {
            return table.valueAt(row, table.fieldByName(QString::fromLatin1(name))->index());
        };
        rows.append({value("matname").toString(), TPos{value("posid").toInt(), value("sourceid").toInt()},
                     value("amount").toDouble()});
    }
    return rows;
}

// The rows the seeded data gives before a test stores anything more. ShippedBolts has its full 3
// left, as no seeded return takes from it.
const Listed ShippedBolts{QStringLiteral("Bolt"), {BoltBatch, SoldBolts}, 3};
// Both nut rows carry the same sale, SoldNuts, and differ in the batch alone, so a shipment is
// identified by batch and sale together and never by the sale id by itself.
const Listed NutsOfFirstBatch{QStringLiteral("Nut"), {NutBatch, SoldNuts}, 4};
// 2 shipped, 1 of them named by the stored return R-7.
const Listed NutsOfLaterBatch{QStringLiteral("Nut"), {LaterNutBatch, SoldNuts}, 1};

// Enters a date through the keyboard; an invalid date empties the field instead.
void typeDate(OptionalDateEdit *edit, const QDate &date)
{
    // Focus and selection come first so that the keys replace the old text rather than add to it,
    // and so that a single Backspace clears the whole field.
    edit->setFocus();
    edit->selectAll();
    if (date.isValid())
        QTest::keyClicks(edit, QLocale().toString(date, OptionalDateEdit::displayFormat()));
    else
        QTest::keyClick(edit, Qt::Key_Backspace);
    // Return commits the text. The callers read the list straight after this without waiting, so
    // the new date has to take effect within this key press.
    QTest::keyClick(edit, Qt::Key_Return);
}

// Replaces the number in the field but presses no Return. What depends on it, such as the confirm
// button, is brought up to date by confirmEnabled or press.
void typeInto(TdnCalcEdit *edit, double value)
{
    edit->setFocus();
    edit->selectAll();
    // Four fixed decimals with the locale's own separator: 1.0001 is typed in full, so a value one
    // AmountStep above the limit really reaches the field.
    QTest::keyClicks(edit, QLocale().toString(value, 'f', 4));
}

// Puts the picker's focus on the row of `pos`, as the user does with the arrow keys.
void focusRow(TfrmKAOutParty &picker, TPos pos)
{
    // A failed ASSERT leaves this function only, not the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. Both keys are needed, as the two nut rows share one sale id.
    ASSERT_TRUE(picker.mdPartys->locate(QStringLiteral("posid;sourceid"), {pos.posid, pos.sourceid}));
    // Delivers pending events before the check below, which asks the picker itself and not the
    // table which shipment is current.
    QCoreApplication::processEvents();
    ASSERT_EQ(picker.currentShipment(), std::optional<TPos>(pos));
}

// The editor with its enabling run on demand.
class EditorUnderTest : public TfrmEditPosReturnIn
{
public:
    using TfrmEditPosReturnIn::ActionListUpdate;
    using TfrmEditPosReturnIn::TfrmEditPosReturnIn;
};

// Serves the picker suites and the editor suites alike. The server outlives a single test, so a
// test that stores rows there must delete them again, while the document, the windows and the
// counter are new each time because googletest builds a fresh fixture object for every test.
class ReturnsFromCustomer : public AdminSessionTest
{
protected:
    // googletest calls this once per suite name, so the two aliases and each parameterised class
    // derived from them come through here separately.
    static void SetUpTestSuite() { startSharedServer(shippedGoods()); }

    void SetUp() override
    {
        // A fatal failure in the base class ends the base function alone; without this check the
        // lines below would go on to use a session that was not set up.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        // Set after InitProfile, so that the precision the limit tests count on stands whatever
        // InitProfile put there.
        Profile().MatPrecision = AmountDigits;
        // Comes before the first row, because addRow sets a shipment on this document's positions
        // and the editor is built on the same document.
        ReturnPositions::addFields(doc);
    }
    void TearDown() override
    {
        // The answerer and the printer are set through free functions and hold lambdas that
        // capture the fixture or a test's local variables, so they are taken away before those
        // objects can be used too late.
        SetModalAnswerer(nullptr);
        SetDocumentPrinter(nullptr);
        // The windows go before the base class tears down what it set up for them, and the editor
        // goes while the document it was built on still exists.
        editor.reset();
        picker.reset();
        AdminSessionTest::TearDown();
    }

    // Opens a visible picker for the buyer. With returnID 0 no return is being edited, so the
    // stored returns all reduce the amounts; any other id leaves that return out of the count.
    TfrmKAOutParty &openPicker(int returnID = 0)
    {
        // On a second call in one test the new picker is built before the assignment destroys the
        // old one, so a reference from the earlier call is then dead.
        picker = std::make_unique<TfrmKAOutParty>();
        picker->SetParentName(QStringLiteral("frmEditPosReturnIn"));
        picker->SetOnDate(EndOfMarch);
        picker->setReturnID(returnID);
        // The picker remembers its last "from" date between runs, so a date left by another test
        // would hide shipments here. It is emptied before the partner is set.
        picker->edFromDate->setDate({});
        picker->setid(Buyer);
        picker->show();
        // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
        return *picker;
    }

    // Every picker the editor opens chooses the shipment `pos`, or is cancelled when none.
    void answerPickerWith(std::optional<TPos> pos)
    {
        // Takes pos by value, since the dialog runs long after this function has returned. A run
        // is counted whether it chooses or cancels, and any dialog other than the picker fails the
        // test.
        SetModalAnswerer([this, pos](QDialog &dialog) {
            auto *shown = qobject_cast<TfrmKAOutParty *>(&dialog);
            ASSERT_NE(shown, nullptr) << dialog.objectName().toStdString();
            ++pickerRuns;
            if (!pos)
                return;
            ASSERT_NO_FATAL_FAILURE(focusRow(*shown, *pos));
            QTest::keyClick(shown->grdMain, Qt::Key_Return);
        });
    }

    // Opens the editor on the row posId of the document, or on a new position when it is 0.
    // wbillId is the stored return the row belongs to, 0 for a return not stored yet.
    EditorUnderTest &openEditor(int posId, int wbillId = 0)
    {
        editor = std::make_unique<EditorUnderTest>(doc);
        editor->PartnerID = Buyer;
        editor->WBillID = wbillId;
        editor->SetParentName(QStringLiteral("fmWaybill"));
        editor->SetOnDate(EndOfMarch);
        // Attached before the position is set, so that no write by this editor is missed; each
        // call starts a new count.
        written = std::make_unique<QSignalSpy>(editor.get(), &TfrmEditPosReturnIn::PositionWritten);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        // Must come last: for a new position it opens the shipped goods list at once. A test
        // therefore sets its modal answer before calling openEditor, and the partner, return and
        // date are already in place.
        editor->setid(posId);
        return *editor;
    }

    // Clicks a button of the editor once its enabling has caught up with the input.
    void press(QAbstractButton *button)
    {
        // Qt ignores a click on a disabled button, so a click sent while the enabling is still
        // that of the earlier input would silently do nothing.
        editor->ActionListUpdate();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Runs the enabling first and then reads the confirm action, so the answer belongs to what is
    // in the fields now. The reason shown beside the button can be read after this call.
    bool confirmEnabled()
    {
        editor->ActionListUpdate();
        return editor->aOK->isEnabled();
    }

    // A row of the return's positions, as the return editor loaded or kept it.
    void addRow(int posid, TPos shipment, double amount, int wid = 1, const QString &sn = {})
    {
        DocPos pos;
        pos.posid = posid;
        // The goods follow from the sale: SoldBolts means bolts, and every other sale counts as
        // nuts. A shipment of further goods would need its own case here.
        pos.matid = shipment.sourceid == SoldBolts ? Bolt : Nut;
        pos.wid = wid;
        pos.amount = amount;
        pos.price = 5;
        pos.sn = sn;
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        ReturnPositions::setShipment(doc.mdDet, shipment);
        doc.mdDet.post();
    }

    // Walks the table's own cursor and leaves it at the end, so a caller that wants to read the
    // current row afterwards has to move it back first.
    QList<DocPos> positions()
    {
        QList<DocPos> rows;
        for (doc.mdDet.first(); !doc.mdDet.eof(); doc.mdDet.next())
            rows.append(DocPosTable::read(doc.mdDet));
        return rows;
    }

    // Stores an unposted return of the buyer with one position giving back
    // `amount` of shipment `pos`, as a save of the return editor does.
    void storeReturn(int wbillid, int posid, int matid, TPos pos, double amount)
    {
        // One transaction around the three inserts, so that a return the database refuses leaves
        // no header or position behind. The exception goes on to the caller, which the test of a
        // third return relies on.
        RunInTransaction(own(), [&] {
            // QString::arg replaces every %1 at once, so return 8 gets both the id 8 and the
            // number R-8. checked 0 is what makes it unposted.
            adminExecute(own(), QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, "
                                               "onvalue, checked) values (%1, 6, 'R-%1', '2024-03-28 10:00', %2, 1, "
                                               "1, 0)")
                                    .arg(wbillid)
                                    .arg(Buyer));
            adminExecute(own(), QStringLiteral("insert into waybilldet (posid, wbillid, matid, wid, amount, price, "
                                               "currid, onvalue) values (%1, %2, %3, 1, %4, 7, 1, 1)")
                                    .arg(posid)
                                    .arg(wbillid)
                                    .arg(matid)
                                    .arg(amount));
            // Ties the returned position to its batch (pposid) and to the sale position
            // (outposid). Without this row the amount would not count as taken from any shipment.
            adminExecute(own(), QStringLiteral("insert into retrel (posid, pposid, outposid) values (%1, %2, %3)")
                                    .arg(posid)
                                    .arg(pos.posid)
                                    .arg(pos.sourceid));
        });
    }

    // An id without a row deletes nothing and is no error, so a test may name returns it never got
    // round to storing.
    void dropReturns(std::initializer_list<int> wbillids)
    {
        for (const int wbillid : wbillids)
            adminExecute(own(), QStringLiteral("delete from waybilllist where wbillid = %1").arg(wbillid));
    }

    // Declared before the editor, so it is also destroyed after it should TearDown not have run.
    DocModel doc;
    std::unique_ptr<TfrmKAOutParty> picker;
    std::unique_ptr<EditorUnderTest> editor;
    std::unique_ptr<QSignalSpy> written;
    int pickerRuns = 0;
};

using ShippedGoodsPicker = ReturnsFromCustomer;
using ReturnPositionEditor = ReturnsFromCustomer;

// ---- the picker

TEST_F(ShippedGoodsPicker, ListsWhatThePartnerWasShippedOneRowPerPositionAndBatch)
{
    openPicker();
    EXPECT_EQ(listedIn(*picker), QList<Listed>({ShippedBolts, NutsOfFirstBatch, NutsOfLaterBatch}))
        << "by goods name; another buyer's sale and an unposted sale are no shipment to the buyer";
    EXPECT_TRUE(picker->windowTitle().endsWith(QStringLiteral("Buyer"))) << picker->windowTitle().toStdString();
    EXPECT_FALSE(picker->findChild<QLabel *>(QStringLiteral("lEmpty"))->isVisible());
}

// The batches' purchase prices reach only the users who may see prices.
TEST_F(ShippedGoodsPicker, ListsTheBatchPricesOnlyToUsersWhoMaySeePrices)
{
    const struct
    {
        int userid;
        bool seesPrices;
    } cases[]{{PriceBlindSeller, false}, {PriceSeeingSeller, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userid);
        // Logs the fixture's own connection in as the seller, so the call below is answered with
        // that user's rights.
        ASSERT_EQ(Login(own(), ltUser, QStringLiteral("seller%1").arg(c.userid), QStringLiteral("seller-secret"),
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        // Asks the provider itself rather than the picker, so the test shows that the price is
        // kept out of the data and not merely hidden in the grid.
        const auto rows = OpenProvider(own(), QStringLiteral("pRetOutPartyByKA"),
                                       {{QStringLiteral("kaid"), Buyer},
                                        {QStringLiteral("fromdate"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                                        {QStringLiteral("todate"), QDateTime(QDate(2024, 12, 31), QTime(0, 0))}});
        ASSERT_EQ(rows->recordCount(), 3);
        // Nuts came at 2, bolts at 3.
        for (rows->first(); !rows->eof(); rows->next()) {
            const TField *price = rows->fieldByName(u"pricein");
            // The column exists for both users and is null for the one without the right; a price
            // of 0 would not pass.
            ASSERT_EQ(price->isNull(), !c.seesPrices);
            if (c.seesPrices)
                EXPECT_EQ(price->asFloat(), rows->fieldByName(u"posid")->asInteger() == BoltBatch ? 3 : 2);
        }
    }
}

// Every figure of every row is what the stored sale, batch and names hold,
// read straight from the tables, the amount less what the stored returns name,
// also once part of a sale came back and a sold position carries serial
// numbers (the first one stored is shown).
TEST_F(ShippedGoodsPicker, ListsEveryFigureAsTheStoredShipmentsHoldItAfterPartialReturns)
{
    // Set up before the first insert, so the rows are removed even when a failed ASSERT leaves the
    // test early.
    const auto cleaned = qScopeGuard([this] {
        dropReturns({8});
        adminExecute(own(), QStringLiteral("delete from serials where sid in (9001, 9002)"));
    });
    storeReturn(8, 801, Bolt, ShippedBolts.pos, 1);
    // The higher sid is stored first on purpose of the check: taking the first row inserted would
    // give SN-B, while the lowest sid gives the expected SN-A.
    adminExecute(own(), QStringLiteral("insert into serials (sid, posid, serialno) values (9002, %1, 'SN-B')").arg(SoldNuts));
    adminExecute(own(), QStringLiteral("insert into serials (sid, posid, serialno) values (9001, %1, 'SN-A')").arg(SoldNuts));
    auto raw = ProviderDataSet(own(), QStringLiteral("pSQL"));
    // Works out the expected rows from the tables alone. Each stock movement of a posted sale is
    // one row, so a sale issued from two batches gives two. Returned amounts are matched on sale
    // and batch both: 3 bolts less 1 leave 2, and 2 nuts of the later batch less 1 leave 1. A
    // position without currency or rate takes the waybill's, and a missing rate counts as 1. The
    // order must equal the picker's, as rows are compared pairwise.
    raw->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(QStringLiteral(R"(
        select 1 as matimg, m.matid, m.name as matname,
               t.amount - coalesce((select sum(rd.amount) from retrel r join waybilldet rd on rd.posid = r.posid
                                    where r.outposid = d.posid and r.pposid = t.posid), 0) as amount,
               ms.shortname as msrname, d.wid as widout,
               wh.name as whnameout, w.num as docnumout, w.ondate as ondateout, d.price as priceout,
               coalesce(d.currid, w.currid) as currid, co.shortname as currnameout,
               coalesce(d.onvalue, w.onvalue, 1) as rateout, d.nds as ndsout, d.discount as discountout,
               d.posid as sourceid, t.posid as posid, bw.num as docnumin, bw.ondate as ondatein, b.price as pricein,
               coalesce(b.currid, bw.currid) as curridin, ci.shortname as curnamein,
               coalesce(b.onvalue, bw.onvalue, 1) as ratein, b.nds as ndsin, w.wtype as wtypeout,
               bw.wtype as wtypein, w.wbillid as wbidout, bw.wbillid as wbidin,
               (select s.serialno from serials s where s.posid = d.posid
                  and s.sid = (select min(f.sid) from serials f where f.posid = d.posid)) as sn
        from waybilllist w
        join waybilldet d on d.wbillid = w.wbillid
        join wmatturn t on t.sourceid = d.posid and t.turntype = -1
        join materials m on m.matid = d.matid
        left join measures ms on ms.mid = m.mid
        left join warehouse wh on wh.wid = d.wid
        left join currency co on co.currid = coalesce(d.currid, w.currid)
        join waybilldet b on b.posid = t.posid
        left join waybilllist bw on bw.wbillid = b.wbillid
        left join currency ci on ci.currid = coalesce(b.currid, bw.currid)
        where w.kaid = %1 and w.wtype = -1 and w.checked = 1 and w.deleted = 0
        order by m.name, w.ondate, d.posid, t.posid)").arg(Buyer));
    raw->open();
    openPicker();
    TMemoryDataSet &listed = *picker->mdPartys;
    // Equal counts are required first, because the loop below moves both tables in step and tests
    // the end of one only.
    ASSERT_EQ(listed.recordCount(), raw->recordCount());
    listed.first();
    for (raw->first(); !raw->eof(); raw->next(), listed.next()) {
        // The fields of the statement lead the comparison, so a column the picker has and the
        // statement lacks goes unchecked; a new column has to be added to the statement as well.
        for (const TField *stored : raw->fields()) {
            SCOPED_TRACE(stored->fieldName().toStdString() + " of row " + std::to_string(raw->recNo()));
            const TField *shown = listed.findField(stored->fieldName());
            ASSERT_NE(shown, nullptr);
            // Compared on its own, because a null read as a number or a text could otherwise pass
            // for 0 or an empty one.
            ASSERT_EQ(shown->isNull(), stored->isNull());
            if (stored->dataType() == TFieldType::String)
                EXPECT_EQ(shown->asString(), stored->asString());
            else if (stored->dataType() == TFieldType::DateTime)
                EXPECT_EQ(shown->asDateTime(), stored->asDateTime());
            else if (!stored->isNull())
                EXPECT_DOUBLE_EQ(shown->asFloat(), stored->asFloat());
        }
    }
    EXPECT_EQ(listedIn(*picker),
              QList<Listed>({{ShippedBolts.matname, ShippedBolts.pos, 2}, NutsOfFirstBatch, NutsOfLaterBatch}))
        << "1 of the 3 bolts came back";
    QStringList serials;
    for (listed.first(); !listed.eof(); listed.next())
        serials << listed.fieldByName(u"sn")->asString();
    // In list order bolts, nuts, nuts. Both nut rows belong to the same sale position and so show
    // the same serial number, while the bolts have none.
    EXPECT_EQ(serials, QStringList({QString(), QStringLiteral("SN-A"), QStringLiteral("SN-A")}));
}

// A shipment returned in full is gone from the list; the positions of the
// return being edited are not counted, as the user is changing them.
TEST_F(ShippedGoodsPicker, ListsOnlyWhatMayStillComeBackBesidesTheReturnBeingEdited)
{
    const auto cleaned = qScopeGuard([this] { dropReturns({8}); });
    storeReturn(8, 801, Bolt, ShippedBolts.pos, 3);
    // All 2 shipped nuts, since the 1 that return R-7 holds is not counted while R-7 itself is
    // edited.
    const Listed laterNutsBesidesR7{NutsOfLaterBatch.matname, NutsOfLaterBatch.pos, 2};
    // Return 8 takes all 3 bolts. Seen from a new return they are gone; seen from return 8 all 3
    // are back; seen from R-7 they stay gone, but its own nut is free again.
    const struct
    {
        int returnID;
        QList<Listed> listed;
    } cases[] = {
        {0, {NutsOfFirstBatch, NutsOfLaterBatch}},
        {8, {ShippedBolts, NutsOfFirstBatch, NutsOfLaterBatch}},
        {StoredReturn, {NutsOfFirstBatch, laterNutsBesidesR7}},
    };
    for (const auto &c : cases) {
        openPicker(c.returnID);
        EXPECT_EQ(listedIn(*picker), c.listed) << "editing return " << c.returnID;
    }
}

struct FilterCase
{
    const char *name;
    // An invalid date leaves the field as openPicker left it, which is empty.
    QDate from;
    // Null empties the "to" date.
    QDate to;
    // 0 sets no goods filter.
    int goods;
    QList<Listed> expected;
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class PickerFilters : public ShippedGoodsPicker, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(PickerFilters, NarrowTheShipmentsAsTheUserSetsThem)
{
    const FilterCase &c = GetParam();
    openPicker();
    // Typed in every case, also to empty it, because the picker was opened with a date. The "from"
    // date needs typing only when a case has one.
    typeDate(picker->edToDate, c.to);
    if (c.from.isValid())
        typeDate(picker->edFromDate, c.from);
    if (c.goods != 0)
        picker->WMRefresh(c.goods, TfrmKAOutParty::rcGoods);
    EXPECT_EQ(listedIn(*picker), c.expected);
    // The notice about an empty list shows exactly when no row is left.
    EXPECT_EQ(picker->findChild<QLabel *>(QStringLiteral("lEmpty"))->isVisible(), c.expected.isEmpty());
}

// The nuts left on 5 March at 10:00 and the bolts on 10 March or later. A "to" date of 5 March
// still lists the nuts, so it reaches past midnight of that day, and 4 March lists nothing. The
// names become parts of the test names, so they must be unique and hold letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerFilters,
    ::testing::Values(
        FilterCase{"BothDatesEmptyListEverything", {}, {}, 0, {ShippedBolts, NutsOfFirstBatch, NutsOfLaterBatch}},
        FilterCase{"TheFromDateLeavesEarlierShipmentsOut", QDate(2024, 3, 10), {}, 0, {ShippedBolts}},
        FilterCase{"TheToDateCoversItsWholeDay", {}, QDate(2024, 3, 5), 0, {NutsOfFirstBatch, NutsOfLaterBatch}},
        FilterCase{"APeriodBeforeEveryShipmentListsNothing", {}, QDate(2024, 3, 4), 0, {}},
        FilterCase{"TheGoodsFilterKeepsItsGoods", {}, QDate(2024, 3, 31), Nut, {NutsOfFirstBatch, NutsOfLaterBatch}},
        FilterCase{"GoodsAndPeriodTogether", QDate(2024, 3, 10), QDate(2024, 3, 31), Nut, {}}),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST_F(ShippedGoodsPicker, TheGoodsFilterListsShippedGoodsAndAllGoodsFirst)
{
    openPicker();
    picker->lcbMaterial->showPopup();
    QStringList items;
    for (int i = 0; i < picker->lcbMaterial->count(); ++i)
        items << picker->lcbMaterial->itemText(i);
    EXPECT_EQ(items, QStringList({QStringLiteral("All"), QStringLiteral("Bolt"), QStringLiteral("Nut")}));
    // The popup opens on "All", so one step down reaches "Bolt".
    QTest::keyClick(picker->lcbMaterial->view(), Qt::Key_Down);
    QTest::keyClick(picker->lcbMaterial->view(), Qt::Key_Return);
    EXPECT_EQ(listedIn(*picker), QList<Listed>({ShippedBolts}));
}

struct ChoiceCase
{
    const char *name;
    // Makes the choice on the row already focused; the test itself does the focusing and the
    // checking.
    std::function<void(TfrmKAOutParty &)> choose;
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class PickerChoice : public ShippedGoodsPicker, public ::testing::WithParamInterface<ChoiceCase>
{
};

TEST_P(PickerChoice, AnswersTheFocusedShipmentOnceAndCloses)
{
    openPicker();
    QSignalSpy answers(picker.get(), &TfrmKAOutParty::ShipmentChosen);
    // Takes the last of the three rows, so a picker that answered its first row regardless of the
    // focus would fail.
    ASSERT_NO_FATAL_FAILURE(focusRow(*picker, NutsOfLaterBatch.pos));
    GetParam().choose(*picker);
    // Exactly one answer, which matters most for the double click, as it reaches the grid as a
    // click followed by a double click.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0).at(0).value<TPos>(), NutsOfLaterBatch.pos);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->result(), int(mrOk));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PickerChoice,
    ::testing::Values(ChoiceCase{"Enter", [](TfrmKAOutParty &p) { QTest::keyClick(p.grdMain, Qt::Key_Return); }},
                      ChoiceCase{"DoubleClick",
                                 [](TfrmKAOutParty &p) {
                                     const QModelIndex cell = p.grdMain->currentIndex().siblingAtColumn(
                                         p.grdMain->sectionOf(QStringLiteral("colMatName")));
                                     // visualRect gives viewport coordinates, so the mouse events
                                     // below go to the viewport and not to the grid.
                                     const QPoint inside = p.grdMain->visualRect(cell).center();
                                     // A real double click begins with an ordinary press and
                                     // release, so those are sent first.
                                     QTest::mouseClick(p.grdMain->viewport(), Qt::LeftButton, {}, inside);
                                     QTest::mouseDClick(p.grdMain->viewport(), Qt::LeftButton, {}, inside);
                                 }},
                      ChoiceCase{"Confirm", [](TfrmKAOutParty &p) { QTest::mouseClick(p.btnOK, Qt::LeftButton); }}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

TEST_F(ShippedGoodsPicker, AnEmptyListAndCancelAnswerNothing)
{
    openPicker();
    QSignalSpy answers(picker.get(), &TfrmKAOutParty::ShipmentChosen);
    // Earlier than the first shipment of 5 March, so the list becomes empty.
    typeDate(picker->edToDate, QDate(2024, 3, 1));
    ASSERT_TRUE(picker->mdPartys->isEmpty());
    QTest::keyClick(picker->grdMain, Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible()) << "Enter on an empty list does nothing";
    // Fills the list again, so that Cancel is tried while there is a focused shipment it could
    // wrongly answer.
    typeDate(picker->edToDate, {});
    ASSERT_FALSE(picker->mdPartys->isEmpty());
    QTest::mouseClick(picker->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(answers.isEmpty());
}

TEST_F(ShippedGoodsPicker, PrintsTheOutgoingWaybillOfTheFocusedRow)
{
    QList<DocumentPrintRequest> printed;
    // Records the requests instead of printing; TearDown removes the recorder, which refers to
    // this test's local list.
    SetDocumentPrinter([&printed](const DocumentPrintRequest &request) { printed.append(request); });
    openPicker();
    ASSERT_NO_FATAL_FAILURE(focusRow(*picker, ShippedBolts.pos));
    picker->aPrintDoc->trigger();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.at(0).repKind, 0) << "an outgoing waybill's printed form";
    // The id of the whole waybill, not of the sold position in the row.
    EXPECT_EQ(printed.at(0).id, BoltSale);
}

TEST_F(ShippedGoodsPicker, KeepsTheFromDateForTheNextTime)
{
    openPicker();
    typeDate(picker->edFromDate, QDate(2024, 3, 3));
    picker->close();
    // Neither given a partner nor shown: the remembered date is there from construction on.
    TfrmKAOutParty next;
    EXPECT_EQ(next.edFromDate->date(), QDate(2024, 3, 3));
    // Checks that an emptied date is remembered too, and leaves no date behind for later tests.
    next.edFromDate->setDate({});
    next.reject();
    EXPECT_FALSE(TfrmKAOutParty().edFromDate->date().isValid()) << "an empty date is kept empty";
}

// ---- the position editor

TEST_F(ReturnPositionEditor, ANewPositionTakesTheShipmentChosenInTheListThatOpensAtOnce)
{
    // Less than the 4 that are available, so a 3 in the amount field can only be the default and
    // not the rest of the shipment.
    Profile().docSettings(13).DefAmount = 3;
    answerPickerWith(NutsOfFirstBatch.pos);
    openEditor(0);
    EXPECT_EQ(pickerRuns, 1);
    EXPECT_EQ(editor->edFindMat->GetID(), Nut);
    EXPECT_EQ(editor->Pos, NutsOfFirstBatch.pos);
    EXPECT_EQ(editor->AvailAmount, 4);
    EXPECT_EQ(editor->edAmount->Value(), 3) << "the default amount of returns from customers";
    EXPECT_EQ(editor->edPrice->Value(), 5);
    // 5 with 20 percent tax included is 5 / 1.2 = 4.16666..., rounded to six decimals. The
    // unrounded value is about 3e-7 away, so the narrow tolerance demands the rounding.
    EXPECT_NEAR(editor->edPriceNoNDS->Value(), 4.166667, 1e-9);
    EXPECT_FALSE(editor->edPrice->isEnabled());
    EXPECT_FALSE(editor->edPriceNoNDS->isEnabled());
    EXPECT_EQ(editor->cbWHouse->currentData().toInt(), 1) << "back to the warehouse the goods left";

    ASSERT_TRUE(confirmEnabled());
    press(editor->btnOK);
    EXPECT_FALSE(editor->isVisible());
    const QList<DocPos> rows = positions();
    ASSERT_EQ(rows.size(), 1);
    // Positions not stored yet carry negative ids, and this is the first of them.
    EXPECT_EQ(rows.at(0).posid, -1);
    EXPECT_EQ(rows.at(0).matid, Nut);
    EXPECT_EQ(rows.at(0).amount, 3);
    EXPECT_EQ(rows.at(0).price, 5);
    EXPECT_EQ(rows.at(0).nds, 20);
    EXPECT_EQ(rows.at(0).currid, Profile().BaseCurrID);
    EXPECT_EQ(rows.at(0).ondate, QDateTime(QDate(2024, 3, 5), QTime(10, 0))) << "the date of the shipment";
    // positions() left the cursor behind the last row.
    doc.mdDet.first();
    EXPECT_EQ(ReturnPositions::shipmentOf(doc.mdDet), NutsOfFirstBatch.pos);
    ASSERT_EQ(written->size(), 1);
    EXPECT_EQ(written->at(0).at(0).toInt(), -1);
}

TEST_F(ReturnPositionEditor, AShipmentOfOtherGoodsSwitchesTheGoodsAndTakesExactlyThatShipment)
{
    // The list is cancelled, so the editor starts without goods or shipment.
    answerPickerWith(std::nullopt);
    openEditor(0);
    editor->WMRefresh(Bolt, TfrmEditPosReturnIn::rcGoods);
    EXPECT_EQ(editor->Pos, ShippedBolts.pos) << "searching the goods takes their first shipment";
    // Replaces the answer before the action opens the list again. The later batch is chosen
    // because the first one is what a plain search for nuts would take.
    answerPickerWith(NutsOfLaterBatch.pos);
    editor->aAddMat->trigger();
    EXPECT_EQ(editor->edFindMat->GetID(), Nut);
    EXPECT_EQ(editor->Pos, NutsOfLaterBatch.pos) << "not the goods' first shipment";
    EXPECT_EQ(editor->AvailAmount, 1) << "2 shipped, 1 in the stored return";
    EXPECT_EQ(editor->stRemain->text(), QLocale().toString(1));
}

TEST_F(ReturnPositionEditor, TheBatchChooserListsTheGoodsShipmentsAndSwitchesToTheOneChosen)
{
    answerPickerWith(NutsOfFirstBatch.pos);
    openEditor(0);
    int listed = 0;
    // Replaces the picker's answerer, since the next dialog is the batch chooser. It counts the
    // rows with a batch id and then picks the later batch.
    SetModalAnswerer([&listed](QDialog &dialog) {
        auto *chooser = qobject_cast<TfrmPartySelect *>(&dialog);
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->SingleChoice);
        TMemoryDataSet &rows = *chooser->mdSN;
        for (int row = 0; row < rows.recordCount(); ++row)
            listed += rows.valueAt(row, rows.fieldByName(u"posid")->index()).toInt() > 0 ? 1 : 0;
        ASSERT_TRUE(rows.locate(QStringLiteral("posid;sourceid"), {LaterNutBatch, SoldNuts}));
        QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
    });
    // Triggering a disabled action does nothing, so the enabling has to catch up with the chosen
    // shipment first.
    editor->ActionListUpdate();
    editor->aPartysSelect->trigger();
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(editor->Pos, NutsOfLaterBatch.pos);
    EXPECT_EQ(editor->AvailAmount, 1);
}

struct LimitCase
{
    const char *name;
    // The return as stored (0: a new one), the rows it holds, and the row edited.
    int wbillid;
    // Position id and amount of each row; all of them give back the later nut batch.
    QList<std::pair<int, double>> rows;
    // The id of the row to edit, 0 for a new position.
    int edited;
    double available;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReturnLimit : public ReturnPositionEditor, public ::testing::WithParamInterface<LimitCase>
{
};

// The later nut batch's sale: 2 shipped, 1 of them in stored return 7.
TEST_P(ReturnLimit, CountsEveryOtherReturnButNotThePositionsOwnStoredAmount)
{
    const LimitCase &c = GetParam();
    for (const auto &[posid, amount] : c.rows)
        addRow(posid, NutsOfLaterBatch.pos, amount);
    // Used by the cases with a new position; a row that exists brings its own shipment.
    answerPickerWith(NutsOfLaterBatch.pos);
    openEditor(c.edited, c.wbillid);
    ASSERT_EQ(editor->Pos, NutsOfLaterBatch.pos);
    EXPECT_EQ(editor->AvailAmount, c.available);
    typeInto(editor->edAmount, c.available);
    EXPECT_TRUE(confirmEnabled()) << "exactly what is left";
    EXPECT_TRUE(editor->lOKReason->text().isEmpty()) << editor->lOKReason->text().toStdString();
    // With 1 left this types 1.0001, the smallest amount that must be refused.
    typeInto(editor->edAmount, c.available + AmountStep);
    EXPECT_FALSE(confirmEnabled()) << "above what is left";
    const QString told = GetLangText(QStringLiteral("Common"), QStringLiteral("OKOffReturn")).arg(QLocale().toString(c.available));
    EXPECT_EQ(editor->lOKReason->text(), told) << "said beside confirm";
    EXPECT_EQ(editor->edAmount->toolTip(), told) << "and at the amount";
}

// Worked from 2 shipped: a new return gets 2 - 1 = 1. Editing R-7's own row leaves that 1 out and
// gets 2; a second row of 0.5 in the same return lowers it to 1.5. A new row beside R-7's stored
// one gets 1, as that row counts as another.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnLimit,
    ::testing::Values(LimitCase{"ANewReturnGetsWhatTheStoredReturnLeft", 0, {}, 0, 1},
                      LimitCase{"TheStoredReturnEditedAgainKeepsItsOwnAmount", StoredReturn, {{ReturnedNut, 1}},
                                ReturnedNut, 2},
                      LimitCase{"AnotherRowOfTheSameReturnTakesItsShare", StoredReturn,
                                {{ReturnedNut, 1}, {-1, 0.5}}, ReturnedNut, 1.5},
                      LimitCase{"ANewRowBesideTheStoredOne", StoredReturn, {{ReturnedNut, 1}}, 0, 1}),
    [](const ::testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

TEST_F(ReturnPositionEditor, ReturnsOfOneSaleComeToWhatWasSoldAndNoMore)
{
    const auto dropped = qScopeGuard([this] { dropReturns({8, 9, 10}); });
    // Opens a new position on the bolts and tells how many may come back. The document's rows are
    // removed first, so that stored returns alone lower the amount.
    const auto offered = [this] {
        answerPickerWith(ShippedBolts.pos);
        doc.mdDet.emptyDataSet();
        openEditor(0);
        return editor->AvailAmount;
    };

    EXPECT_EQ(offered(), 3);
    typeInto(editor->edAmount, 2);
    ASSERT_TRUE(confirmEnabled()) << "part of the sale";
    // The editor writes to the document in memory, so the return is put into the database
    // separately before the next round can count it.
    storeReturn(8, 801, Bolt, ShippedBolts.pos, 2);

    EXPECT_EQ(offered(), 1);
    typeInto(editor->edAmount, 1);
    ASSERT_TRUE(confirmEnabled()) << "the rest";
    storeReturn(9, 901, Bolt, ShippedBolts.pos, 1);

    QList<Listed> listed;
    // Notes what the picker lists and chooses nothing, so the run ends as a cancel and the editor
    // stays without a shipment.
    SetModalAnswerer([&listed](QDialog &dialog) {
        if (const auto *shown = qobject_cast<TfrmKAOutParty *>(&dialog))
            listed = listedIn(*shown);
    });
    doc.mdDet.emptyDataSet();
    openEditor(0);
    ASSERT_FALSE(listed.isEmpty()) << "the nuts may still come back";
    EXPECT_TRUE(std::none_of(listed.begin(), listed.end(), [](const Listed &row) { return row.pos == ShippedBolts.pos; }))
        << "a sale returned in full is no longer offered";
    EXPECT_EQ(editor->AvailAmount, 0);
    EXPECT_TRUE(editor->Pos.isEmpty());
    typeInto(editor->edAmount, 1);
    EXPECT_FALSE(confirmEnabled());
    try {
        // 2 and 1 are back already, so 1 more would make 4 of the 3 sold. The call is expected to
        // throw, and the line after it is reached only if it did not.
        storeReturn(10, 1001, Bolt, ShippedBolts.pos, 1);
        ADD_FAILURE() << "the database took a third return";
    } catch (const std::exception &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("Returns of sale position %1").arg(SoldBolts)))
            << error.what();
    }

    doc.mdDet.emptyDataSet();
    // The row of return 8 as it was stored. Its own 2 are not counted while it is edited, so 3
    // sold less the 1 in return 9 leave 2.
    addRow(801, ShippedBolts.pos, 2);
    answerPickerWith(std::nullopt);
    openEditor(801, 8);
    EXPECT_EQ(editor->AvailAmount, 2) << "the first return edited again: 3 sold, 1 in the second";
}

TEST_F(ReturnPositionEditor, AStoredRowIsEditedInPlaceKeepingItsWarehouseAndSerialNumber)
{
    // A warehouse and a serial number other than addRow's defaults, so the checks below show that
    // the row's own values were read.
    addRow(ReturnedNut, NutsOfLaterBatch.pos, 1, Shop, QStringLiteral("SN-7"));
    answerPickerWith(std::nullopt);
    openEditor(ReturnedNut, StoredReturn);
    EXPECT_EQ(pickerRuns, 0) << "the list opens only for a new position";
    EXPECT_EQ(editor->cbWHouse->currentData().toInt(), Shop);
    EXPECT_EQ(editor->edSN->text(), QStringLiteral("SN-7"));
    // More than the stored 1, and allowed because the row's own amount is free again.
    typeInto(editor->edAmount, 2);
    press(editor->btnOK);
    const QList<DocPos> rows = positions();
    // Still one row: confirming changed the existing position and added none.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).posid, ReturnedNut);
    EXPECT_EQ(rows.at(0).amount, 2);
    EXPECT_EQ(rows.at(0).wid, Shop);
    ASSERT_EQ(written->size(), 1);
    EXPECT_EQ(written->at(0).at(0).toInt(), ReturnedNut);
}

TEST_F(ReturnPositionEditor, ApplyOnANewPositionWritesItAndOpensTheListForTheNext)
{
    answerPickerWith(NutsOfFirstBatch.pos);
    openEditor(0);
    typeInto(editor->edAmount, 1);
    // Set after the first position has its shipment, so that the list opened by Apply is cancelled
    // and the editor stays empty.
    answerPickerWith(std::nullopt);
    // openEditor has already counted one run, so the count starts again for Apply alone.
    pickerRuns = 0;
    press(editor->btnApply);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(pickerRuns, 1) << "the list opened again for the next position";
    EXPECT_EQ(positions().size(), 1);
    EXPECT_EQ(editor->edFindMat->GetID(), 0);
    EXPECT_TRUE(editor->Pos.isEmpty());
    EXPECT_FALSE(confirmEnabled());
}

TEST_F(ReturnPositionEditor, CancelWritesNothing)
{
    answerPickerWith(NutsOfFirstBatch.pos);
    openEditor(0);
    // The position is complete at this point, so nothing but the cancel keeps it from being
    // written.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(positions().isEmpty());
    EXPECT_TRUE(written->isEmpty());
}

} // namespace
