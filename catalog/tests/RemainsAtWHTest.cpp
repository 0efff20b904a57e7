// The stock of one goods item per warehouse, read through a real server by a
// user who sees every warehouse and by one who sees a single one, with the
// server's temporary reservations of this session and of another.

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/dialogs/RemainsAtWH.h"
#include "core/data/dnClientDataSet.h"
#include "kit/grid/dnDBGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the stock-per-warehouse dialog on a server seeded with knownRowsRemainsAtWH(), comparing
// the total, free and reserved amounts of each listed warehouse. A test logs in, places its
// temporary reservations and then calls open(), since the amounts are those at the time the goods
// are set. In the expected rows the free amount equals the total less the reserved one. Choosing a
// warehouse is checked through the RecordSaved signal and the dialog's result.
constexpr int RemainsAtWHNut = 1;
constexpr int RemainsAtWHWasher = 2;
constexpr int RemainsAtWHMainWarehouse = 1;
constexpr int ColdStore = 2;
constexpr int Buyer = 21;
const QString ClerkPassword = QStringLiteral("clerk-secret");

// Nuts: 10 arrived at the main warehouse (batch 101; 4 sold, 1 reserved by an
// unposted sale) and 7 at the cold store (102). Washers: 2 at the main
// warehouse (103). The annex holds nothing. The clerk may work with the cold
// store only.
SeedBuilder knownRowsRemainsAtWH()
{
    constexpr int Supplier = 20;
    constexpr int Clerk = 40;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(RemainsAtWHNut, "Nut");
    seed.goods(RemainsAtWHWasher, "Washer");
    seed.warehouse(ColdStore, "Cold store");
    seed.warehouse(3, "Annex");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, RemainsAtWHNut, 10, 2);
    // The warehouse is overridden here; the positions without this go to the main one.
    seed.position(102, 1, RemainsAtWHNut, 7, 2).with("wid", ColdStore);
    seed.position(103, 1, RemainsAtWHWasher, 2, 1);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-02 10:00", Buyer);
    seed.position(104, 2, RemainsAtWHNut, 4, 5);
    // Takes the 4 sold nuts out of batch 101, which leaves 10 - 4 = 6 in the main warehouse.
    seed.issue(101, 104, 4);
    // Unposted, so its nut is reserved below and not issued: the main warehouse keeps 6 in all
    // with 5 free. This 1 is part of the main warehouse's reserved amount in every test that lists
    // nuts there.
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-03 10:00", Buyer).with("checked", 0);
    seed.position(105, 3, RemainsAtWHNut, 1, 5);
    seed.reserve(101, 105, 1);
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.allowWarehouses(Clerk, {ColdStore});
    return seed;
}

// A warehouse row as the dialog shows it.
struct RemainsAtWHShown
{
    QString name;
    double remain;
    double free;
    double reserved;
    bool operator==(const RemainsAtWHShown &) const = default;
};

// Found by GoogleTest through the argument's namespace and used when a comparison of rows fails.
void PrintTo(const RemainsAtWHShown &s, std::ostream *os)
{
    *os << s.name.toStdString() << ": " << s.remain << " in all, " << s.free << " free, " << s.reserved << " reserved";
}

class RemainsAtWH : public CatalogDialogTest<TfrmRemainsAtWH>
{
protected:
    static void SetUpTestSuite() { startSharedServerWithTwin(knownRowsRemainsAtWH()); }

    // Opens the dialog on goods `matid` as the position dialog does.
    TfrmRemainsAtWH &open(int matid)
    {
        // Ends the life of any dialog opened before, along with references to it.
        dialog = std::make_unique<TfrmRemainsAtWH>();
        dialog->SetParentName(QString());
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        dialog->setid(matid);
        dialog->show();
        return *dialog;
    }

    // Reads the dataset and not the grid, so the amounts are compared as numbers. The cursor is
    // past the last row afterwards, which is why a choice is located after this call.
    QList<RemainsAtWHShown> shownRows()
    {
        TdnClientDataSet &rows = *dialog->cdsWHouse;
        QList<RemainsAtWHShown> shown;
        for (rows.first(); !rows.eof(); rows.next())
            shown.append({rows.fieldByName(u"NAME")->asString(), rows.fieldByName(u"REMAIN")->asFloat(),
                          rows.fieldByName(u"free")->asFloat(), rows.fieldByName(u"reserved")->asFloat()});
        return shown;
    }
    QString cellText(int row, const char *column) const { return cellOf(*dialog->grdWHouse, row, column); }
};

TEST_F(RemainsAtWH, ConfirmTellsTheOpenerTheChosenWarehouse)
{
    logInAsAdmin();
    TfrmRemainsAtWH &shown = open(RemainsAtWHNut);
    EXPECT_EQ(shownRows(), (QList<RemainsAtWHShown>{{"Main warehouse", 6, 5, 1}, {"Cold store", 7, 7, 0}}))
        << "by name, descending; the annex holds no nuts";
    EXPECT_TRUE(shown.grdWHouse->isVisible());
    EXPECT_FALSE(shown.panNoMatAtWH->isVisible());
    EXPECT_EQ(shown.btnOK->text(), u"Select");

    QList<std::pair<int, int>> answers;
    QObject::connect(&shown, &TBaseDlg::RecordSaved, [&answers](int id, int code) { answers.append({id, code}); });
    // Confirm answers with the current record, so the second row is made current to tell it from a
    // default choice.
    ASSERT_TRUE(shown.cdsWHouse->locate(QStringLiteral("WID"), {ColdStore}));
    QTest::mouseClick(shown.btnOK, Qt::LeftButton);
    EXPECT_EQ(answers, (QList<std::pair<int, int>>{{ColdStore, TfrmRemainsAtWH::WarehouseChosen}}));
    EXPECT_EQ(shown.result(), int(mrOk));
}

TEST_F(RemainsAtWH, CountsTheTemporaryReservationsOfThisClientPerWarehouse)
{
    logInAsAdmin();
    // Visible to others, so it counts here: the cold store has 7 - 2 = 5 free.
    reserve(*other, 102, RemainsAtWHNut, ColdStore, true, 2);
    reserve(*other, 101, RemainsAtWHNut, RemainsAtWHMainWarehouse, false, 3);
    // Adds to the 1 nut of the unposted sale, giving 2.5 reserved and 6 - 2.5 = 3.5 free in the
    // main warehouse. The other session's invisible 3 would have made it 5.5.
    reserve(own(), 101, RemainsAtWHNut, RemainsAtWHMainWarehouse, false, 1.5);
    reserve(*other, 103, RemainsAtWHWasher, RemainsAtWHMainWarehouse, true, 1);
    open(RemainsAtWHNut);
    EXPECT_EQ(shownRows(), (QList<RemainsAtWHShown>{{"Main warehouse", 6, 3.5, 2.5}, {"Cold store", 7, 5, 2}}))
        << "another session's visible one and this session's invisible one count; another's invisible one "
           "and one of other goods do not";
}

TEST_F(RemainsAtWH, TheSameBatchesReservedOnAnotherDatabaseDoNotCount)
{
    logInAsAdmin();
    const auto twin = twinSession();
    // Counted by mistake, the twin's reservations would raise the main warehouse to 4 reserved and
    // the cold store to 3. Expected is 1 in each: the unposted sale and the other session's single
    // nut.
    reserve(*twin, 101, RemainsAtWHNut, RemainsAtWHMainWarehouse, true, 3);
    reserve(*twin, 102, RemainsAtWHNut, ColdStore, true, 2);
    reserve(*other, 102, RemainsAtWHNut, ColdStore, true, 1);
    open(RemainsAtWHNut);
    EXPECT_EQ(shownRows(), (QList<RemainsAtWHShown>{{"Main warehouse", 6, 5, 1}, {"Cold store", 7, 6, 1}}));
}

TEST_F(RemainsAtWH, ReservationsBeyondTheStockLeaveANegativeFreeAmount)
{
    logInAsAdmin();
    // Takes both washers while they are still in stock; the sale has to come after this to push
    // the reservation past the stock.
    reserve(*other, 103, RemainsAtWHWasher, RemainsAtWHMainWarehouse, true, 2);
    // A washer sold after both were reserved: the reservation now reaches beyond the stock.
    SeedBuilder sale;
    // Waybill 4 and position 106 continue the numbering of the seeded rows, so they do not collide
    // with them.
    sale.waybill(4, SeedBuilder::Outgoing, "2024-03-04 10:00", Buyer);
    sale.position(106, 4, RemainsAtWHWasher, 1, 1);
    sale.issue(103, 106, 1);
    // Runs the sale on the live database. One washer is left with 2 still reserved, so the free
    // amount is 1 - 2 = -1 and is not cut off at zero.
    ASSERT_EQ(other->callServer(ServerMethods::sql_Script, {sale.script()}).toString(), QString());
    open(RemainsAtWHWasher);
    EXPECT_EQ(shownRows(), (QList<RemainsAtWHShown>{{"Main warehouse", 1, -1, 2}}));
    EXPECT_EQ(cellText(0, "colFree"), QLocale().toString(-1));
}

TEST_F(RemainsAtWH, AUserSeesOnlyTheWarehousesTheServerAllowsHim)
{
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    open(RemainsAtWHNut);
    // The 6 nuts of the main warehouse are missing as a whole row, not shown as zero.
    EXPECT_EQ(shownRows(), (QList<RemainsAtWHShown>{{"Cold store", 7, 7, 0}}));

    // Replaces the nuts' dialog, so shownRows() now reads the washers' one.
    TfrmRemainsAtWH &nothing = open(RemainsAtWHWasher);
    EXPECT_TRUE(shownRows().isEmpty()) << "washers lie only in the main warehouse";
    EXPECT_TRUE(nothing.panNoMatAtWH->isVisible());
    EXPECT_FALSE(nothing.grdWHouse->isVisible());
    EXPECT_FALSE(nothing.btnOK->isEnabled());
    // Clicks in spite of the disabled button to prove that no empty choice can be confirmed.
    QTest::mouseClick(nothing.btnOK, Qt::LeftButton);
    EXPECT_TRUE(nothing.isVisible()) << "nothing to choose: the dialog stays open";
}

} // namespace
