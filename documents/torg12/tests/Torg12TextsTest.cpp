// What the goods waybill form writes of its parties, typed numbers and
// positions.

#include "documents/torg12/Torg12Texts.h"

#include "platform/data/TMemoryDataSet.h"
#include "testsupport/client/WithClientSession.h"

#include <gtest/gtest.h>

namespace {

// Every requisite is filled in, so a test blanks just the ones whose absence it checks. The short
// and the full name differ on purpose: the expected text shows which of the two was printed.
TvtKAgent::Values partner(int ktype)
{
    TvtKAgent::Values values;
    values.ktype = ktype;
    values.name = QStringLiteral("Acme");
    values.fullname = QStringLiteral("Acme Trading LLC");
    values.inn = QStringLiteral("7701234567");
    values.kpp = QStringLiteral("770101001");
    values.phone = QStringLiteral("495 111 22 33");
    values.docseries = QStringLiteral("45 01");
    values.docnum = QStringLiteral("123456");
    return values;
}

// One row of the table: the input that varies between partners and the exact lines expected,
// trailing spaces included. The what text is printed when the row fails, so it has to tell the
// cases apart.
struct PartnerCase
{
    const char *what;
    int ktype;
    bool withPhone;
    QString account;
    QStringList lines;
};

class PartnerLines : public ::testing::TestWithParam<PartnerCase>
{
};

TEST_P(PartnerLines, NameTheCodesOrPassportThenAddressAndAccount)
{
    const PartnerCase &c = GetParam();
    TvtKAgent::Values values = partner(c.ktype);
    if (!c.withPhone)
        values.phone.clear();
    // The address goes in with a trailing space. With a phone the expected line closes up to
    // "Tverskaya, тел.: ..." and ends in a space of its own; without one the address stays as
    // given. An empty account adds no third line.
    EXPECT_EQ(Torg12PartnerLines(values, QStringLiteral("Moscow, 1 Tverskaya "), c.account), c.lines) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartnerLines,
    ::testing::Values(
        PartnerCase{"a firm with its codes, phone and account",
                    0,
                    true,
                    QStringLiteral("р/с 40702 в Bank"),
                    {QStringLiteral("Acme Trading LLC, ИНН/КПП 7701234567/770101001, "),
                     QStringLiteral("Moscow, 1 Tverskaya, тел.: 495 111 22 33 "), QStringLiteral("р/с 40702 в Bank")}},
        PartnerCase{"a private person by passport, without an account",
                    1,
                    false,
                    QString(),
                    {QStringLiteral("Acme Trading LLC, Паспорт  45 01 123456, "), QStringLiteral("Moscow, 1 Tverskaya ")}},
        PartnerCase{"an employee by passport",
                    2,
                    false,
                    QString(),
                    {QStringLiteral("Acme Trading LLC, Паспорт  45 01 123456, "), QStringLiteral("Moscow, 1 Tverskaya ")}}));

TEST(PartnerLine, APartnerWithoutCodesOrDocumentHasItsNameAlone)
{
    TvtKAgent::Values firm = partner(0);
    // The kpp stays set here, so the test also shows that a firm without its inn prints no codes
    // at all, not a lone kpp.
    firm.inn.clear();
    firm.fullname.clear();
    // value(0) gives an empty string when there is no first line, so a missing line fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(Torg12PartnerLines(firm, QString(), QString()).value(0), QStringLiteral("Acme, "));
    TvtKAgent::Values person = partner(1);
    person.docnum.clear();
    person.docseries.clear();
    EXPECT_EQ(Torg12PartnerLines(person, QString(), QString()).value(0), QStringLiteral("Acme Trading LLC, "));
}

TEST(EnterpriseText, JoinsTheRequisitesLeavingOutWhatIsMissing)
{
    // Kind 3 prints its codes like the firm of kind 0, but as a single text with no trailing
    // separator.
    const TvtKAgent::Values ent = partner(3);
    EXPECT_EQ(Torg12EnterpriseText(ent, QStringLiteral("Moscow, 1 Tverskaya "), QStringLiteral("р/с 40702 в Bank")),
              QStringLiteral("Acme Trading LLC, ИНН/КПП 7701234567/770101001, Moscow, 1 Tverskaya, "
                             "тел.: 495 111 22 33, р/с 40702 в Bank"));
    TvtKAgent::Values bare = ent;
    bare.phone.clear();
    // An address of one space counts as missing, just like the empty account and phone, so no
    // stray comma follows the codes.
    EXPECT_EQ(Torg12EnterpriseText(bare, QStringLiteral(" "), QString()),
              QStringLiteral("Acme Trading LLC, ИНН/КПП 7701234567/770101001"));
}

// The words follow the client's settings.
class TypedNumbersInWords : public WithClientSession<>
{
};

TEST_F(TypedNumbersInWords, WeightsCountsAndSheets)
{
    // The fraction is dropped and not rounded: 12.7 gives twelve, not thirteen.
    EXPECT_EQ(Torg12WeightWords(QStringLiteral("12.7")), QStringLiteral("Двенадцать кг"));
    EXPECT_EQ(Torg12WeightWords(QStringLiteral("1")), QStringLiteral("Один кг"));
    EXPECT_EQ(Torg12CountWords(QStringLiteral("2")), QStringLiteral("Два"));
    // Sheets are written in the genitive, unlike the plain count above.
    EXPECT_EQ(Torg12SheetWords(QStringLiteral("3")), QStringLiteral("Трёх"));
    // A number followed by letters is refused as a whole: "12кг" does not pass as 12.
    for (const QString &notANumber : {QString(), QStringLiteral("abc"), QStringLiteral("12кг")}) {
        EXPECT_FALSE(Torg12WeightWords(notANumber)) << notANumber.toStdString();
        EXPECT_FALSE(Torg12CountWords(notANumber)) << notANumber.toStdString();
        EXPECT_FALSE(Torg12SheetWords(notANumber)) << notANumber.toStdString();
    }
}

TEST(DocCount, StaysWithinOneAndAHundredThousand)
{
    // Each pair is the typed number and the one kept. Both bounds are kept as they are; 0 and -3
    // rise to 1, and 200000 drops to 100000.
    const std::pair<int, int> cases[]{{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {100000, 100000}, {200000, 100000}};
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(Torg12DocCount(typed), kept) << typed;
}

// Positions at a gross price of 120 with VAT 20%, printed at the net price 100.
class PositionValues : public ::testing::Test
{
protected:
    // The fields have to be added before createDataSet(), which builds the set from them.
    void SetUp() override
    {
        for (const char *name : {"amount", "price", "price2", "onvalue", "nds"})
            positions.addField(QString::fromLatin1(name), TFieldType::Float);
        positions.createDataSet();
    }
    void addRow(double amount)
    {
        positions.append();
        const std::pair<const char *, double> values[]{
            {"amount", amount}, {"price", 100}, {"price2", 120}, {"onvalue", 1}, {"nds", 20}};
        for (const auto &[field, value] : values)
            positions.fieldByName(QString::fromLatin1(field))->setValue(value);
        positions.post();
    }
    double valueOf(const char *name) const
    {
        // A name that yields nothing reads as 0 here, so it fails against the non-zero sums
        // expected below.
        return Torg12PositionValue(positions, QString::fromLatin1(name)).value_or(QVariant()).toDouble();
    }

    TMemoryDataSet positions;
};

TEST_F(PositionValues, SumsComeFromTheStoredPriceAndTheUnitPriceByAmount)
{
    addRow(2);
    // The sums start from price2: 2 × 120 = 240 with VAT, of which 240 × 20 / 120 = 40 is VAT,
    // leaving 200 net and 100 a unit.
    EXPECT_DOUBLE_EQ(valueOf("possumnds"), 240);
    EXPECT_DOUBLE_EQ(valueOf("posnds"), 40);
    EXPECT_DOUBLE_EQ(valueOf("possum"), 200);
    EXPECT_DOUBLE_EQ(valueOf("posprice"), 100);
    positions.edit();
    // Only the net price changes; price2 stays 120, so the result shows which field the unit price
    // was read from.
    positions.fieldByName(u"price")->setValue(99.99);
    positions.post();
    EXPECT_DOUBLE_EQ(valueOf("posprice"), 99.99) << "more than one unit: the printed price";
}

TEST_F(PositionValues, OneUnitPrintsTheRoundedNetSumOfThatUnit)
{
    addRow(1);
    positions.edit();
    positions.fieldByName(u"price")->setValue(99.99);
    positions.post();
    // The net sum of the one unit is 120 less its VAT of 20, which is 100, although the price
    // field holds 99.99.
    EXPECT_DOUBLE_EQ(valueOf("posprice"), 100);
}

TEST_F(PositionValues, OtherNamesAndNoRowsAreLeftToTheTemplate)
{
    // Asked before any row exists, a known name yields nothing; with a row present, an unknown
    // name does the same.
    EXPECT_FALSE(Torg12PositionValue(positions, QStringLiteral("possum")));
    addRow(1);
    EXPECT_FALSE(Torg12PositionValue(positions, QStringLiteral("docnum")));
}

} // namespace
