// The movements of one goods item read through a real server: which rows the
// filters keep, how the totals count them (from the data, also where a price
// is withheld), the stock after each row, the jump to a journal, the print
// and the opening by class name.

#include "catalog/history/tests/HistoryDialogFixture.h"

#include "catalog/history/MatMove.h"
#include "common/LangText.h"
#include "core/data/dnClientDataSet.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtPeriod.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "platform/data/TDataSource.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int MainWarehouse = 1;
constexpr int ColdStore = 2;
constexpr int Supplier = 20;
constexpr int Buyer = 21;
const QString ClerkPassword = QStringLiteral("clerk-secret");

// Nuts: an opening balance of 5 at 1.50 in the main warehouse (15 Jan), a
// purchase of 10 at 2 there and 7 at 3 in the cold store (1 Mar), a sale of 4
// at 5 from the main warehouse (5 Mar), a movement of 3 from the main
// warehouse to the cold store (10 Mar) and a write-off of 1 at 2 in the cold
// store (12 Mar); the buyer returned 2 of the 4 he bought to the main
// warehouse (20 Mar). Bolts never moved. The clerk may see both warehouses but
// not prices; the storekeeper only the cold store.
SeedBuilder knownRows()
{
    constexpr int Clerk = 40;
    constexpr int Storekeeper = 41;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.warehouse(ColdStore, "Cold store");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(5, SeedBuilder::OpeningBalance, "2024-01-15 09:00").with("num", "OB-5");
    seed.position(107, 5, Nut, 5, 1.5);
    seed.arrive(5);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier).with("num", "IN-1");
    seed.position(101, 1, Nut, 10, 2);
    seed.position(102, 1, Nut, 7, 3).with("wid", ColdStore);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-05 10:00", Buyer).with("num", "OUT-2");
    seed.position(104, 2, Nut, 4, 5);
    seed.issue(101, 104, 4);
    seed.waybill(3, SeedBuilder::Movement, "2024-03-10 10:00").with("num", "MV-3");
    seed.movementWarehouses(3, MainWarehouse, ColdStore);
    seed.position(105, 3, Nut, 3, 2);
    seed.move(101, 105, 3, 3);
    seed.waybill(4, -5, "2024-03-12 10:00").with("num", "WO-4");
    seed.position(106, 4, Nut, 1, 2).with("wid", ColdStore);
    seed.issue(102, 106, 1);
    seed.waybill(6, SeedBuilder::CustomerReturn, "2024-03-20 10:00", Buyer).with("num", "RET-6");
    seed.position(301, 6, Nut, 2, 5);
    seed.position(302, 6, Nut, 2, 5);
    seed.arriveReturned(6, {{.posid = 301, .dposid = 302, .outposid = 104, .batch = 101}});
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.allowWarehouses(Clerk, {MainWarehouse, ColdStore});
    seed.user(Storekeeper, QStringLiteral("storekeeper"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.allowWarehouses(Storekeeper, {ColdStore});
    return seed;
}

// A row as the list holds it.
struct Moved
{
    QString num;
    double amount;
    double remain;
    bool operator==(const Moved &) const = default;
};

void PrintTo(const Moved &m, std::ostream *os)
{
    *os << m.num.toStdString() << ": " << m.amount << ", then " << m.remain;
}

class MatMove : public HistoryDialogTest<TfrmMatMove>
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRows()); }

    QList<Moved> shownRows()
    {
        TdnClientDataSet &rows = *dialog->cdsView;
        QList<Moved> shown;
        for (rows.first(); !rows.eof(); rows.next())
            shown.append({rows.fieldByName(u"NUM")->asString(), rows.fieldByName(u"AMOUNT")->asFloat(),
                          rows.fieldByName(u"REMAIN")->asFloat()});
        return shown;
    }
    QString cellText(int row, const char *column) const { return cellOf(*dialog->grdMain, row, column); }
    // amountIn, sumIn, amountOut, sumOut, remain as the footer shows them.
    QStringList footer()
    {
        return {dialog->stAmountIn->text(), dialog->stSumIn->text(), dialog->stAmountOut->text(),
                dialog->stSumOut->text(), dialog->stRemain->text()};
    }
    void chooseKind(int wtype)
    {
        dialog->cbDocType->setCurrentIndex(dialog->cbDocType->findData(wtype));
    }
};

TEST_F(MatMove, ListsEveryMovementWithTheStockAfterIt)
{
    logInAsAdmin();
    TfrmMatMove &shown = open(Nut);
    EXPECT_EQ(shownRows(), (QList<Moved>{{"OB-5", 5, 5}, {"IN-1", 10, 15}, {"IN-1", 7, 22}, {"OUT-2", 4, 18},
                                         {"MV-3", 3, 18}, {"WO-4", 1, 17}, {"RET-6", 2, 19}}))
        << "over every warehouse a movement leaves the stock as it was; a return shows once, as its arrival";
    EXPECT_TRUE(shown.windowTitle().startsWith(u"Goods movement:  Nut (pc)")) << shown.windowTitle().toStdString();
    EXPECT_EQ(cellText(4, "colWHouse"), u"Main warehouse -> Cold store");
    EXPECT_EQ(cellText(0, "colType"), u"Opening balance");
    const QAbstractItemModel &cells = *shown.grdMain->model();
    EXPECT_EQ(cells.index(0, shown.grdMain->sectionOf(QStringLiteral("colType"))).data(Qt::ForegroundRole).value<QColor>(),
              QColor(0x80, 0, 0));
    EXPECT_EQ(cells.index(0, shown.grdMain->sectionOf(QStringLiteral("colRemain"))).data(Qt::BackgroundRole).value<QColor>(),
              QColor(0xE2, 0xF9, 0xFC));
    EXPECT_EQ(footer(), (QStringList{"24 pc", "58.50 UAH", "5 pc", "22.00 UAH", "19 pc"}))
        << "the movement counts in neither total";
}

TEST_F(MatMove, OneWarehouseCountsAMovementOutOfItOrIntoIt)
{
    logInAsAdmin();
    struct Case
    {
        int wid;
        QList<Moved> rows;
        QStringList footer;
    };
    const Case cases[] = {
        {MainWarehouse,
         {{"OB-5", 5, 5}, {"IN-1", 10, 15}, {"OUT-2", 4, 11}, {"MV-3", 3, 8}, {"RET-6", 2, 10}},
         {"17 pc", "37.50 UAH", "7 pc", "26.00 UAH", "10 pc"}},
        {ColdStore, {{"IN-1", 7, 7}, {"MV-3", 3, 10}, {"WO-4", 1, 9}}, {"10 pc", "27.00 UAH", "1 pc", "2.00 UAH", "9 pc"}},
    };
    for (const Case &c : cases) {
        TfrmMatMove &shown = open(Nut, c.wid);
        EXPECT_EQ(shownRows(), c.rows) << "warehouse " << c.wid;
        EXPECT_EQ(footer(), c.footer) << "warehouse " << c.wid;
        EXPECT_TRUE(shown.windowTitle().contains(u"Warehouse:  ")) << shown.windowTitle().toStdString();
    }
}

TEST_F(MatMove, TheKindBoxFiltersTheRowsAndGreysThePairItExcludes)
{
    logInAsAdmin();
    TfrmMatMove &shown = open(Nut);
    chooseKind(dkWriteOff);
    EXPECT_EQ(shownRows(), (QList<Moved>{{"WO-4", 1, 17}}));
    EXPECT_FALSE(shown.lAmountIn->isEnabled());
    EXPECT_FALSE(shown.lSumIn->isEnabled());
    EXPECT_TRUE(shown.lAmountOut->isEnabled());
    EXPECT_EQ(footer(), (QStringList{"", "", "1 pc", "2.00 UAH", "-1 pc"}));

    chooseKind(dkWaybillIn);
    EXPECT_EQ(footer(), (QStringList{"17 pc", "41.00 UAH", "", "", "17 pc"}));
    EXPECT_FALSE(shown.lAmountOut->isEnabled());

    shown.cbDocType->setCurrentIndex(0);
    EXPECT_EQ(shownRows().size(), 7);
    EXPECT_TRUE(shown.lAmountIn->isEnabled());
    EXPECT_TRUE(shown.lAmountOut->isEnabled());
}

TEST_F(MatMove, ThePartnerAndThePeriodNarrowTheRowsButNotTheStockBeforeThem)
{
    logInAsAdmin();
    TfrmMatMove &shown = open(Nut);
    shown.WMRefresh(Buyer, 5);
    EXPECT_EQ(shown.lcbKAgent->KeyValue(), Buyer);
    EXPECT_EQ(shownRows(), (QList<Moved>{{"OUT-2", 4, 18}, {"RET-6", 2, 19}}));
    shown.cdsView->first();
    EXPECT_EQ(shown.stKAgentRow->text(), u"Buyer");
    EXPECT_EQ(shown.lKAgentRow->text(), u"Customer:");

    shown.lcbKAgent->SetKeyValue(0);
    shown.prdMain->SetFromDate(QDateTime(QDate(2024, 3, 1), QTime()));
    shown.prdMain->SetToDate(QDateTime(QDate(2024, 3, 5), QTime()));
    EXPECT_EQ(shownRows(), (QList<Moved>{{"IN-1", 10, 15}, {"IN-1", 7, 22}, {"OUT-2", 4, 18}}))
        << "the opening balance before the period still counts in the stock; the sale at 10:00 on the last day is in";
    shown.cdsView->first();
    EXPECT_EQ(shown.lKAgentRow->text(), u"Supplier:") << "the focused row is a purchase";
    EXPECT_EQ(shown.stKAgentRow->text(), u"Supplier");
}

TEST_F(MatMove, AUserWithoutThePriceRightStillHasTheIncomingAmount)
{
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    TfrmMatMove &shown = open(Nut);
    EXPECT_TRUE(shown.cdsView->lookup(QStringLiteral("POSID"), {101}, QStringLiteral("PRICE")).isNull())
        << "the server withholds purchase prices";
    const QString na = GetLangText(QStringLiteral("Common"), QStringLiteral("NA"));
    EXPECT_EQ(cellText(1, "colPrice"), na);
    EXPECT_EQ(cellText(3, "colPrice"), u"5.00") << "a sale's price is shown";
    EXPECT_EQ(footer(), (QStringList{"24 pc", na, "5 pc", "22.00 UAH", "19 pc"}));
    EXPECT_FALSE(shown.aPrintMain->isEnabled());
    shown.aPrintMain->trigger();
    EXPECT_TRUE(printedTexts.isEmpty());
    shown.cdsView->first();
    shown.aPrintDoc->trigger();
    shown.cdsView->next();
    shown.aPrintDoc->trigger();
    EXPECT_EQ(printedDocuments, (QList<std::pair<int, int>>{{6, 5}})) << "the purchase does not print";
}

TEST_F(MatMove, WithoutADocumentPrinterPrintingADocumentIsOffAndSaysWhy)
{
    SetDocumentPrinter(nullptr);
    logInAsAdmin();
    TfrmMatMove &shown = open(Nut);
    ASSERT_FALSE(shown.cdsView->isEmpty());
    EXPECT_FALSE(shown.aPrintDoc->isEnabled());
    EXPECT_EQ(shown.aPrintDoc->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("NoDocPrinter")));
}

TEST_F(MatMove, AUserSeesOnlyTheMovementsAtTheWarehousesTheServerAllowsHim)
{
    logInAs(QStringLiteral("storekeeper"), ClerkPassword);
    open(Nut);
    EXPECT_EQ(shownRows(), (QList<Moved>{{"IN-1", 7, 7}, {"MV-3", 3, 10}, {"WO-4", 1, 9}}))
        << "the movement shows as the arrival at the cold store, the stock is the cold store's";
}

TEST_F(MatMove, UnknownGoodsLoadNothingAndGoodsNeverMovedAnEmptyList)
{
    logInAsAdmin();
    TfrmMatMove &unknown = open(999);
    EXPECT_FALSE(unknown.cdsView->isActive());
    EXPECT_FALSE(unknown.aLocate->isEnabled());
    TfrmMatMove &bolts = open(Bolt);
    EXPECT_TRUE(bolts.cdsView->isActive());
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_EQ(footer(), (QStringList{"0 pc", "0.00 UAH", "0 pc", "0.00 UAH", "0 pc"}));
}

TEST_F(MatMove, JumpingToAWriteOffAsksForItsJournalAndCloses)
{
    logInAsAdmin();
    TfrmMatMove &shown = open(Nut);
    ASSERT_TRUE(shown.cdsView->locate(QStringLiteral("NUM"), {QStringLiteral("WO-4")}));
    const int docid = shown.cdsView->fieldByName(u"DOCID")->asInteger();
    ASSERT_GT(docid, 0);
    QSignalSpy asked(&shown, &TfrmMatMove::LocateRequest);
    shown.aLocate->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], (QVariantList{quint8(5), QStringLiteral("TfmWriteOff"), docid, 0}));
    EXPECT_FALSE(shown.isVisible());
    EXPECT_TRUE(shell.locations.isEmpty()) << "the main window jumps once the dialog is gone";
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.locations, (QList<ScriptedShell::Location>{{5, QStringLiteral("TfmWriteOff"), docid, 0}}));
}

TEST_F(MatMove, PrintsTheListWithItsTotalsThroughTheShippedTemplate)
{
    logInAsAdmin();
    TfrmMatMove &shown = open(Nut, MainWarehouse);
    ASSERT_TRUE(shown.cdsView->locate(QStringLiteral("NUM"), {QStringLiteral("OUT-2")}));
    shown.aPrintMain->trigger();
    const QString text = printed();
    const QString period = QStringLiteral("Period: %1 – 31.03.2024").arg(shown.prdMain->FromDate.toString("dd.MM.yyyy"));
    EXPECT_TRUE(text.contains(period)) << period.toStdString();
    for (const char *expected : {"Movement of goods: Nut (pc)", "Warehouse: Main warehouse", "Supplier", "Buyer", "OUT-2", "Main warehouse -> Cold store",
                                 "Return from customer", "Incoming: 17 pc   sum 37.50 UAH",
                                 "Outgoing: 7 pc   sum 26.00 UAH"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in\n" << text.toStdString();
    EXPECT_EQ(shown.cdsView->fieldByName(u"NUM")->asString(), u"OUT-2") << "the focused row comes back";
}

TEST_F(MatMove, OtherWindowsOpenBothDialogsByClassName)
{
    logInAsAdmin();
    for (const char *className : {"TfrmMatMove", "TfrmMatRsv"}) {
        QStringList seen;
        ModalAnswererScope answer([&seen](QDialog &shownDialog) {
            auto &opened = dynamic_cast<HistoryDialog &>(shownDialog);
            seen << QString::fromLatin1(opened.metaObject()->className()) << opened.ParentName
                 << QString::number(opened.ID) << QString::number(opened.FilterWID) << opened.windowTitle();
        });
        ShowGoodsViewByClass(QString::fromLatin1(className), Nut, ColdStore, QDateTime(QDate(2024, 3, 31), QTime()));
        ASSERT_EQ(seen.size(), 5) << className;
        EXPECT_EQ(seen.mid(0, 4), (QStringList{QString::fromLatin1(className), "fmWMat", "1", "2"}));
        EXPECT_TRUE(seen[4].contains(u"Nut (pc)") && seen[4].endsWith(u"Warehouse:  Cold store"))
            << seen[4].toStdString();
    }
}

} // namespace
