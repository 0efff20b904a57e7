// The further taxes of a line in the document model: rates kept by tax id,
// amounts in the base currency on the line's net sum, the line's sums with
// them, and taxes the document has no fields for passed over.

#include "documents/model/DocModel.h"

#include <gtest/gtest.h>

namespace lineTaxes {

constexpr int Excise = 3;
constexpr int EcoFee = 7;
// Made after the document opened: it has no fields for it.
constexpr int NewTax = 9;

// One document line and the results expected from it. The price holds VAT, so the taxes must start
// from the net sum: 2 at 118 with 18% VAT is 236, and 236 / 1.18 = 200.
struct TaxCase
{
    const char *name;
    double amount;
    double price;  // in the document currency, VAT included
    double nds;
    double rate;   // of the document currency
    QMap<int, double> rates;
    // Keyed by tax id; each value is the rate followed by the amount, so {5, 10} is 5% that
    // charges 10.00.
    LineTaxes taxes;
    // In the base currency, with VAT and the further taxes included; sumcurr is the same total in
    // the document currency, 246 / 2 = 123 at rate 2.
    double sumwithnds;
    double sumcurr;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name instead of
// the raw bytes of the struct.
void PrintTo(const TaxCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineTaxArithmetic : public ::testing::TestWithParam<TaxCase>
{
};

TEST_P(LineTaxArithmetic, ChargesEachTaxOnTheNetSumInTheBaseCurrency)
{
    const TaxCase &c = GetParam();
    DocModel model;
    model.Header.rate = c.rate;
    // Only these two taxes get fields, which is what makes NewTax unknown to the model.
    model.addTaxFields({Excise, EcoFee});
    model.mdDet.append();
    DocPos pos;
    pos.posid = -1;
    pos.amount = c.amount;
    pos.price = c.price;
    pos.nds = c.nds;
    pos.onvalue = c.rate;
    DocPosTable::write(model.mdDet, pos);
    // The line must already hold its price, amount and VAT, since the tax amounts come from them:
    // 3 at 10 with 20% VAT is 30, net 25, so 1.5% gives 0.375, kept as 0.38, and 0.333% gives
    // 0.08325, kept as 0.08. The total is 30.46.
    model.setLineTaxRates(c.rates);

    EXPECT_EQ(model.lineTaxes(), c.taxes);
    EXPECT_DOUBLE_EQ(model.mdDet.fieldByName(u"sumwithnds")->asFloat(), c.sumwithnds);
    EXPECT_DOUBLE_EQ(model.mdDet.fieldByName(u"sumcurr")->asFloat(), c.sumcurr);
    // With a single line, the document's total must equal that line's sum, further taxes included.
    EXPECT_DOUBLE_EQ(model.GetSummAll().SummAll, c.sumwithnds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTaxArithmetic,
    ::testing::Values(
        TaxCase{"2 at 118 with 18% VAT and a 5% tax: 10.00 on the net 200.00", 2, 118, 18, 1, {{Excise, 5}},
                {{Excise, {5, 10}}}, 246, 246},
        TaxCase{"the same in a currency at rate 2: the amount is the base currency's", 2, 59, 18, 2, {{Excise, 5}},
                {{Excise, {5, 10}}}, 246, 123},
        TaxCase{"two taxes, each rounded to cents", 3, 10, 20, 1, {{Excise, 1.5}, {EcoFee, 0.333}},
                {{Excise, {1.5, 0.38}}, {EcoFee, {0.333, 0.08}}}, 30.46, 30.46},
        TaxCase{"a rate of 0 charges nothing", 2, 118, 18, 1, {{Excise, 0}}, {}, 236, 236},
        TaxCase{"a tax made after the document opened is passed over", 2, 118, 18, 1, {{NewTax, 5}, {EcoFee, 1}},
                {{EcoFee, {1, 2}}}, 238, 238},
        TaxCase{"no VAT: the tax is on the whole sum", 4, 25, 0, 1, {{Excise, 10}}, {{Excise, {10, 10}}}, 110,
                110}));

TEST(LineTaxes, FollowTheLinesPriceAndAmountWhenItsSumsAreComputed)
{
    DocModel model;
    model.addTaxFields({Excise});
    model.mdDet.append();
    DocPos pos;
    pos.posid = -1;
    pos.amount = 2;
    pos.price = 118;
    pos.nds = 18;
    pos.onvalue = 1;
    DocPosTable::write(model.mdDet, pos);
    model.setLineTaxRates({{Excise, 5}});

    // Only the amount changes; UpdatePos has to work the tax out again from the rate kept on the
    // line: 3 at 118 is 354, net 300, and 5% of that is 15.
    model.mdDet.edit();
    model.mdDet.fieldByName(u"amount")->setAsFloat(3);
    model.UpdatePos();
    EXPECT_EQ(model.lineTaxes(), (LineTaxes{{Excise, {5, 15}}}));

    // An empty map takes the taxes off the line, and the sum field must become null, not 0.
    model.setLineTaxRates({});
    EXPECT_TRUE(model.lineTaxes().isEmpty());
    EXPECT_TRUE(model.mdDet.fieldByName(DocPosTable::taxSumField(Excise))->isNull());
}

TEST(LineTaxes, AreWrittenAsTheRatesASaveStores)
{
    EXPECT_EQ(TaxRatesOf({{Excise, {1.5, 3}}, {EcoFee, {20, 40}}}),
              (QList<std::pair<int, double>>{{Excise, 1.5}, {EcoFee, 20}}));
    EXPECT_TRUE(TaxRatesOf({}).isEmpty());
}

// A journal's detail row shows the rates its tax text lists, and their
// amounts on its net sum; a tax the journal lists no columns for is passed over.
TEST(JournalTaxes, ShowTheRatesOfTheTaxTextAndTheirAmounts)
{
    // A nullopt expects a null field. The empty entry between two semicolons, the unknown id 9,
    // the unreadable rate and the rate of 0 must each be skipped without spoiling the entries
    // beside them. On the net 200, 1.5% is 3 and 20% is 40.
    const struct
    {
        const char *text;
        std::optional<double> exciseRate;
        std::optional<double> exciseAmount;
        std::optional<double> ecoRate;
        std::optional<double> ecoAmount;
    } cases[] = {
        {"3,1.5;;7,20", 1.5, 3, 20, 40},
        {"9,4;7,0.5", std::nullopt, std::nullopt, 0.5, 1},
        {"3,abc;7,0", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        TMemoryDataSet row;
        row.addField(QStringLiteral("tax"), TFieldType::String, 255);
        for (const int taxid : {Excise, EcoFee}) {
            row.addField(DocPosTable::taxRateField(taxid), TFieldType::Float);
            row.addField(DocPosTable::taxSumField(taxid), TFieldType::Float);
        }
        row.createDataSet();
        row.append();
        row.fieldByName(u"tax")->setAsString(QString::fromLatin1(c.text));
        ShowJournalTaxRates(row);
        // NewTax is asked for although the row has no fields for it, so the call must pass over
        // it.
        ShowJournalTaxAmounts(row, {Excise, EcoFee, NewTax}, 200);
        // Keeps a null field apart from a stored 0.
        const auto value = [&row](const QString &name) -> std::optional<double> {
            const TField *field = row.fieldByName(name);
            return field->isNull() ? std::nullopt : std::optional<double>(field->asFloat());
        };
        EXPECT_EQ(value(DocPosTable::taxRateField(Excise)), c.exciseRate) << c.text;
        EXPECT_EQ(value(DocPosTable::taxSumField(Excise)), c.exciseAmount) << c.text;
        EXPECT_EQ(value(DocPosTable::taxRateField(EcoFee)), c.ecoRate) << c.text;
        EXPECT_EQ(value(DocPosTable::taxSumField(EcoFee)), c.ecoAmount) << c.text;
    }
}

} // namespace lineTaxes
