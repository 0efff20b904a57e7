// The incoming waybill's print: the print copy of the dialog's positions
// without the services spread over the goods prices, net prices, the sort,
// the item text, the variables, the template of every language folder
// printed to PDF and read back, and the template taken only from the reports
// folder.

#include "documents/print/WaybillInPrint.h"

#include "core/rules/InWords.h"
#include "documents/model/DocModel.h"
#include "documents/print/tests/PrintCases.h"
#include "documents/print/tests/PrintedPages.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Builds small incoming documents in memory, constructs a print from them and checks its row
// table, the values it answers by name and, in the page tests, the text read back from the PDF.
// The print copies the positions when it is constructed, so the document has to be filled first.
// Settings come from inSettings and header data from inHeader, both changed by a test where it
// needs other values. Tests that call Print() catch the report in a preview callback, which would
// outlive the test if it were not removed.
const QString SpreadField = QStringLiteral("svctoprice");

// The incoming dialog's positions carry whether a service is spread over the goods prices.
class IncomingDoc : public DocModel
{
public:
    // Added on construction, so the field is already there when the first row is appended.
    IncomingDoc() { addPositionField(SpreadField, TFieldType::Integer); }

    // Takes pos by value because it overwrites posid with the document's next one; the caller's
    // position keeps its own.
    void append(DocPos pos, bool spread = false, bool withoutVatRate = false)
    {
        pos.posid = NextPosID();
        mdDet.append();
        DocPosTable::write(mdDet, pos);
        mdDet.fieldByName(SpreadField)->setValue(spread ? 1 : 0);
        // A DocPos holds the rate as a plain number and cannot say that there is none. Clearing
        // the field after write leaves the row with a null rate whatever pos carried.
        if (withoutVatRate)
            mdDet.fieldByName(u"nds")->clear();
        mdDet.post();
    }
};

// The defaults stand for the order of the grid and the bare name as item text, so a test names
// only the settings it is about.
WaybillInPrintSettings inSettings(int printType, int sortField = 0, bool sortDesc = false, int showModel = 0)
{
    WaybillInPrintSettings result;
    result.printType = printType;
    result.sortField = sortField;
    result.sortDesc = sortDesc;
    result.showModel = showModel;
    return result;
}

// One position printed alone.
struct WaybillInPrintPositionCase
{
    const char *what;
    int printType;
    double amount;
    double price;
    // Empty means that the row's rate is null, which the test reaches by writing 0 and then
    // clearing the field.
    std::optional<double> nds;
    // Factor from the document's currency to the base currency: a price of 10 at 2 gives a sum of
    // 20, while the printed price stays 10.
    double onvalue;
    double printedPrice;
    double possum;
    double possumwonds;
};

class PrintedInPosition : public ::testing::TestWithParam<WaybillInPrintPositionCase>
{
};

// Checks the row table and the answered values together: price depends on the print type, price2
// keeps the price as entered, and both sums are read by name at the print's only row.
TEST_P(PrintedInPosition, HasItsPriceAndSums)
{
    const WaybillInPrintPositionCase &c = GetParam();
    IncomingDoc doc;
    DocPos pos = position(QStringLiteral("Goods"), c.amount, c.price, c.nds.value_or(0));
    pos.onvalue = c.onvalue;
    doc.append(pos, false, !c.nds);
    const WaybillInPrint print(doc, {}, inSettings(c.printType));
    ASSERT_EQ(print.mdReport.recordCount(), 1);
    // The expected net prices come from a division by 6, so they are compared with a tolerance;
    // price2 is the untouched input and has to match as a double.
    EXPECT_NEAR(field(print.mdReport, "price"), c.printedPrice, 1e-9);
    EXPECT_DOUBLE_EQ(field(print.mdReport, "price2"), c.price);
    EXPECT_NEAR(number(print, QStringLiteral("PosSum")), c.possum, 1e-9);
    EXPECT_NEAR(number(print, QStringLiteral("possumwonds")), c.possumwonds, 1e-9);
}

// At 20 % the VAT held in a gross value is a sixth of it. Three pieces at 10 without VAT give a
// price of 10 - 10/6 = 8.3333 and a gross sum of 30, less 5 of VAT, so 25 for both sums. One piece
// at 9.99 holds 1.665 of VAT: PosSum stays at 8.325, while possumwonds is 8.32. With print type 1
// price and PosSum remain gross.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedInPosition,
    ::testing::Values(
        WaybillInPrintPositionCase{"prices with VAT", 1, 3, 120, 20, 1, 120, 360, 300},
        // Without VAT the sum is the rounded gross sum less its unrounded VAT.
        WaybillInPrintPositionCase{"prices without VAT", 0, 3, 10, 20, 1, 10 - 10.0 / 6, 25, 25},
        WaybillInPrintPositionCase{"without VAT, odd cents", 0, 1, 9.99, 20, 1, 9.99 - 1.665, 9.99 - 1.665, 8.32},
        WaybillInPrintPositionCase{"with VAT, odd cents", 1, 1, 9.99, 20, 1, 9.99, 9.99, 8.32},
        WaybillInPrintPositionCase{"no VAT rate, without VAT", 0, 2, 50, std::nullopt, 1, 50, 100, 100},
        WaybillInPrintPositionCase{"no VAT rate, with VAT", 1, 2, 50, std::nullopt, 1, 50, 100, 100},
        // The sums are in the base currency, the price in the document's.
        WaybillInPrintPositionCase{"foreign currency", 1, 1, 10, 20, 2, 10, 20, 16.67},
        WaybillInPrintPositionCase{"foreign currency, without VAT", 0, 1, 10, 20, 2, 10 - 10.0 / 6, 20 - 20.0 / 6, 16.67}),
    [](const ::testing::TestParamInfo<WaybillInPrintPositionCase> &info) { return caseName(info.param.what); });

struct RowsCase
{
    const char *what;
    bool spreadService;
    // When false, the test uses a plain DocModel without the svctoprice field, so the print has to
    // cope with a document that lacks it.
    bool hasSpreadField;
    QStringList printed;
};

class PrintedInRows : public ::testing::TestWithParam<RowsCase>
{
};

TEST_P(PrintedInRows, LeaveOutOnlyTheServicesInTheGoodsPrices)
{
    const RowsCase &c = GetParam();
    DocModel plain;
    IncomingDoc incoming;
    DocModel &doc = c.hasSpreadField ? static_cast<DocModel &>(incoming) : plain;
    // Stands in for IncomingDoc::append, since it has to fill either kind of document and may
    // touch the spread field only where that exists.
    const auto add = [&](const QString &name, int postype, bool spread) {
        DocPos pos = position(name, 1, 10);
        pos.postype = postype;
        pos.posid = doc.NextPosID();
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        if (c.hasSpreadField)
            doc.mdDet.fieldByName(SpreadField)->setValue(spread ? 1 : 0);
        doc.mdDet.post();
    };
    add(QStringLiteral("Bolts"), ptGoods, false);
    add(QStringLiteral("Delivery"), ptService, c.spreadService);
    add(QStringLiteral("Nuts"), ptGoods, false);
    // Taken before the print is constructed, so the comparison at the end covers both building the
    // print copy and walking through it.
    const DataPacket before = doc.mdDet.toPacket();
    // Sort field 0 keeps the order of entry, which the expected lists rely on.
    WaybillInPrint print(doc, {}, inSettings(0, 0));
    EXPECT_EQ(printedNames(print), c.printed);
    EXPECT_EQ(doc.mdDet.toPacket(), before) << "the dialog's positions stay as they were";
}

// A service is left out only when its mark is 1. With the mark at 0, or with no such field at all,
// Delivery stays in its place between the goods.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedInRows,
    ::testing::Values(RowsCase{"spread service", true, true, {"Bolts", "Nuts"}},
                      RowsCase{"service of its own", false, true, {"Bolts", "Delivery", "Nuts"}},
                      RowsCase{"positions without the mark", false, false, {"Bolts", "Delivery", "Nuts"}}),
    [](const ::testing::TestParamInfo<RowsCase> &info) { return caseName(info.param.what); });

class PrintedInOrder : public ::testing::TestWithParam<SortCase>
{
};

// Fields 1 and 2 sort by name and by article, and case is ignored: the article a-2 has to land
// between A-1 and A-3, where a plain character comparison would put it last. Fields 0, 5 and 7
// leave the order of entry alone, even when a descending sort is asked for.
TEST_P(PrintedInOrder, FollowsTheSortSetting)
{
    IncomingDoc doc;
    for (const DocPos &pos : threeGoods())
        doc.append(pos);
    WaybillInPrint print(doc, {}, inSettings(1, GetParam().sortField, GetParam().desc));
    EXPECT_EQ(printedNames(print), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintedInOrder, ::testing::ValuesIn(SortCases));

class PrintedInItem : public ::testing::TestWithParam<ItemCase>
{
};

// Setting 0 gives the name, 1 the article, 2 the name with the article in brackets on a second
// line. The value 3 falls back to the name.
TEST_P(PrintedInItem, IsBuiltAsTheSettingSays)
{
    IncomingDoc doc;
    DocPos pos = position(QStringLiteral("Drill"), 1, 1);
    pos.artikul = QStringLiteral("DR-18");
    doc.append(pos);
    const WaybillInPrint print(doc, {}, inSettings(1, 0, false, GetParam().showModel));
    EXPECT_EQ(print.value(QStringLiteral("Item")).value_or(QVariant()).toString(), GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintedInItem, ::testing::ValuesIn(ItemCases));

// The totals are fixed numbers that do not follow from the positions of the tests, so finding
// 102.99 or 17.17 in a print proves that it came from the header. They agree with each other: a
// sixth of 102.99 is 17.165, rounded to 17.17.
WaybillInPrintHeader inHeader()
{
    WaybillInPrintHeader h;
    h.docnum = QStringLiteral("IN-0042");
    h.docdate = QDate(2024, 3, 5);
    h.ent.ShortName = QStringLiteral("Romashka Ltd");
    h.ent.Address = QStringLiteral("Kyiv, Khreshchatyk 1");
    h.rate = 41.5;
    h.kafullname = QStringLiteral("Supplier Incorporated");
    h.reason = QStringLiteral("Contract 7");
    h.personname = QStringLiteral("Ivanov");
    h.sumall = 102.99;
    h.sumnds = 17.17;
    return h;
}

class PrintInVariables : public PrintVariables
{
};

// Names are matched without regard to case, as DocNum and KAFullName show. A known name whose
// header field is empty answers an empty string, as received and att do, whereas a name the print
// does not know answers nullopt. The two must stay distinct.
TEST_F(PrintInVariables, AnswerTheHeaderAndLeaveOtherNames)
{
    IncomingDoc doc;
    doc.append(position(QStringLiteral("Drill"), 1, 1));
    WaybillInPrintSettings s = inSettings(0);
    // Differs from the 20 % of the position, so the answer can only come from the settings.
    s.commonNDS = 7;
    s.priceFormatEx = QStringLiteral(",0.000");
    const WaybillInPrint print(doc, inHeader(), s);
    const auto text = [&](const char *name) { return print.value(QString::fromLatin1(name)).value_or(QVariant()).toString(); };
    EXPECT_EQ(text("DocNum"), QStringLiteral("IN-0042"));
    EXPECT_EQ(print.value(QStringLiteral("docdate")), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(text("entname"), QStringLiteral("Romashka Ltd"));
    EXPECT_EQ(text("KAFullName"), QStringLiteral("Supplier Incorporated"));
    EXPECT_EQ(text("reason"), QStringLiteral("Contract 7"));
    EXPECT_EQ(text("personname"), QStringLiteral("Ivanov"));
    EXPECT_EQ(print.value(QStringLiteral("received")), QVariant(QString()));
    EXPECT_EQ(print.value(QStringLiteral("att")), QVariant(QString()));
    EXPECT_EQ(number(print, QStringLiteral("rate")), 41.5);
    EXPECT_EQ(number(print, QStringLiteral("curnds")), 7);
    EXPECT_EQ(number(print, QStringLiteral("printtype")), 0);
    EXPECT_EQ(text("PriceDisplayFormatEx"), QStringLiteral(",0.000"));
    EXPECT_EQ(number(print, QStringLiteral("sumall")), 102.99);
    EXPECT_EQ(number(print, QStringLiteral("sumnds")), 17.17);
    EXPECT_EQ(text("propis"), MoneyToStr(102.99));
    // Comparing with MoneyToStr alone would pass if both sides used the wrong language; the
    // literal English words rule that out.
    EXPECT_TRUE(text("propis").startsWith(QStringLiteral("one hundred two"))) << text("propis").toStdString();
    EXPECT_EQ(print.value(QStringLiteral("Page")), std::nullopt);
    EXPECT_EQ(print.value(QStringLiteral("mdReport.matname")), std::nullopt);
}

// The position carries 20 % in both halves, so the 0 comes from checkNDS being off and not from
// the row.
TEST_F(PrintInVariables, TheVatRateIsThatOfTheSettingsOnlyForADocumentWithVat)
{
    IncomingDoc doc;
    doc.append(position(QStringLiteral("Drill"), 1, 1));
    WaybillInPrintSettings s = inSettings(1);
    s.commonNDS = 20;
    WaybillInPrintHeader h = inHeader();
    h.checkNDS = false;
    EXPECT_EQ(number(WaybillInPrint(doc, h, s), QStringLiteral("curnds")), 0);
    h.checkNDS = true;
    EXPECT_EQ(number(WaybillInPrint(doc, h, s), QStringLiteral("curnds")), 20);
}

// The second document does have a row, but its only service is spread over the goods prices and
// drops out of the print copy. Print() therefore has to judge by the rows left to print. Unlike a
// refused template, this leaves no message.
TEST_F(PrintInVariables, NothingIsPrintedWithoutPositions)
{
    IncomingDoc empty;
    IncomingDoc onlySpread;
    DocPos service = position(QStringLiteral("Delivery"), 1, 10);
    service.postype = ptService;
    onlySpread.append(service, true);
    bool shown = false;
    SetReportPreview([&shown](report::Report &) { shown = true; });
    // The callback holds a reference to the local variable shown. The guard is declared after it
    // and so runs first on leaving the test, removing the callback before the variable is gone.
    const auto removePreview = qScopeGuard([] { SetReportPreview(nullptr); });
    EXPECT_FALSE(WaybillInPrint(empty, inHeader(), inSettings(1)).Print());
    EXPECT_FALSE(WaybillInPrint(onlySpread, inHeader(), inSettings(1)).Print());
    EXPECT_FALSE(shown);
    EXPECT_TRUE(m_messages.isEmpty());
}

// Where the template is taken from: only a file of the reports folder itself.
struct TemplatePlace
{
    const char *what;
    bool printed;
};

class PrintInTemplatePlace : public WebTestSettings, public ::testing::WithParamInterface<TemplatePlace>
{
};

TEST_P(PrintInTemplatePlace, IsTheReportsFolderOnly)
{
    // Needs VT_STAGE_DIR to name the staged client; its English template is copied from there, so
    // the file itself is valid in all three cases and only its place differs.
    const QString shipped = QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/Reports/ENG/Waybill_In.frf"));
    const QString reports = m_dir.filePath(QStringLiteral("Reports/ENG"));
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(reports));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString place = QString::fromLatin1(GetParam().what);
    const QString inFolder = QDir(reports).filePath(QStringLiteral("Waybill_In.frf"));
    if (place == u"inside") {
        ASSERT_TRUE(QFile::copy(shipped, inFolder));
    } else {
        const QString foreign = QDir(outside).filePath(QStringLiteral("Waybill_In.frf"));
        ASSERT_TRUE(QFile::copy(shipped, foreign));
        // The link bears the right name in the right folder, but its target lies outside. In the
        // remaining case nothing is put into the reports folder, and the copy outside must not be
        // found.
        if (place == u"linked from outside")
            ASSERT_TRUE(QFile::link(foreign, inFolder));
    }
    CurrentLangSelection().ReportsPath = reports + u'/';
    IncomingDoc doc;
    doc.append(position(QStringLiteral("Drill"), 1, 1));
    bool shown = false;
    SetReportPreview([&shown](report::Report &) { shown = true; });
    const auto removePreview = qScopeGuard([] { SetReportPreview(nullptr); });
    EXPECT_EQ(WaybillInPrint(doc, inHeader(), inSettings(1)).Print(), GetParam().printed);
    EXPECT_EQ(shown, GetParam().printed);
    // Exactly one message per refusal; none when the report is shown.
    EXPECT_EQ(m_messages.size(), GetParam().printed ? 0 : 1) << "a refused template is reported";
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintInTemplatePlace,
                         ::testing::Values(TemplatePlace{"inside", true}, TemplatePlace{"linked from outside", false},
                                           TemplatePlace{"only outside", false}),
                         [](const ::testing::TestParamInfo<TemplatePlace> &info) { return caseName(info.param.what); });

class PrintedInWaybill : public PrintedPages
{
};

// The sort is by name and the prices are without VAT. Three nuts at 10 print as 8.33 each and 25
// together, while 102.99 and 17.17 come from the header. The delivery is marked as spread, so its
// name must not reach the page.
TEST_P(PrintedInWaybill, ShowsNetPricesSumsAndTotalsOnThePage)
{
    IncomingDoc doc;
    DocPos nut = position(QStringLiteral("Hex nut M8"), 3, 10);
    nut.msrname = QStringLiteral("pcs");
    doc.append(nut);
    doc.append(position(QStringLiteral("Washer 8 mm"), 2, 9.99));
    DocPos delivery = position(QStringLiteral("Delivery to the store"), 1, 40);
    delivery.postype = ptService;
    doc.append(delivery, true);
    WaybillInPrint print(doc, inHeader(), inSettings(0, 1));
    ASSERT_TRUE(print.Print());
    EXPECT_TRUE(m_messages.isEmpty());
    const QString text = printedText();
    QStringList expected{QStringLiteral("IN-0042"), QStringLiteral("05.03.2024"), QStringLiteral("Romashka Ltd"),
                         QStringLiteral("Supplier Incorporated"), QStringLiteral("Hex nut M8"), QStringLiteral("Washer 8 mm"),
                         QStringLiteral("Ivanov"), QStringLiteral("Contract 7"), QStringLiteral("Kyiv, Khreshchatyk 1"),
                         QStringLiteral("pcs")};
    // Net unit prices, the net sums, the totals.
    const std::pair<double, int> numbers[] = {{8.33, 2}, {25, 2}, {102.99, 2}, {17.17, 2}};
    // The numbers are formatted in the locale that the preview callback stored while printing, so
    // this has to follow Print(); decimal signs differ between the languages.
    for (const auto &[shown, decimals] : numbers)
        expected << m_locale.toString(shown, 'f', decimals);
    for (const QString &shown : expected)
        EXPECT_TRUE(text.contains(shown)) << GetParam().folder << " lacks " << shown.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Delivery"))) << "the spread service is in the goods prices";
    // Only the start of the sentence is looked for, as the page may wrap the rest. The cut is at
    // the first blank from position 8 on: "one hundred two..." is shortened to "one hundred".
    const QString words = MoneyToStr(102.99).simplified();
    EXPECT_TRUE(text.simplified().contains(words.left(words.indexOf(QLatin1Char(' '), 8))))
        << GetParam().folder << " lacks " << words.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintedInWaybill, ::testing::ValuesIn(ReportLanguages));

} // namespace
