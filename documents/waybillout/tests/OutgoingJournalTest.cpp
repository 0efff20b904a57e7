// What the outgoing waybills journal adds to its base: a column of rate and
// of sum per extra tax, warranty state, the number's sort key, the seller
// enterprise and power of attorney, finds by serial number and warranty card,
// and deleting a waybill that shipped an invoice or an order.

#include "documents/journal/tests/JournalFixture.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "core/session/DocumentPrint.h"
#include "documents/rules/WarrantyWords.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>

namespace journal {
namespace {

enum : int {
    Levy = 1,
    Eco = 2,
    SecondFirm = 31,
    FarWarehouse = 2,
    Arrival = 1,
    SerialBatch = 101,
    BoltBatch = 102,
    // Outgoing waybills of March 2024, numbered "9", "10" and "100": 21 posted
    // with two extra taxes, a warranty card and goods from the batch of serial
    // "SN-ABC-1"; 22 with a serial number of its own; 23 shipping a line of
    // invoice 24; 25 shipping a line of customer order 26.
    Taxed21 = 21,
    OwnSerial22 = 22,
    ShipsInvoice23 = 23,
    Invoice24 = 24,
    ShipsOrder25 = 25,
    Order26 = 26,
    InvoiceLine = 2401,
    OrderLine = 2601,
};

// Fills the server for the whole suite. The tests depend on exact figures here: a further outgoing
// waybill in March 2024 would change the list the number sort expects, and another serial number
// containing "sn-abc" would change the finds.
SeedBuilder outgoingSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.goods(Bolt, QStringLiteral("Bolt"));
    seed.tax(Levy, QStringLiteral("Levy"), 20);
    seed.tax(Eco, QStringLiteral("Eco"), 5);
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Acme, QStringLiteral("Acme"));
    seed.customer(Zenith, QStringLiteral("Zenith"));
    // The default enterprise. Waybill 23 names no enterprise, and its cell must stay empty rather
    // than show this one.
    seed.ownEnterprise(OwnFirm, QStringLiteral("Own Firm")).with("def", 1);
    seed.ownEnterprise(SecondFirm, QStringLiteral("Second Firm"));
    seed.warehouse(FarWarehouse, QStringLiteral("Far"));
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmWaybillOut"), SeedBuilder::View);
    // The clerk may view the journal but is open only to the Far warehouse, while the goods lie in
    // the main one. A find that comes back empty for the clerk is therefore down to the warehouse
    // and not to a missing right to the form.
    seed.allowWarehouses(Clerk, {FarWarehouse});

    seed.waybill(Arrival, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Supplier);
    seed.position(SerialBatch, Arrival, Nut, 100, 2);
    seed.position(BoltBatch, Arrival, Bolt, 50, 3);
    seed.arrive(Arrival);
    // This number belongs to the arrival's position, not to a sold one, so a waybill can be found
    // by it only through the stock it took or reserved from that batch.
    seed.row(QStringLiteral("serials")).with({{"sid", 1}, {"posid", SerialBatch}, {"serialno", "SN-ABC-1"}});

    seed.waybill(Taxed21, SeedBuilder::Outgoing, QStringLiteral("2024-03-05 10:00"), Acme)
        .with({{"num", "9"}, {"summall", 290}, {"entid", OwnFirm}, {"attnum", "A-5"},
               {"attdate", "2024-03-04"}, {"received", "Ivanov"}});
    // Two nuts at 120 with 20% VAT inside the price: 240 in all, 200 net and 40 VAT. The taxes
    // below are counted on the net 200, Levy 40 and Eco 10, which gives the 290 put in `summall`.
    // The discount of 10 does not lower these sums; the price is already the one sold at.
    seed.position(2101, Taxed21, Nut, 2, 120).with({{"nds", 20}, {"discount", 10}});
    // A posted waybill issues its goods, while the unposted ones below only reserve them. The
    // `rsv` field of the positions is checked against this difference.
    seed.issue(SerialBatch, 2101, 2);
    seed.row(QStringLiteral("waybilldettaxes")).with({{"posid", 2101}, {"taxid", Levy}, {"onvalue", 20}});
    seed.row(QStringLiteral("waybilldettaxes")).with({{"posid", 2101}, {"taxid", Eco}, {"onvalue", 5}});
    seed.row(QStringLiteral("waybilldetap"))
        .with({{"posid", 2101}, {"warrantyperiod", 12}, {"warrantyperiodtype", 1}});
    seed.row(QStringLiteral("warrantydocs")).with({{"wdocid", 1}, {"wbillid", Taxed21}, {"num", "wc-77"}});

    seed.waybill(OwnSerial22, SeedBuilder::Outgoing, QStringLiteral("2024-03-06 10:00"), Zenith)
        .with({{"num", "10"}, {"checked", 0}, {"summall", 30}, {"entid", SecondFirm}});
    // No tax rows and zero VAT, so the sum is plainly 3 * 10 = 30 and the tax columns have nothing
    // to show.
    seed.position(2201, OwnSerial22, Bolt, 3, 10).with("nds", 0);
    seed.reserve(BoltBatch, 2201, 3);
    // Here the serial number hangs on the sold position itself, the other way a find can reach a
    // waybill.
    seed.row(QStringLiteral("serials")).with({{"sid", 2}, {"posid", 2201}, {"serialno", "sn-abc-2"}});
    seed.row(QStringLiteral("waybilldetap"))
        .with({{"posid", 2201}, {"warrantyperiod", 1}, {"warrantyperiodtype", 2}});

    seed.waybill(Invoice24, SeedBuilder::Invoice, QStringLiteral("2024-03-07 10:00"), Acme).with("checked", 1);
    seed.position(InvoiceLine, Invoice24, Nut, 5, 50);
    // The invoice line asks for 5 nuts but holds only 2, because the waybill below has taken over
    // the other 3. Deleting that waybill must bring the line back to 5.
    seed.reserve(SerialBatch, InvoiceLine, 2);
    seed.waybill(ShipsInvoice23, SeedBuilder::Outgoing, QStringLiteral("2024-03-08 10:00"), Acme)
        .with({{"num", "100"}, {"checked", 0}, {"summall", 150}});
    seed.position(2301, ShipsInvoice23, Nut, 3, 50);
    seed.reserve(SerialBatch, 2301, 3);
    // Two ties are needed: this row joins the shipped position to the invoice line it came from,
    // and the link below joins the two documents.
    seed.row(QStringLiteral("accoutposrel")).with({{"posid", 2301}, {"accposid", InvoiceLine}});
    seed.link(SeedDocument::waybill(ShipsInvoice23), SeedDocument::waybill(Invoice24));

    // Status 2 is the order's state while waybill 25 ships it; deleting that waybill is expected
    // to turn it to 0. The order line has no reservation of its own, as all 4 bolts are held by
    // the waybill.
    seed.waybill(Order26, SeedBuilder::CustomerOrder, QStringLiteral("2024-03-09 10:00"), Zenith).with("checked", 2);
    seed.position(OrderLine, Order26, Bolt, 4, 10);
    seed.waybill(ShipsOrder25, SeedBuilder::Outgoing, QStringLiteral("2024-03-10 10:00"), Zenith)
        .with({{"num", "25"}, {"checked", 0}, {"summall", 40}});
    seed.position(2501, ShipsOrder25, Bolt, 4, 10);
    seed.reserve(BoltBatch, 2501, 4);
    seed.row(QStringLiteral("accoutposrel")).with({{"posid", 2501}, {"accposid", OrderLine}});
    seed.link(SeedDocument::waybill(ShipsOrder25), SeedDocument::waybill(Order26));
    return seed;
}

class OutgoingJournalTest : public JournalTest
{
protected:
    // GoogleTest calls this once for the suite, not for each test, so data needed by a new test
    // goes into the common seed and the existing expectations have to allow for it.
    static void SetUpTestSuite() { startSharedServer(outgoingSeed()); }

    // The journal on the positions of `wbillid`.
    TfmWaybillOut &positionsOf(int wbillid)
    {
        TfmWaybillOut &journal = open();
        journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
        // The journal locates by document id, not by `wbillid`, hence the conversion.
        journal.DoLocate(docidOf(wbillid));
        return journal;
    }
    // Chooses the position in row `row` of the positions grid.
    static void choosePosition(TfmWaybillOut &journal, int row)
    {
        GridView &positions = *journal.tsPositions->grdDet;
        // Replaces the earlier selection and takes the whole row, so exactly one position is
        // chosen afterwards.
        positions.selectionModel()->select(positions.model()->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QString positionCell(int posid, const char *column) const
    {
        // Reads through `list`, so a journal has to be open and standing on the waybill that owns
        // the position.
        return cellOf(*list->tsPositions->grdDet, *list->tsPositions->cdsDetail, "posid", posid, column);
    }
    // The text colour of a position's cell.
    QColor positionColour(int posid, const char *column) const
    {
        // The colour is asked from the grid's model, while the position is looked up in the
        // dataset; `indexOfDataSetRow` turns the dataset's row number into the grid's index.
        const auto *model = dynamic_cast<const DataSetRows *>(list->tsPositions->grdDet->model());
        const TDataSet &rows = *list->tsPositions->cdsDetail;
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"posid")->index()).toInt() == posid)
                return model->indexOfDataSetRow(row, list->tsPositions->grdDet->sectionOf(QLatin1StringView(column)))
                    .data(Qt::ForegroundRole)
                    .value<QColor>();
        }
        // An invalid colour is returned for a position that is not listed, the same as for a cell
        // without a colour of its own. A check that a cell has no colour should go with one that
        // shows the position is there.
        return {};
    }
    QString detailsValue(const char *row) const
    {
        // Column 1 of the details table holds the value; the row is found by its name.
        return list->tsInfo->inspMain->item(DetailsTableRow(*list->tsInfo->inspMain, QLatin1StringView(row)), 1)->text();
    }
    // The rows of a statement as the administrator reads them, cells as text.
    QList<QStringList> rowsOf(const QString &sql)
    {
        // Runs on the administrator's connection, so what the tests read does not go through the
        // journal's own datasets. No rows give an empty list, and numbers come back as text, which
        // is why expectations are written as "5" and not 5.
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->open();
        QList<QStringList> rows;
        for (statement->first(); !statement->eof(); statement->next()) {
            QStringList cells;
            for (int field = 0; field < statement->fieldCount(); ++field)
                cells.append(statement->field(field)->asString());
            rows.append(cells);
        }
        return rows;
    }
};

// Checks the columns of waybill 21 with two taxes, then moves to waybill 22, which has none, to
// see that nothing is left over from the first.
TEST_F(OutgoingJournalTest, EachExtraTaxHasARateAndASumColumnFilledFromThePosition)
{
    TfmWaybillOut &journal = positionsOf(Taxed21);
    for (const auto &[column, caption] :
         {std::pair{"colTax1", "Levy, %"}, {"colTaxRate1", "Levy"}, {"colTax2", "Eco, %"}, {"colTaxRate2", "Eco"}}) {
        // The names are easily misread: `colTax1` is the percentage and `colTaxRate1` the sum of
        // money. The captions tell them apart, "Levy, %" against "Levy".
        EXPECT_EQ(journal.tsPositions->grdDet->columnCaption(QLatin1StringView(column)), caption);
        EXPECT_FALSE(journal.tsPositions->grdDet->isColumnShown(QLatin1StringView(column))) << column;
    }
    struct Cell
    {
        const char *column;
        QString text;
    };
    // Both taxes are taken on the net 200.00 and not on each other: 20% is 40.00 and 5% is 10.00.
    // With the VAT of 40.00 the position comes to 200 + 40 + 40 + 10 = 290.00.
    const Cell cells[]{
        {"colTax1", "20%"},          {"colTaxRate1", "40.00"}, {"colTax2", "5%"}, {"colTaxRate2", "10.00"},
        {"colSummDefWONDS", "200.00"}, {"colDetNDS", "40.00"}, {"colSummDef", "290.00"},
    };
    for (const Cell &cell : cells)
        EXPECT_EQ(positionCell(2101, cell.column), cell.text) << cell.column;
    EXPECT_EQ(journal.tsPositions->stSummDef->text(), "290.00") << "VAT and both taxes on the net sum";
    EXPECT_EQ(journal.tsPositions->stSummDefNDS->text(), "40.00");
    EXPECT_EQ(journal.tsPositions->stSummDefNoNDS->text(), "200.00");
    EXPECT_EQ(journal.tsPositions->stSummCurr->text(), "290.00");

    journal.DoLocate(docidOf(OwnSerial22));
    // A tax the position does not carry shows as an empty cell, not as "0%" or "0.00".
    EXPECT_EQ(positionCell(2201, "colTax1"), "") << "a position without taxes";
    EXPECT_EQ(positionCell(2201, "colTaxRate1"), "");
    EXPECT_EQ(journal.tsPositions->stSummDef->text(), "30.00");
}

TEST_F(OutgoingJournalTest, ThePositionsShowWarrantySerialNumbersAndReservations)
{
    TfmWaybillOut &journal = positionsOf(Taxed21);
    const QString expired = GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Expired")).toLower();
    // This one is judged against the real current date: twelve months from 5 March 2024 ended in
    // March 2025. Exact boundary days are left to the next test, which passes its own date.
    EXPECT_EQ(positionCell(2101, "colWarrantyStatus"), expired) << "twelve months from March 2024";
    EXPECT_EQ(positionCell(2101, "colWarrantyPeriod"),
              "12 " + GetLangText(QStringLiteral("Period"), QStringLiteral("Month_RM")).toLower());
    EXPECT_EQ(journal.tsPositions->cdsDetail->fieldByName(u"rsv")->asInteger(), 0) << "shipped";
    EXPECT_EQ(positionColour(2101, "colWarrantyStatus"), QColor(Qt::red));
    // Blue on the price marks the discount and is independent of the red on the warranty, so each
    // is checked on its own column.
    EXPECT_EQ(positionColour(2101, "colPrice"), QColor(Qt::blue)) << "sold at a discount";
    EXPECT_EQ(positionCell(2101, "colDiscount"), "10 %");

    journal.DoLocate(docidOf(OwnSerial22));
    // The seeded period is 1 of type 2. For such a type the number is not used and the end is 99
    // years after the sale: 6 March 2024 becomes 6 March 2123.
    EXPECT_EQ(positionCell(2201, "colWarrantyStatus"),
              GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Till")) + u' '
                  + QLocale().toString(QDate(2123, 3, 6), QLocale::ShortFormat))
        << "a period of another unit runs 99 years";
    EXPECT_EQ(positionCell(2201, "colSN"), "sn-abc-2");
    EXPECT_EQ(journal.tsPositions->cdsDetail->fieldByName(u"rsv")->asInteger(), 1) << "reserved while not posted";
    EXPECT_FALSE(positionColour(2201, "colWarrantyStatus").isValid());
    EXPECT_FALSE(positionColour(2201, "colPrice").isValid());
}

// Calls `WarrantyStatus` directly with a chosen "today", so the result does not depend on the day
// the test is run.
TEST_F(OutgoingJournalTest, AWarrantyRunsTillItsLastDayAndHasExpiredTheDayAfter)
{
    struct Case
    {
        int period;
        int type;
        QDate today;
        bool expired;
        QDate end;
    };
    // A 31st is chosen because the next month is shorter: one month on gives 29 February 2024, not
    // a day in March.
    const QDate sold(2024, 1, 31);
    // Type 0 counts years, type 1 months, and type 2 stands for the 99-year case. The end day
    // still belongs to the warranty: on 29 February it runs, on 1 March it has expired. A period
    // of 0 lasts through the day of sale itself.
    const Case cases[]{
        {1, 1, {2024, 2, 29}, false, {2024, 2, 29}},
        {1, 1, {2024, 3, 1}, true, {2024, 2, 29}},
        {2, 0, {2026, 1, 31}, false, {2026, 1, 31}},
        {2, 0, {2026, 2, 1}, true, {2026, 1, 31}},
        {1, 2, {2100, 1, 1}, false, {2123, 1, 31}},
        {0, 1, {2024, 1, 31}, false, {2024, 1, 31}},
    };
    for (const Case &c : cases) {
        const WarrantyState state = WarrantyStatus(sold, c.period, c.type, c.today);
        EXPECT_EQ(state.expired, c.expired) << c.period << " type " << c.type;
        // An expired warranty gives only the word, without a date, so `end` matters just in the
        // cases that still run.
        EXPECT_EQ(state.text, c.expired ? GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Expired")).toLower()
                                        : GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Till")) + u' '
                                              + QLocale().toString(c.end, QLocale::ShortFormat));
    }
}

TEST_F(OutgoingJournalTest, TheNumberColumnSortsByTheNumberAndShowsItAsWritten)
{
    TfmWaybillOut &journal = open();
    setPeriod({2024, 3, 1}, {2024, 3, 31});
    // Sends the header's own click signal, so the sort goes the way it does for a user.
    // `sectionOf` finds the column's place by name, which holds even if the columns are reordered.
    emit journal.grdMain->header()->sectionClicked(journal.grdMain->sectionOf(QStringLiteral("colNum")));
    QStringList order;
    for (int row = 0; row < journal.cdsMain->recordCount(); ++row)
        order.append(journal.cdsMain->valueAt(row, journal.cdsMain->fieldByName(u"num")->index()).toString());
    // Sorted as text the numbers would come out as "10", "100", "25", "9". Invoice 24 and order 26
    // fall in the same period but are not outgoing waybills, so they are absent.
    EXPECT_EQ(order, (QStringList{"9", "10", "25", "100"}));
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", ShipsInvoice23, "colNum"), "100");
}

TEST_F(OutgoingJournalTest, ADocumentNamesTheEnterpriseThatSoldAndThePowerOfAttorney)
{
    TfmWaybillOut &journal = open();
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", Taxed21, "colEnt"), "Own Firm");
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", OwnSerial22, "colEnt"), "Second Firm");
    // Without an enterprise in the waybill the cell is empty, although Own Firm is marked as the
    // default.
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", ShipsInvoice23, "colEnt"), "");

    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgInfo);
    journal.DoLocate(docidOf(Taxed21));
    EXPECT_EQ(detailsValue("irEnt"), "Own Firm");
    const QString attorney = detailsValue("irAtt");
    // The number must be followed directly by the word for the date. The date itself is left
    // unchecked, so the test does not tie down its format.
    EXPECT_TRUE(attorney.contains("A-5 " + GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("AttDate"))))
        << attorney.toStdString();
    EXPECT_TRUE(attorney.endsWith(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("AttRcv")) + ": Ivanov"))
        << attorney.toStdString();

    journal.DoLocate(docidOf(OwnSerial22));
    EXPECT_EQ(detailsValue("irEnt"), "Second Firm");
    // With no power of attorney the row is empty; none of the fixed words may remain from the
    // waybill shown before.
    EXPECT_EQ(detailsValue("irAtt"), "");
}

TEST_F(OutgoingJournalTest, TheColumnOptionsOfEachGridNameWhatItLists)
{
    TfmWaybillOut &journal = open();
    // The first tuple sets the element type for the whole list, so the cast to `GridView *` is
    // what lets the second entry name the other grid.
    for (const auto &[grid, section, key] : {std::tuple{static_cast<GridView *>(journal.grdMain), "frmOptions", "WBOut"},
                                            {journal.tsPositions->grdDet, "fmWaybill", "DocWBOut"}}) {
        QString title;
        QPixmap picture;
        grid->GetOptionsTitle(title, picture);
        EXPECT_EQ(title, GetLangText(QLatin1StringView(section), QLatin1StringView(key)));
        EXPECT_FALSE(picture.isNull());
    }
}

// While it lives, the program's accounting rules are `code`; the country
// rules the program had come back after.
class AccountingRules
{
public:
    // The rules in force are remembered before they are replaced. The program is handed a pointer
    // to `m_rules`, so this object has to live as long as its rules are in use.
    explicit AccountingRules(AccRulesCode code) : m_rules(QString()), m_kept(CountryRules())
    {
        // The country is RU whatever the code, so tests that compare codes differ in the
        // accounting rules alone.
        m_rules.SelectByCode(QStringLiteral("RU"));
        m_rules.SetAccRules(code);
        SetCountryRules(&m_rules);
    }
    // Runs before `m_rules` is destroyed, so the program does not keep a pointer to a dead object.
    ~AccountingRules() { SetCountryRules(m_kept); }
    // A copy would put the old rules back a second time, possibly while the first object is still
    // meant to be in force.
    AccountingRules(const AccountingRules &) = delete;
    AccountingRules &operator=(const AccountingRules &) = delete;

private:
    TCountryRules m_rules;
    TCountryRules *m_kept;
};

TEST_F(OutgoingJournalTest, WhatThisBuildCannotDoYetIsOffAndSaysWhy)
{
    TfmWaybillOut &journal = open();
    journal.DoLocate(docidOf(OwnSerial22));
    const QString noWindow = GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild"));
    const std::pair<QAction *, QString> cases[]{
        {journal.aAddPayDoc, noWindow},
        {journal.aCreateInvoice, noWindow},
        {journal.aDetCreateInvoice, noWindow},
        {journal.aAddTaxWB, noWindow},
    };
    for (const auto &[action, why] : cases) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        // The tooltip is checked along with the state, because a command can be off for other
        // reasons; here it has to name this one. A command that gets its window leaves this list.
        EXPECT_EQ(action->toolTip(), why) << action->objectName().toStdString();
    }
}

TEST_F(OutgoingJournalTest, EachPrintCommandPrintsTheWaybillOnItsFormThroughTheDocumentPrinter)
{
    QList<DocumentPrintRequest> printed;
    // The printer only records the requests, and it refers to the local list.
    SetDocumentPrinter([&printed](const DocumentPrintRequest &request) { printed.append(request); });
    // Declared after `printed`, so it runs first on leaving the test: the printer is taken away
    // before the list it writes to is gone. It also leaves no printer behind for the test that
    // expects none.
    const auto printer = qScopeGuard([] { SetDocumentPrinter(nullptr); });
    // The goods waybill form TORG-12 is offered under the Russian accounting rules.
    const AccountingRules rules(arcRussia);
    TfmWaybillOut &journal = open();
    journal.DoLocate(docidOf(OwnSerial22));
    const std::pair<QAction *, int> cases[]{{journal.aPrintDef, 0},   {journal.aPrintInvoice, 8},
                                            {journal.aPrintTorg12, 12}, {journal.aPrintOrder, 13},
                                            {journal.aPrintWork, 14},   {journal.aPrintWarrantyDoc, 15}};
    for (const auto &[action, kind] : cases) {
        // Emptied for each command, so a count of 1 means this command printed exactly once.
        printed.clear();
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
        // Stops the test here when nothing was printed, since the lines below read the first
        // request.
        ASSERT_EQ(printed.size(), 1) << action->objectName().toStdString();
        EXPECT_EQ(printed[0].repKind, kind) << action->objectName().toStdString();
        EXPECT_EQ(printed[0].id, OwnSerial22) << action->objectName().toStdString();
        // An empty list of positions stands for the whole waybill; only the command for chosen
        // positions fills it.
        EXPECT_TRUE(printed[0].posIds.isEmpty()) << action->objectName().toStdString();
    }
}

TEST_F(OutgoingJournalTest, TheGoodsWaybillFormIsOfferedUnderTheRussianAndUkrainianRulesOnly)
{
    const std::pair<AccRulesCode, bool> cases[]{
        {arcGeneral, false}, {arcUSA, false}, {arcRussia, true}, {arcUkraine, true}, {arcSpain, false}};
    for (const auto &[code, offered] : cases) {
        // The rules are set before `open()`, so visibility is judged for a journal opened under
        // them, and they are put back at the end of each pass.
        const AccountingRules rules(code);
        EXPECT_EQ(open().aPrintTorg12->isVisible(), offered) << int(code);
    }
}

TEST_F(OutgoingJournalTest, TheWarrantyCardOfChosenPositionsPrintsThoseOnly)
{
    QList<DocumentPrintRequest> printed;
    SetDocumentPrinter([&printed](const DocumentPrintRequest &request) { printed.append(request); });
    const auto printer = qScopeGuard([] { SetDocumentPrinter(nullptr); });
    TfmWaybillOut &journal = positionsOf(Taxed21);
    // Locating a waybill may leave a position chosen, so the selection is cleared to start from
    // none.
    journal.tsPositions->grdDet->clearSelection();
    journal.UpdateActionList();
    EXPECT_FALSE(journal.aPrintWarrantyDocCustom->isEnabled()) << "no position chosen";
    choosePosition(journal, 0);
    // The commands' states are worked out anew after the selection changes; the check below reads
    // that result.
    journal.UpdateActionList();
    ASSERT_TRUE(journal.aPrintWarrantyDocCustom->isEnabled());
    journal.aPrintWarrantyDocCustom->trigger();
    ASSERT_EQ(printed.size(), 1);
    // The same form number as the card for the whole waybill. Only `posIds` tells the two requests
    // apart.
    EXPECT_EQ(printed[0].repKind, 15);
    EXPECT_EQ(printed[0].id, Taxed21);
    EXPECT_EQ(printed[0].posIds, QList<int>{2101});
}

TEST_F(OutgoingJournalTest, WithoutADocumentPrinterThePrintCommandsAreOffAndSayWhy)
{
    TfmWaybillOut &journal = positionsOf(Taxed21);
    // A position is chosen so that the missing printer is the only reason left for the chosen
    // positions' card to be off.
    choosePosition(journal, 0);
    journal.UpdateActionList();
    for (QAction *print : {journal.aPrintDef, journal.aPrintInvoice, journal.aPrintOrder, journal.aPrintWork,
                           journal.aPrintWarrantyDoc, journal.aPrintWarrantyDocCustom}) {
        EXPECT_FALSE(print->isEnabled()) << print->objectName().toStdString();
        EXPECT_EQ(print->toolTip(), DocumentPrinterMissingText()) << print->objectName().toStdString();
    }
}

TEST_F(OutgoingJournalTest, FindingASerialNumberGoesThroughTheWaybillsThatShippedIt)
{
    struct Case
    {
        const char *text;
        quint8 locateType;
        QList<std::pair<int, int>> found;  // waybill and position, in turn
    };
    // Case is ignored both ways: "sn-abc" finds "SN-ABC-1", and "SN-ABC-2" finds "sn-abc-2". "abc"
    // finds nothing by beginning, as both numbers start with "sn". The quote and the percent sign
    // are ordinary characters to look for, and no number contains them. Invoice 24 also holds nuts
    // of the batch but is not expected, being no outgoing waybill.
    const Case cases[]{
        // The batch's own number reaches the waybills that took from it.
        {"sn-abc", ltContains, {{OwnSerial22, 2201}, {ShipsInvoice23, 2301}, {Taxed21, 2101}}},
        {"SN-ABC-2", ltWholeValue, {{OwnSerial22, 2201}}},
        {"abc", ltBeginsWith, {}},
        {"x' or '1'='1", ltContains, {}},
        {"%", ltContains, {}},
    };
    for (const Case &c : cases) {
        TfmWaybillOut &journal = open();
        // April has no waybills, so every hit proves that the find reaches beyond the period on
        // show.
        setPeriod({2024, 4, 1}, {2024, 4, 30});
        QSignalSpy failed(&journal, &TfmWaybillOut::WMSearchFailed);
        for (const auto &[wbillid, posid] : c.found) {
            // Repeating the same find moves on to the next match, so the order within `found` is
            // part of what is checked.
            journal.DoFind(QStringLiteral("serialno"), QString::fromUtf8(c.text), c.locateType, true);
            EXPECT_EQ(journal.currentValue(u"wbillid").toInt(), wbillid) << c.text;
            EXPECT_EQ(journal.tsPositions->currentValue(u"posid").toInt(), posid) << c.text;
            EXPECT_EQ(journal.pcMain->currentIndex(), TfmBaseWBDoc::pgPositions);
        }
        EXPECT_EQ(failed.count(), 0) << c.text;
        // One find more than there are matches must report failure, once. Where nothing is
        // expected the loop above does not run, and this is the first find.
        journal.DoFind(QStringLiteral("serialno"), QString::fromUtf8(c.text), c.locateType, true);
        EXPECT_EQ(failed.count(), 1) << c.text << ": no more";
    }
}

TEST_F(OutgoingJournalTest, FindingAWarrantyCardGoesToItsWaybill)
{
    // All three ways of matching reach the one card "wc-77", whatever the case of the text. The
    // first pair fixes the element type for the list.
    for (const auto &[text, locateType] : {std::pair{"WC-77", ltWholeValue}, {"wc", ltBeginsWith}, {"7", ltContains}}) {
        TfmWaybillOut &journal = open();
        QSignalSpy failed(&journal, &TfmWaybillOut::WMSearchFailed);
        journal.DoFind(QStringLiteral("warrantydoc"), QString::fromUtf8(text), quint8(locateType), true);
        EXPECT_EQ(journal.currentValue(u"wbillid").toInt(), Taxed21) << text;
        // There is a single card, so the second find has nowhere to go and must fail.
        journal.DoFind(QStringLiteral("warrantydoc"), QString::fromUtf8(text), quint8(locateType), true);
        EXPECT_EQ(failed.count(), 1) << text;
    }
    TfmWaybillOut &journal = open();
    QSignalSpy failed(&journal, &TfmWaybillOut::WMSearchFailed);
    // The quote and dashes are part of the text sought; "wc-77" does not contain them, so the find
    // ends as not found.
    journal.DoFind(QStringLiteral("warrantydoc"), QStringLiteral("77' --"), ltContains, true);
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(OutgoingJournalTest, TheFindsShowOnlyDocumentsInWarehousesOpenToTheUser)
{
    std::unique_ptr<TdnSocketConnection> clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    struct Case
    {
        const char *provider;
        const char *text;
    };
    const Case cases[]{{"pWaybillOut_FindSerial", "SN-ABC"}, {"pWaybillOut_FindWarrantyDoc", "WC"}};
    for (const Case &c : cases) {
        // The administrator's run shows that there is something to find, without which an empty
        // answer for the clerk would prove nothing.
        for (TdnSocketConnection *user : {admin.get(), clerk.get()}) {
            auto found = ProviderDataSet(*user, QString::fromLatin1(c.provider));
            // The macro picks the way of matching, while the text itself travels as a parameter.
            found->Macros().createParam(TFieldType::String, QStringLiteral("match")).setAsString("starting");
            found->params().createParam(TFieldType::String, QStringLiteral("text")).setAsString(c.text);
            found->open();
            EXPECT_EQ(found->isEmpty(), user == clerk.get()) << c.provider << ": the goods lie in the main warehouse";
        }
    }
}

TEST_F(OutgoingJournalTest, DeletingAShippingWaybillGivesTheLinesItShippedTheirReservationsBack)
{
    struct Case
    {
        int wbillid;
        int line;
        QList<QStringList> reservations;  // batch and amount the line holds after
        int sourceDocument;
        QString sourceStatus;
    };
    const Case cases[]{
        {ShipsInvoice23, InvoiceLine, {{"101", "5"}}, Invoice24, "1"},
        {ShipsOrder25, OrderLine, {{"102", "4"}}, Order26, "0"},
    };
    for (const Case &c : cases) {
        TfmWaybillOut &journal = open();
        setPeriod({2024, 3, 1}, {2024, 3, 31});
        journal.DoLocate(docidOf(c.wbillid));
        // The answer has to be ready before the command runs, as the question comes up while it is
        // being carried out. Clearing the messages makes the count below cover this deletion
        // alone.
        answerYes();
        messages.clear();
        journal.aDel->trigger();
        EXPECT_EQ(messages.size(), 1) << "the question only";
        EXPECT_FALSE(listed().contains(c.wbillid));
        // In `wmatturn`, `posid` is the batch and `sourceid` the line that holds the goods.
        // Summing by batch accepts the amount whether it comes back as one row or is added beside
        // the old one (2 + 3), and the cast gives "5" with no decimals.
        EXPECT_EQ(rowsOf(QStringLiteral("select posid, cast(sum(amount) as integer) from wmatturn "
                                        "where sourceid = %1 and turntype = 2 group by posid")
                             .arg(c.line)),
                  c.reservations)
            << c.wbillid;
        EXPECT_EQ(rowsOf(QStringLiteral("select count(*) from wmatturn t join waybilldet d on d.posid = t.sourceid "
                                        "where d.wbillid = %1")
                             .arg(c.wbillid)),
                  QList<QStringList>{{"0"}});
        EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(c.sourceDocument))
                      .toString(),
                  c.sourceStatus);
    }
}

} // namespace
} // namespace journal
