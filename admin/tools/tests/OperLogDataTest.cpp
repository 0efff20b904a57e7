// The before and after data of operation-log rows, read in the layout of
// their kind of record: every value under its own label, also when another
// value is empty.

#include "admin/tools/OperLogData.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// One row's data and what decoding it must give; the cases below fix the rules of each layout.
struct DecodeCase
{
    // Becomes the test's name through the generator below, so it must be unique in the suite and
    // made of letters and digits.
    const char *name;
    OperLogLayout layout;
    // Fields parted by semicolons in stored order, which can differ from the order shown:
    // "A-17;Bolt M6" is shown with Bolt M6 first.
    const char *dataList;
    // Compared as a whole list, so the order of the labels counts, and a label whose value is
    // empty must still be there.
    QList<OperLogLine> lines;
    // The single field values in data order, including one that no line shows, such as the -1 of
    // DocumentWithTime, and without what a line adds: 12.5 here where the line says 12.5%.
    QStringList boldValues;
};

class OperLogDecoding : public ::testing::TestWithParam<DecodeCase>
{
protected:
    // The expected sums are written with US separators, as in 1,500.5, so the default locale is
    // pinned; under another one the same sum could be grouped otherwise.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_P(OperLogDecoding, PutsEachValueUnderItsLabel)
{
    const DecodeCase &c = GetParam();
    // The word joins a document's number to its date and the currency follows its sum, as in "WB-2
    // of 2024-03-01" and "0 USD".
    const OperLogDecoded decoded = DecodeOperLogData(c.layout, QString::fromUtf8(c.dataList), QStringLiteral("of"),
                                                     QStringLiteral("USD"));
    EXPECT_EQ(decoded.lines, c.lines);
    EXPECT_EQ(decoded.boldValues, c.boldValues);
}

using L = OperLogLine;

// In DocumentWithTime the time is cut off but the space before it stays, 1500.5000 becomes
// 1,500.5, and the third field reaches only the bold values. TaxWaybill has no such field and
// keeps the digits of its sum as written, 99.5000. Plain shows the whole text in one line and
// splits only the bold values.
INSTANTIATE_TEST_SUITE_P(
    Layouts, OperLogDecoding,
    ::testing::Values(
        DecodeCase{"Goods", OperLogLayout::Goods, "A-17;Bolt M6", {L{"Name", "Bolt M6"}, L{"Artikul", "A-17"}},
                   {"A-17", "Bolt M6"}},
        DecodeCase{"GoodsWithoutArticle", OperLogLayout::Goods, ";Bolt M6", {L{"Name", "Bolt M6"}, L{"Artikul", ""}},
                   {"", "Bolt M6"}},
        DecodeCase{"Measure", OperLogLayout::ShortNameAndName, "pcs;pieces",
                   {L{"Name", "pieces"}, L{"ShortName", "pcs"}}, {"pcs", "pieces"}},
        DecodeCase{"CurrencyWithItsRate", OperLogLayout::ShortNameAndName, "USD;US Dollar;2024-05-15;41.50000000",
                   {L{"Name", "US Dollar"}, L{"ShortName", "USD"}, L{"RateDate", "2024-05-15"}, L{"Rate", "41.5"}},
                   {"USD", "US Dollar", "2024-05-15", "41.5"}},
        DecodeCase{"PriceType", OperLogLayout::PriceType, "Retail;12.5000",
                   {L{"Name", "Retail"}, L{"Extra", "12.5%"}}, {"Retail", "12.5"}},
        DecodeCase{"PriceTypeWithAWordForPercent", OperLogLayout::PriceType, "Retail;n/a",
                   {L{"Name", "Retail"}, L{"Extra", "n/a%"}}, {"Retail", "n/a"}},
        DecodeCase{"DocumentWithTime", OperLogLayout::Document, "WB-1;2024-03-01 14:30;-1;1500.5000;Acme",
                   {L{"DocNum", "WB-1 of 2024-03-01 "}, L{"KAgent", "Acme"}, L{"Summ", "1,500.5 USD"}},
                   {"WB-1", "2024-03-01 ", "-1", "1,500.5", "Acme"}},
        DecodeCase{"DocumentDateOnly", OperLogLayout::Document, "WB-2;2024-03-01;1;0;Acme",
                   {L{"DocNum", "WB-2 of 2024-03-01"}, L{"KAgent", "Acme"}, L{"Summ", "0 USD"}},
                   {"WB-2", "2024-03-01", "1", "0", "Acme"}},
        DecodeCase{"DocumentWithoutNumber", OperLogLayout::Document, ";2024-03-01;1;10;Acme",
                   {L{"DocNum", " of 2024-03-01"}, L{"KAgent", "Acme"}, L{"Summ", "10 USD"}},
                   {"", "2024-03-01", "1", "10", "Acme"}},
        DecodeCase{"DocumentWithoutPartner", OperLogLayout::Document, "WB-3;2024-03-01;1;10;",
                   {L{"DocNum", "WB-3 of 2024-03-01"}, L{"KAgent", ""}, L{"Summ", "10 USD"}},
                   {"WB-3", "2024-03-01", "1", "10", ""}},
        DecodeCase{"TaxWaybill", OperLogLayout::TaxWaybill, "TW-9;2024-03-02; 99.5000;Acme",
                   {L{"DocNum", "TW-9 of 2024-03-02"}, L{"KAgent", "Acme"}, L{"Summ", "99.5000 USD"}},
                   {"TW-9", "2024-03-02", " 99.5000", "Acme"}},
        DecodeCase{"Plain", OperLogLayout::Plain, "Main store;;x", {L{"Name", "Main store;;x"}},
                   {"Main store", "", "x"}}),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// A form class and a table id that must lead to the same layout, so that a row reads alike in
// either view.
struct LayoutCase
{
    const char *className;
    // Need not be unique: TfmMeasures and TfmCurrency both come with 1 and share a layout.
    int tabid;
    OperLogLayout layout;
};

class OperLogLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(OperLogLayouts, AreChosenByClassInTheRecordViewAndByTableInTheHistory)
{
    EXPECT_EQ(OperLogLayoutOfClass(QString::fromLatin1(GetParam().className)), GetParam().layout);
    EXPECT_EQ(OperLogLayoutOfTable(GetParam().tabid), GetParam().layout);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OperLogLayouts,
                         ::testing::Values(LayoutCase{"TfmMaterials", 6, OperLogLayout::Goods},
                                           LayoutCase{"TfmMeasures", 1, OperLogLayout::ShortNameAndName},
                                           LayoutCase{"TfmCurrency", 1, OperLogLayout::ShortNameAndName},
                                           LayoutCase{"TfmPriceTypes", 31, OperLogLayout::PriceType},
                                           LayoutCase{"TfmWaybillOut", 24, OperLogLayout::Document},
                                           LayoutCase{"TfmPayDoc", 27, OperLogLayout::Document},
                                           LayoutCase{"TfmTaxWB", 33, OperLogLayout::TaxWaybill},
                                           LayoutCase{"TfmKAgent", 5, OperLogLayout::Plain}));

} // namespace
