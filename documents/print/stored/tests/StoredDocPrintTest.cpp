// Stored waybills printed by id through the program's document printer, read
// from a real server and written to PDF: journals and lists print by kind.

#include "documents/print/stored/StoredDocPrint.h"

#include "common/LangText.h"
#include "core/session/DocumentPrint.h"
#include "core/session/SessionProfile.h"
#include "documents/print/tests/PrintedPages.h"
#include "testsupport/client/AdminSessionFixture.h"

#include <gtest/gtest.h>

namespace {

// Seeds one set of stored documents for a real server and prints them by kind and id through the
// program's document printer. The seed goes in once per suite; each test then opens its session,
// installs the printer and replaces the report preview with an export to a PDF. PrintDocument or a
// direct PrintStored call runs the whole path from the database to the page, and the tests read
// the PDF's text, the number of previews and the messages shown. Amounts expected on the pages
// follow from the seeded quantities and prices, so a changed row usually means changed cases.
enum : int {
    Nut = 1,
    Bolt = 2,
    Delivery = 3,
    Unloading = 4,
    Supplier = 20,
    Customer = 21,
    Storekeeper = 42,
    Receiver = 50,
    Incoming1 = 1,
    Outgoing11 = 11,
    // Goods with and without a warranty at two VAT rates, an extra tax, a
    // service and a payment made at once.
    Outgoing12 = 12,
    // Position ids are the waybill's number followed by two digits, here 12 and 01. The named ones
    // are those that a case picks through posIds or that other seeded rows refer to.
    WarrantyNut = 1201,
    PlainBolt = 1202,
    UnloadingWork = 1203,
    // The parties of its invoice form chosen apart, and no payment.
    Outgoing13 = 13,
    Excise = 7,
    CityBank = 5,
    Payment5 = 5,
    // The stock documents printed as their dialogs print them.
    WriteOff14 = 14,
    ReturnOut15 = 15,
    Inventory16 = 16,
    // The stored kind of a document is not its print kind. The inventory is stored as 7 and
    // printed by request 11, while print request 7 is the write-off, stored as -5.
    WriteOffKind = -5,
    InventoryKind = 7,
    MainWarehouse = 1,
};

// Builds the rows in dependency order: names and parties first, then the incoming waybill that
// brings the stock in, then the documents that draw on it. Prices of waybill positions include
// VAT, so at 20% the tax is a sixth of the amount.
SeedBuilder storedWaybills()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(Nut, QStringLiteral("Hex nut M8"));
    seed.goods(Bolt, QStringLiteral("Bolt M8x40"));
    for (const auto &[svcid, name] : {std::pair{Delivery, "Delivery to the store"}, std::pair{Unloading, "Unloading"}})
        seed.row(QStringLiteral("services"))
            .with({{"svcid", svcid}, {"name", QString::fromLatin1(name)}, {"mid", 1}, {"isgrp", 0}});
    // The full name differs from the short one so that a page shows which of them it prints: the
    // cases expect "Northern Supplies Ltd". The customer below has no full name given here and is
    // expected as "Acme".
    seed.supplier(Supplier, QStringLiteral("North")).with("fullname", QStringLiteral("Northern Supplies Ltd"));
    seed.customer(Customer, QStringLiteral("Acme"))
        .with({{"phone", QStringLiteral("044 555 01 02")}, {"inn", QStringLiteral("3344556677")}});
    seed.employee(Storekeeper, QStringLiteral("Ivanov"));
    // The incoming waybill names its own enterprise, not the session's current one.
    seed.ownEnterprise(Receiver, QStringLiteral("Riverside Depot"));

    seed.waybill(Incoming1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Supplier)
        .with({{"num", QStringLiteral("IN-7")}, {"personid", Storekeeper}, {"reason", QStringLiteral("Contract 5")},
               {"entid", Receiver}});
    // Nuts come to 10 x 12 = 120.00 and bolts to 5 x 3 = 15.00. With the unloading at 6 the
    // waybill totals 141.00, of which 141 / 6 = 23.50 is VAT. The delivery's 40 is in neither
    // figure.
    seed.position(101, Incoming1, Nut, 10, 12).with({{"nds", 20}, {"num", 1}});
    seed.position(102, Incoming1, Bolt, 5, 3).with({{"nds", 20}, {"num", 2}});
    // The delivery is spread over the goods prices; the unloading is charged on its own.
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 103}, {"wbillid", Incoming1}, {"svcid", Delivery}, {"amount", 1}, {"price", 40}, {"nds", 20},
               {"num", 3}, {"svctoprice", 1}});
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 104}, {"wbillid", Incoming1}, {"svcid", Unloading}, {"amount", 1}, {"price", 6}, {"nds", 20},
               {"num", 4}, {"svctoprice", 0}});
    seed.arrive(Incoming1);

    seed.waybill(Outgoing11, SeedBuilder::Outgoing, QStringLiteral("2024-03-05 10:00"), Customer)
        .with({{"num", QStringLiteral("OUT-11")}, {"personid", Storekeeper}, {"received", QStringLiteral("Petrov")},
               {"attnum", QStringLiteral("A-15")}, {"attdate", QStringLiteral("2024-03-04 00:00")}});
    seed.position(1101, Outgoing11, Nut, 2, 120).with({{"nds", 20}, {"num", 1}});
    seed.position(1102, Outgoing11, Bolt, 1, 15).with({{"nds", 20}, {"num", 2}});
    // An issue ties an outgoing position to the incoming one it draws from, in the same quantity
    // as the position. Over the whole seed 6 of the 10 nuts and 4 of the 5 bolts are issued, so
    // another document has 4 nuts and 1 bolt left to take.
    seed.issue(101, 1101, 2);
    seed.issue(102, 1102, 1);

    seed.tax(Excise, QStringLiteral("Excise"), 5);
    seed.bank(CityBank, QStringLiteral("City Bank"), QStringLiteral("380805"));
    seed.account(1, Customer, CityBank, QStringLiteral("26001234"));
    // Two addresses of different kinds let the cases tell them apart: the outgoing waybill is
    // expected with the legal one in Kyiv, and the invoice of waybill 12 with both.
    seed.address(1, Customer, SeedBuilder::LegalAddress, QStringLiteral("Kyiv"), QStringLiteral("1 Main St"));
    seed.address(2, Customer, SeedBuilder::ActualAddress, QStringLiteral("Irpin"), QStringLiteral("7 Depot Rd"));
    seed.waybill(Outgoing12, SeedBuilder::Outgoing, QStringLiteral("2024-03-07 10:00"), Customer)
        .with({{"num", QStringLiteral("OUT-12")}, {"personid", Storekeeper}});
    // With VAT taken out, the nuts are 50.00 each and 150.00 together, plus 30.00 of VAT. The bolt
    // at rate 0 keeps its 15.00, and the unloading below splits its 50 into 41.67 and 8.33. The
    // base at 20% is thus 150.00 + 41.67 = 191.67 and its VAT 38.33.
    seed.position(WarrantyNut, Outgoing12, Nut, 3, 60).with({{"nds", 20}, {"num", 1}});
    seed.position(PlainBolt, Outgoing12, Bolt, 1, 15).with({{"nds", 0}, {"num", 2}});
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", UnloadingWork}, {"wbillid", Outgoing12}, {"svcid", Unloading}, {"amount", 1}, {"price", 50},
               {"nds", 20}, {"num", 3}, {"svctoprice", 0}});
    seed.issue(101, WarrantyNut, 3);
    seed.issue(102, PlainBolt, 1);
    // The excise falls on the nuts alone: 5% of their net 150.00 is 7.50. It comes on top of the
    // prices, so the printed total is 180 + 15 + 50 + 7.50 = 252.50.
    seed.row(QStringLiteral("waybilldettaxes")).with({{"posid", WarrantyNut}, {"taxid", Excise}, {"onvalue", 5}});
    // This is the one position with a warranty period, printed as "12 months". The bolt and the
    // unloading have no such row, which keeps them off the card unless they are asked for by id.
    seed.row(QStringLiteral("waybilldetap"))
        .with({{"posid", WarrantyNut}, {"warrantyperiod", 12}, {"warrantyperiodtype", 1}});
    // The card has its own number, apart from OUT-12, so that a page shows which of the two it was
    // printed under.
    seed.row(QStringLiteral("warrantydocs")).with({{"wdocid", 1}, {"wbillid", Outgoing12}, {"num", QStringLiteral("WC-12")}});
    // 245 is 180 + 15 + 50, the waybill without its excise. The waybillpay row below is what ties
    // the payment to the waybill; the invoice is expected to name PAY-5.
    seed.payment(Payment5, SeedBuilder::PaymentIn, QStringLiteral("2024-03-07 11:00"), Customer, 245)
        .with("docnum", QStringLiteral("PAY-5"));
    seed.row(QStringLiteral("waybillpay")).with({{"wbillid", Outgoing12}, {"paydocid", Payment5}});

    seed.address(3, Supplier, SeedBuilder::LegalAddress, QStringLiteral("Lviv"), QStringLiteral("3 Dock St"));
    seed.address(4, Receiver, SeedBuilder::LegalAddress, QStringLiteral("Brody"), QStringLiteral("9 Mill Ln"));
    seed.waybill(Outgoing13, SeedBuilder::Outgoing, QStringLiteral("2024-03-08 10:00"), Customer)
        .with({{"num", QStringLiteral("OUT-13")}, {"personid", Storekeeper}});
    seed.position(1301, Outgoing13, Bolt, 1, 15).with({{"nds", 20}, {"num", 1}});
    seed.issue(102, 1301, 1);
    // The shipper is the depot at its Brody address, the consignee the supplier in Lviv, and the
    // buyer's address is the actual one in Irpin. Each differs from what the waybill itself would
    // give, so the page cannot pass by falling back on the waybill's own parties.
    seed.row(QStringLiteral("invoiceparams"))
        .with({{"wbillid", Outgoing13}, {"shipentid", Receiver}, {"shipentaddrid", 4}, {"shipkaid", Supplier},
               {"shipkaaddrid", 3}, {"kaaddrid", 2}});

    seed.waybill(WriteOff14, WriteOffKind, QStringLiteral("2024-03-09 10:00"))
        .with({{"num", QStringLiteral("WO-14")}, {"reason", QStringLiteral("Rusted through")}});
    // A write-off has no destination warehouse, so the 0 given here is replaced by a null.
    seed.movementWarehouses(WriteOff14, MainWarehouse, 0).with("destwid", QVariant());
    seed.position(1401, WriteOff14, Nut, 1, 12).with("num", 1);
    seed.issue(101, 1401, 1);
    // The write-off names no personid, so the "Ivanov" expected on its page can only come from
    // this commission row.
    seed.row(QStringLiteral("wocommission")).with({{"wbillid", WriteOff14}, {"num", 0}, {"kaid", Storekeeper}});

    seed.waybill(ReturnOut15, SeedBuilder::ReturnToSupplier, QStringLiteral("2024-03-10 10:00"), Supplier)
        .with({{"num", QStringLiteral("RO-15")}, {"personid", Storekeeper}});
    seed.position(1501, ReturnOut15, Bolt, 1, 3).with("num", 1);
    seed.issue(102, 1501, 1);

    // 7 nuts in the books at 12, 6 counted.
    seed.waybill(Inventory16, InventoryKind, QStringLiteral("2024-03-11 10:00"))
        .with({{"num", QStringLiteral("INV-16")}, {"reason", QStringLiteral("Quarter count")}});
    seed.movementWarehouses(Inventory16, MainWarehouse, 0).with("destwid", QVariant());
    // In an inventory row the discount column holds the counted quantity, not a discount. The
    // sheet is expected to show 7 x 12 = 84.00 for the books and 6 x 12 = 72.00 for the count.
    seed.position(1601, Inventory16, Nut, 7, 12).with({{"num", 1}, {"discount", 6}, {"nds", 12}});
    seed.row(QStringLiteral("wocommission")).with({{"wbillid", Inventory16}, {"num", 0}, {"kaid", Storekeeper}});
    return seed;
}

// A print asked of the document printer, and what its page must and must not show.
struct StoredCase
{
    // Serves both as the text of a failure and as the name of the test, so it must be unique among
    // the cases and hold only letters, digits and spaces.
    const char *what;
    DocumentPrintRequest request;
    QStringList shown;
    QStringList notShown;
};

// Gives each test a session with the document printer installed and the preview turned into a PDF
// export. Tests of one suite share the seeded data, so a test that changed rows would affect those
// after it.
class StoredPrintTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(storedWaybills()); }

    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone. The wrapper
        // stops here as well, before the rest goes on without a session.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        CurrentLangSelection().RepLang = QStringLiteral("ENG");
        CurrentLangSelection().RepLangIndex = 0;
        // The report language is set in three places that must agree: the folder name, its index
        // and the path of the templates. The titles the cases expect are those of the English
        // templates.
        CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/ENG/"));
        // Stands in for the preview window, which would wait for a person. Each print overwrites
        // the same file, so the PDF holds the last one; the counter tells whether there was one at
        // all.
        SetReportPreview([this](report::Report &report) {
            report::exportPdf(report.prepare(), pdfPath());
            ++m_previews;
        });
        InstallDocumentPrinter();
        // Given a name of its own so that pages show which enterprise they print. The outgoing
        // waybill must carry it, while the incoming one must show "Riverside Depot" instead.
        Profile().CurrentEntInfo.ShortName = QStringLiteral("Main Office Trading");
    }
    void TearDown() override
    {
        // The preview callback captures this fixture, so it has to be gone before the fixture is
        // destroyed.
        SetDocumentPrinter(nullptr);
        SetReportPreview(nullptr);
        AdminSessionTest::TearDown();
    }

    QString pdfPath() const { return m_pdfDir.filePath(QStringLiteral("printed.pdf")); }

    QTemporaryDir m_pdfDir;
    int m_previews = 0;
};

class StoredDocPrint : public StoredPrintTest, public ::testing::WithParamInterface<StoredCase>
{
};

TEST_P(StoredDocPrint, PrintsTheDocumentOfItsKindById)
{
    const StoredCase &c = GetParam();
    ASSERT_TRUE(HasDocumentPrinter());
    PrintDocument(c.request);
    // The messages are checked first because a refused print explains itself there. The count is
    // then asserted, not just expected: without a preview there is no PDF to read.
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    ASSERT_EQ(m_previews, 1);
    const QString text = pdfText(pdfPath());
    for (const QString &shown : c.shown)
        EXPECT_TRUE(text.contains(shown)) << c.what << " lacks " << shown.toStdString() << "\n" << text.toStdString();
    for (const QString &absent : c.notShown)
        EXPECT_FALSE(text.contains(absent)) << c.what << " shows " << absent.toStdString();
}

// The cases with posIds also check that totals are reckoned anew from the chosen positions: nuts
// alone give 240.00 with 40.00 of VAT, not the waybill's 255.00 and 42.50. On the taxed invoice
// "60.00" must be absent because it is the nut's price with VAT. The work act of waybill 11 still
// prints, with a total of 0.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredDocPrint,
    ::testing::Values(
        StoredCase{"incoming waybill",
                   {.repKind = 1, .id = Incoming1},
                   {"IN-7", "01.03.2024", "Northern Supplies Ltd", "Contract 5", "Hex nut M8", "Bolt M8x40", "Unloading",
                    "120.00", "15.00", "141.00", "23.50", "Ivanov", "Riverside Depot"},
                   {"Delivery", "Main Office Trading"}},
        StoredCase{"outgoing waybill",
                   {.repKind = 0, .id = Outgoing11},
                   {"OUT-11", "05.03.2024", "Acme", "Kyiv, 1 Main St", "044 555 01 02", "Hex nut M8", "Bolt M8x40",
                    "240.00", "255.00", "42.50", "Ivanov", "Petrov", "A-15", "Main Office Trading"},
                   // The enterprise has no tax number and no account: no empty lines for them.
                   {"Tax ID", "bank code"}},
        StoredCase{"some positions of the outgoing waybill",
                   {.repKind = 0, .id = Outgoing11, .posIds = {1101}},
                   {"OUT-11", "Hex nut M8", "240.00", "40.00"},
                   {"Bolt M8x40", "255.00"}},
        // Net prices whatever the setting, VAT and its base by rate, the
        // extra tax apart and in the total, the customer's requisites and the
        // payment.
        StoredCase{"taxed invoice form",
                   {.repKind = 8, .id = Outgoing12},
                   {"Taxed invoice No. OUT-12 of 07.03.2024", "PAY-5", "Hex nut M8", "Bolt M8x40", "Unloading",
                    "50.00", "150.00", "30.00", "8.33", "191.67", "38.33", "Excise 5%", "7.50", "252.50", "3344556677",
                    "26001234", "City Bank", "380805", "Irpin, 7 Depot Rd", "Kyiv, 1 Main St", "Main Office Trading"},
                   {"60.00"}},
        StoredCase{"taxed invoice with its parties chosen",
                   {.repKind = 8, .id = Outgoing13},
                   {"OUT-13", "Riverside Depot, Brody, 9 Mill Ln", "Northern Supplies Ltd, Lviv, 3 Dock St",
                    "Irpin, 7 Depot Rd", "No. __________ of __________"},
                   {"Kyiv, 1 Main St", "the same"}},
        StoredCase{"taxed invoice of some positions",
                   {.repKind = 8, .id = Outgoing12, .posIds = {PlainBolt}},
                   {"Bolt M8x40", "15.00"},
                   {"Hex nut M8", "Unloading", "191.67"}},
        StoredCase{"order form",
                   {.repKind = 13, .id = Outgoing12},
                   {"Order form No. OUT-12 of 07.03.2024", "Hex nut M8", "Bolt M8x40", "Unloading", "180.00", "252.50",
                    "Excise 5%", "Acme", "Ivanov"},
                   {}},
        StoredCase{"work act lists the services alone",
                   {.repKind = 14, .id = Outgoing12},
                   {"Act of completed work No. OUT-12 of 07.03.2024", "Unloading", "50.00", "8.33", "Acme"},
                   {"Hex nut M8", "Bolt M8x40", "252.50"}},
        StoredCase{"work act of goods alone",
                   {.repKind = 14, .id = Outgoing11},
                   {"Act of completed work No. OUT-11", "0.00"},
                   {"Hex nut M8", "Bolt M8x40"}},
        StoredCase{"warranty card of the goods with a warranty",
                   {.repKind = 15, .id = Outgoing12},
                   {"Warranty card No. WC-12 of 07.03.2024", "Hex nut M8", "12 months", "Acme", "Main Office Trading"},
                   {"Bolt M8x40", "Unloading", "OUT-12"}},
        StoredCase{"warranty card of chosen positions",
                   {.repKind = 15, .id = Outgoing12, .posIds = {PlainBolt, UnloadingWork}},
                   {"Warranty card No. OUT-12", "Bolt M8x40", "Unloading"},
                   {"Hex nut M8", "WC-12"}},
        StoredCase{"writeoff as its dialog prints it",
                   {.repKind = 7, .id = WriteOff14},
                   {"WO-14", "Hex nut M8", "12.00", "Ivanov"},
                   {"Bolt M8x40"}},
        StoredCase{"return to a supplier as its dialog prints it",
                   {.repKind = 9, .id = ReturnOut15},
                   {"RO-15", "Northern Supplies Ltd", "Bolt M8x40", "3.00"},
                   {"Hex nut M8"}},
        StoredCase{"count sheet of an inventory",
                   {.repKind = 11, .id = Inventory16},
                   {"INV-16", "Quarter count", "Hex nut M8", "84.00", "72.00", "Ivanov"},
                   {"Bolt M8x40"}}),
    [](const ::testing::TestParamInfo<StoredCase> &info) {
        // Test names may hold only letters, digits and underscores, so "order form" becomes
        // order_form.
        QString name = QString::fromLatin1(info.param.what);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

TEST_F(StoredPrintTest, PrintsNothingOfAWaybillThatIsNotThere)
{
    // Called directly, since the answer itself is under test. A missing document gives false with
    // no preview and no message, which leaves it to the caller to tell the user.
    EXPECT_FALSE(PrintStoredWaybillIn(own(), 999));
    EXPECT_FALSE(PrintStoredWaybillOut(own(), 999));
    EXPECT_EQ(m_previews, 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StoredPrintTest, AWaybillWithoutWarrantyGoodsHasNoWarrantyCard)
{
    // No position of waybill 11 has a warranty period and none is chosen by id, so nothing is left
    // for the card. Unlike a missing document, this is told to the user.
    PrintDocument(15, Outgoing11);
    EXPECT_EQ(m_previews, 0);
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("qmRep"), QStringLiteral("noWarrantyItems"))});
}

TEST_F(StoredPrintTest, SaysThatOtherKindsAreNotPrintedYet)
{
    // The id is that of a waybill that exists, so the refusal can only come from the kind.
    PrintDocument(2, Incoming1);
    EXPECT_EQ(m_previews, 0);
    EXPECT_EQ(messageTexts(), QStringList{DocumentPrinterMissingText()});
}

} // namespace
