// The outgoing waybill's print: the print copy of the positions with net
// prices and tax sums, the tax table, the sort, the variables, and the
// template of every language folder printed to PDF and read back.

#include "documents/print/WaybillOutPrint.h"

#include "core/rules/InWords.h"
#include "core/rules/StockRests.h"
#include "documents/model/DocModel.h"
#include "documents/print/tests/PrintCases.h"
#include "documents/print/tests/PrintedPages.h"

#include <QScopeGuard>
#include <map>
#include <gtest/gtest.h>

namespace {

// Fills plain documents through the local append, constructs a print from them together with a tax
// list, and checks the row table, the tax table and the values answered by name. The page tests go
// on to print into a PDF and search its text. The answered position values belong to the current
// row of mdReport, so a test with several rows moves that cursor before it asks. Tax fields have
// to be added to a document before a row can carry taxes.
constexpr int Excise = 1;
constexpr int EcoFee = 2;
// Has fields in the document but no entry in TaxList, which separates what counts in a position's
// tax sum from what the tax table lists.
constexpr int Unlisted = 9;

const QList<PrintedTax> TaxList{{Excise, QStringLiteral("Excise")}, {EcoFee, QStringLiteral("Eco fee")}};

// Rate and sum are given independently and nothing here ties them together, so a test can set up a
// sum without a rate.
struct TaxOfRow
{
    int taxid;
    double rate;
    double sum;
};

// Writes one posted row. Each tax in the list needs its fields in the document already, through
// addTaxFields; pos is a copy, so setting posid does not reach the caller.
void append(DocModel &doc, DocPos pos, const QList<TaxOfRow> &taxes = {}, bool withoutVatRate = false)
{
    pos.posid = doc.NextPosID();
    doc.mdDet.append();
    DocPosTable::write(doc.mdDet, pos);
    // Has to come after write, so that the row ends with a null rate and not with the number held
    // in pos.
    if (withoutVatRate)
        doc.mdDet.fieldByName(u"nds")->clear();
    for (const TaxOfRow &tax : taxes) {
        doc.mdDet.fieldByName(DocPosTable::taxRateField(tax.taxid))->setValue(tax.rate);
        doc.mdDet.fieldByName(DocPosTable::taxSumField(tax.taxid))->setValue(tax.sum);
    }
    doc.mdDet.post();
}

WaybillOutPrintSettings settings(int printType, int sortField = 0, bool sortDesc = false, int showModel = 0)
{
    WaybillOutPrintSettings result;
    result.printType = printType;
    result.sortField = sortField;
    result.sortDesc = sortDesc;
    result.showModel = showModel;
    return result;
}

// One position printed alone.
struct PositionCase
{
    const char *what;
    int printType;
    int postype;
    double amount;
    // Hours per unit of a service, which multiply the amount; 0 means no norm, and goods ignore
    // it.
    double norm;
    double price;
    // Empty stands for a row whose rate is null, not for a rate of 0.
    std::optional<double> nds;
    double onvalue;
    double printedPrice;
    double printedAmount;
    double possum;
    double possumwonds;
};

class PrintedPosition : public ::testing::TestWithParam<PositionCase>
{
};

// Norm and position type act on the printed amount, the print type on the price alone. Both sums
// start from the gross price times the printed amount, whichever price is shown.
TEST_P(PrintedPosition, HasItsNetPriceAmountAndSums)
{
    const PositionCase &c = GetParam();
    DocModel doc;
    DocPos pos = position(QStringLiteral("Goods"), c.amount, c.price, c.nds.value_or(0));
    pos.postype = c.postype;
    pos.norm = c.norm;
    pos.onvalue = c.onvalue;
    append(doc, pos, {}, !c.nds);
    const WaybillOutPrint print(doc, {}, TaxList, settings(c.printType));
    ASSERT_EQ(print.mdReport.recordCount(), 1);
    EXPECT_NEAR(field(print.mdReport, "price"), c.printedPrice, 1e-9);
    EXPECT_DOUBLE_EQ(field(print.mdReport, "price2"), c.price);
    EXPECT_DOUBLE_EQ(field(print.mdReport, "amount"), c.printedAmount);
    // The sums are rounded to cents and so are compared as exact doubles, unlike the net price
    // above.
    EXPECT_DOUBLE_EQ(number(print, QStringLiteral("possum")), c.possum);
    EXPECT_DOUBLE_EQ(number(print, QStringLiteral("PosSumWONDS")), c.possumwonds);
}

// Three pieces at 10 with print type 0 show a price of 8.3333, yet possum stays at the gross 30
// and only possumwonds drops to 25. A service of 4 with norm 0.5 prints an amount of 2, a sum of
// 20 and, less 3.33 of VAT, 16.67. With norm 0 the amount stays 4. A currency factor of 2 doubles
// the sums but not the price.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedPosition,
    ::testing::Values(
        PositionCase{"gross price as stored", 1, ptGoods, 3, 0, 120, 20, 1, 120, 3, 360, 300},
        // The net price keeps its VAT unrounded, so that price and VAT give the gross cents.
        PositionCase{"net price", 0, ptGoods, 3, 0, 10, 20, 1, 10 - 10.0 / 6, 3, 30, 25},
        PositionCase{"net price of odd cents", 0, ptGoods, 1, 0, 9.99, 20, 1, 8.325, 1, 9.99, 8.32},
        PositionCase{"no VAT rate, net", 0, ptGoods, 2, 0, 50, std::nullopt, 1, 50, 2, 100, 100},
        PositionCase{"no VAT rate, gross", 1, ptGoods, 2, 0, 50, std::nullopt, 1, 50, 2, 100, 100},
        PositionCase{"service of norm 2", 1, ptService, 3, 2, 10, 20, 1, 10, 6, 60, 50},
        PositionCase{"service of norm 1", 1, ptService, 3, 1, 10, 20, 1, 10, 3, 30, 25},
        // Its hours, as the document charges it: the printed sum agrees with the document's.
        PositionCase{"service of half an hour", 1, ptService, 4, 0.5, 10, 20, 1, 10, 2, 20, 16.67},
        PositionCase{"service without norm", 1, ptService, 4, 0, 10, 20, 1, 10, 4, 40, 33.33},
        PositionCase{"goods ignore the norm", 1, ptGoods, 3, 2, 10, 20, 1, 10, 3, 30, 25},
        // The sums are in the base currency.
        PositionCase{"foreign currency", 1, ptGoods, 1, 0, 10, 20, 2, 10, 1, 20, 16.67},
        PositionCase{"foreign currency, net", 0, ptGoods, 1, 0, 10, 20, 2, 10 - 10.0 / 6, 1, 20, 16.67}),
    [](const ::testing::TestParamInfo<PositionCase> &info) { return caseName(info.param.what); });

// Three rows with different mixes of taxes: two listed ones, a listed one with one that TaxList
// lacks, and a tax with a sum but a rate of 0. GoogleTest builds the fixture anew for each test,
// so the document starts the same.
class PrintTaxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.addTaxFields({Excise, EcoFee, Unlisted});
        append(doc, position(QStringLiteral("Beer"), 10, 12), {{Excise, 5, 5.00}, {EcoFee, 1, 1.00}});
        append(doc, position(QStringLiteral("Wine"), 1, 60), {{Excise, 5, 2.50}, {Unlisted, 3, 0.90}});
        // A sum without a rate counts nothing.
        append(doc, position(QStringLiteral("Water"), 1, 1), {{EcoFee, 0, 7.00}});
    }
    DocModel doc;
};

// Wine gives 2.50 + 0.90 = 3.40, as the unlisted tax still counts in its position; Water gives 0
// despite its 7.00. In the table Excise collects 5.00 + 2.50 = 7.50, the eco fee stays at 1.00,
// and the unlisted tax has no line.
TEST_F(PrintTaxes, SumEachPositionsTaxesAndListOnlyTheTaxesOfTheBook)
{
    const WaybillOutPrint print(doc, {}, TaxList, settings(1));
    const QList<double> expectedSums{6.00, 3.40, 0};
    ASSERT_EQ(print.mdReport.recordCount(), expectedSums.size());
    for (int row = 0; row < expectedSums.size(); ++row) {
        // Record numbers start at 1. The cast is needed because the print is const, while moving
        // the cursor is not a const operation.
        const_cast<TMemoryDataSet &>(print.mdReport).setRecNo(row + 1);
        EXPECT_NEAR(number(print, QStringLiteral("postaxsum")), expectedSums[row], 1e-9) << row;
    }
    struct TaxRow
    {
        int taxid;
        QString name;
        double rate;
        double sum;
    };
    const QList<TaxRow> expected{{Excise, QStringLiteral("Excise"), 5, 7.50}, {EcoFee, QStringLiteral("Eco fee"), 1, 1.00}};
    ASSERT_EQ(print.mdTaxes.recordCount(), expected.size());
    for (const TaxRow &tax : expected) {
        ASSERT_TRUE(const_cast<TMemoryDataSet &>(print.mdTaxes).locate(QStringLiteral("taxid"), {tax.taxid}));
        EXPECT_EQ(print.mdTaxes.fieldByName(u"name")->asString(), tax.name);
        // In the tax table onvalue holds the tax rate, not a currency factor as in the positions.
        EXPECT_DOUBLE_EQ(field(print.mdTaxes, "onvalue"), tax.rate);
        EXPECT_NEAR(field(print.mdTaxes, "taxsum"), tax.sum, 1e-9);
    }
}

// Asks for net prices and a descending sort, which both change the rows, and expects that to
// happen in the print copy alone.
TEST_F(PrintTaxes, LeaveTheDocumentAsItWas)
{
    const DataPacket before = doc.mdDet.toPacket();
    const WaybillOutPrint print(doc, {}, TaxList, settings(0, 1, true));
    EXPECT_EQ(doc.mdDet.toPacket(), before);
}

class PrintOrder : public ::testing::TestWithParam<SortCase>
{
};

void appendThreeGoods(DocModel &doc)
{
    for (const DocPos &pos : threeGoods())
        append(doc, pos);
}

// The rows are entered as beta, Alpha, gamma. Sorting by article has to ignore case, or a-2 would
// fall behind A-3.
TEST_P(PrintOrder, FollowsTheSortSetting)
{
    DocModel doc;
    appendThreeGoods(doc);
    WaybillOutPrint print(doc, {}, TaxList, settings(1, GetParam().sortField, GetParam().desc));
    EXPECT_EQ(printedNames(print), GetParam().names);
}

// Without a sort setting the print follows the order the document shows, not the order of entry:
// the index turns beta, Alpha, gamma into gamma, beta, Alpha. The document's index has to be the
// same afterwards.
TEST(PrintOrderOfTheGrid, IsKeptWithoutSortSetting)
{
    DocModel doc;
    appendThreeGoods(doc);
    doc.mdDet.setIndexFieldNames(QStringLiteral("matname DESC"));
    WaybillOutPrint print(doc, {}, TaxList, settings(1, 0));
    EXPECT_EQ(printedNames(print), (QStringList{"gamma", "beta", "Alpha"}));
    EXPECT_EQ(doc.mdDet.indexFieldNames(), QStringLiteral("matname DESC"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintOrder, ::testing::ValuesIn(SortCases));

class PrintedItem : public ::testing::TestWithParam<ItemCase>
{
};

// Asks for the value in capitals, where the incoming test writes Item: the spelling of a name must
// not matter.
TEST_P(PrintedItem, IsBuiltAsTheSettingSays)
{
    DocModel doc;
    DocPos pos = position(QStringLiteral("Drill"), 1, 1);
    pos.artikul = QStringLiteral("DR-18");
    append(doc, pos);
    const WaybillOutPrint print(doc, {}, TaxList, settings(1, 0, false, GetParam().showModel));
    EXPECT_EQ(print.value(QStringLiteral("ITEM")).value_or(QVariant()).toString(), GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintedItem, ::testing::ValuesIn(ItemCases));

// The totals do not follow from the positions of the tests, so a print that shows them has read
// the header.
WaybillOutPrintHeader header()
{
    WaybillOutPrintHeader h;
    h.docnum = QStringLiteral("OUT-0042");
    h.docdate = QDate(2024, 3, 5);
    h.ent.ShortName = QStringLiteral("Romashka Ltd");
    h.ent.Address = QStringLiteral("Kyiv, Khreshchatyk 1");
    h.ent.BankName = QStringLiteral("First Bank");
    h.kafullname = QStringLiteral("Buyer Incorporated");
    h.reason = QStringLiteral("Contract 7");
    h.personname = QStringLiteral("Ivanov");
    h.received = QStringLiteral("Petrov");
    h.att = QStringLiteral("No. 15 dated 01.03.2024");
    h.sumall = 102.99;
    h.sumnds = 17.17;
    return h;
}

// An unknown name answers nullopt and not an empty value. The rate of 7 differs from the
// position's 20, which shows that curnds is taken from the settings.
TEST_F(PrintVariables, AnswerTheHeaderAndLeaveOtherNames)
{
    DocModel doc;
    append(doc, position(QStringLiteral("Drill"), 1, 1));
    WaybillOutPrintSettings s = settings(0);
    s.commonNDS = 7;
    const WaybillOutPrint print(doc, header(), TaxList, s);
    const auto text = [&](const char *name) { return print.value(QString::fromLatin1(name)).value_or(QVariant()).toString(); };
    EXPECT_EQ(text("DocNum"), QStringLiteral("OUT-0042"));
    EXPECT_EQ(print.value(QStringLiteral("docdate")), QVariant(QDate(2024, 3, 5)));
    // The code is made from WBO followed by the document number, so changing either changes the
    // barcode; its length is 13 characters.
    EXPECT_EQ(text("barcode"), genBarCodeFromStr(QStringLiteral("WBOOUT-0042")));
    EXPECT_EQ(text("barcode").size(), 13);
    EXPECT_EQ(text("entname"), QStringLiteral("Romashka Ltd"));
    EXPECT_EQ(text("kafullname"), QStringLiteral("Buyer Incorporated"));
    EXPECT_EQ(text("att"), QStringLiteral("No. 15 dated 01.03.2024"));
    EXPECT_EQ(number(print, QStringLiteral("curnds")), 7);
    EXPECT_EQ(number(print, QStringLiteral("printtype")), 0);
    EXPECT_EQ(number(print, QStringLiteral("sumall")), 102.99);
    EXPECT_TRUE(text("propis").startsWith(QStringLiteral("one hundred two"))) << text("propis").toStdString();
    EXPECT_EQ(print.value(QStringLiteral("Page")), std::nullopt);
    EXPECT_EQ(print.value(QStringLiteral("mdReport.matname")), std::nullopt);
}

// The print itself can be constructed from an empty document; it is Print() that refuses, before
// the preview is called.
TEST_F(PrintVariables, NothingIsPrintedWithoutPositions)
{
    DocModel doc;
    WaybillOutPrint print(doc, header(), TaxList, settings(1));
    bool shown = false;
    SetReportPreview([&shown](report::Report &) { shown = true; });
    // Removes the callback while the variable shown, which it refers to, still exists.
    const auto removePreview = qScopeGuard([] { SetReportPreview(nullptr); });
    EXPECT_FALSE(print.Print());
    EXPECT_FALSE(shown);
}

class PrintedWaybill : public PrintedPages
{
};

// Nuts: 3 at 10 make 30 gross and 25 net, 8.3333 each. Washers: 2 at 9.99 make 19.98 gross, less
// 3.33 of VAT 16.65, 8.325 each. The excise of 1.25 is the sum stored in the row, and the last two
// numbers are the header's totals.
TEST_P(PrintedWaybill, ShowsNetPricesSumsAndTaxesOnThePage)
{
    DocModel doc;
    doc.addTaxFields({Excise});
    append(doc, position(QStringLiteral("Hex nut M8"), 3, 10), {{Excise, 5, 1.25}});
    append(doc, position(QStringLiteral("Washer 8 mm"), 2, 9.99));
    WaybillOutPrint print(doc, header(), TaxList, settings(0, 1));
    ASSERT_TRUE(print.Print());
    EXPECT_TRUE(m_messages.isEmpty());
    const QString text = printedText();
    QStringList expected{QStringLiteral("OUT-0042"), QStringLiteral("05.03.2024"), QStringLiteral("Romashka Ltd"),
                         QStringLiteral("Buyer Incorporated"), QStringLiteral("Hex nut M8"), QStringLiteral("Washer 8 mm"),
                         QStringLiteral("Excise 5%"), QStringLiteral("Petrov"), QStringLiteral("No. 15 dated"),
                         QStringLiteral("Contract 7"), QStringLiteral("Kyiv, Khreshchatyk 1")};
    // Net unit prices, the gross sums and the sums without VAT, the tax, the totals.
    const std::pair<double, int> numbers[] = {{8.3333, 4}, {8.325, 3}, {30, 2},     {25, 2},    {19.98, 2},
                                              {16.65, 2},  {1.25, 2},  {102.99, 2}, {17.17, 2}};
    // The second number is the count of decimals expected on the page: the net price shows up to
    // four, the sums two. Formatting uses the locale noted during Print().
    for (const auto &[shown, decimals] : numbers)
        expected << m_locale.toString(shown, 'f', decimals);
    for (const QString &shown : expected)
        EXPECT_TRUE(text.contains(shown)) << GetParam().folder << " lacks " << shown.toStdString() << "\n" << text.toStdString();
    // The sum in words, as far as its first line goes.
    const QString words = MoneyToStr(102.99).simplified();
    // Cuts at the first blank from position 8 on, which leaves "one hundred" in English. Both
    // texts are simplified first, so that line breaks and column gaps count as single blanks.
    EXPECT_TRUE(text.simplified().contains(words.left(words.indexOf(QLatin1Char(' '), 8))))
        << GetParam().folder << " lacks " << words.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintedWaybill, ::testing::ValuesIn(ReportLanguages));

// The words that stand before the tax number and the bank code, by report language.
const std::map<std::string, std::pair<QString, QString>> RequisiteWords{
    {"ENG", {QStringLiteral("Tax ID"), QStringLiteral("bank code")}},
    {"RUS", {QStringLiteral("ИНН"), QStringLiteral("БИК")}},
    {"UKR", {QStringLiteral("ІПН"), QStringLiteral("МФО")}},
    {"ESP", {QStringLiteral("NIF"), QStringLiteral("código del banco")}}};

class PrintedRequisites : public PrintedPages
{
protected:
    // Prints a one-row waybill for the given supplier and returns the page text with its blanks
    // simplified. It uses EXPECT_TRUE because GoogleTest's ASSERT macros can only be used in
    // functions that return void.
    QString printed(const EntRequisites &ent)
    {
        DocModel doc;
        append(doc, position(QStringLiteral("Hex nut M8"), 1, 10));
        WaybillOutPrintHeader h = header();
        h.ent = ent;
        EXPECT_TRUE(WaybillOutPrint(doc, h, TaxList, settings(0, 1)).Print());
        return printedText().simplified();
    }
    // Throws if a report language has no entry in RequisiteWords, so a new language needs its
    // words there too.
    const std::pair<QString, QString> &words() const { return RequisiteWords.at(GetParam().folder); }
};

// Prints twice. The first supplier has no tax number or bank data, and then the words that
// introduce them must be missing as well, not stand before a gap. The second has them, and each
// word must be followed by its number.
TEST_P(PrintedRequisites, OfTheSupplierPrintWholeAndOnlyWhenKnown)
{
    EntRequisites ent;
    ent.ShortName = QStringLiteral("Romashka Ltd");
    // Long enough to need more than a short field; looking for its last words shows that the
    // address is not cut off.
    ent.Address = QStringLiteral("01001, Ukraine, Kyiv region, Kyiv, Khreshchatyk street 1, office 27, entrance from the yard");
    ent.Phone = QStringLiteral("044 123 45 67");
    const QString bare = printed(ent);
    for (const QString &shown : {QStringLiteral("entrance from the yard"), QStringLiteral("044 123 45 67")})
        EXPECT_TRUE(bare.contains(shown)) << GetParam().folder << " lacks " << shown.toStdString() << "\n" << bare.toStdString();
    EXPECT_FALSE(bare.contains(words().first)) << bare.toStdString();
    EXPECT_FALSE(bare.contains(words().second)) << bare.toStdString();

    ent.TaxNumber = QStringLiteral("1234567890");
    ent.AccountNumber = QStringLiteral("26001234567");
    ent.BankName = QStringLiteral("First Bank");
    ent.BankCode = QStringLiteral("300001");
    const QString full = printed(ent);
    // The word and its number are searched for as one string with a single blank between them,
    // which works because printed() simplifies the text.
    for (const QString &shown : {words().first + QStringLiteral(" 1234567890"), QStringLiteral("26001234567"),
                                 QStringLiteral("First Bank"), words().second + QStringLiteral(" 300001")})
        EXPECT_TRUE(full.contains(shown)) << GetParam().folder << " lacks " << shown.toStdString() << "\n" << full.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintedRequisites, ::testing::ValuesIn(ReportLanguages));

} // namespace
