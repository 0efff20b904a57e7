// The document model: typed position rows, new ids, sums written into the
// rows, rate changes and price conversions over every row, totals, and the
// notices of posts and deletions.

#include "documents/model/DocModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A missing `nds` becomes 0 here, not null; a row with a null rate needs `withoutVatRate` of
// append. The currency rate is 1, so sums agree in both currencies until a test changes it.
DocPos goods(int posid, double amount, double price, std::optional<double> nds = 20)
{
    DocPos pos;
    pos.posid = posid;
    pos.matid = 7;
    pos.matname = QStringLiteral("Hex nut M8");
    pos.amount = amount;
    pos.price = price;
    pos.nds = nds.value_or(0);
    pos.onvalue = 1;
    return pos;
}

void append(DocModel &model, const DocPos &pos, bool withoutVatRate = false)
{
    model.mdDet.append();
    DocPosTable::write(model.mdDet, pos);
    // Must come before UpdatePos, which computes the sums from the rate and posts the row.
    if (withoutVatRate)
        model.mdDet.fieldByName(u"nds")->clear();
    model.UpdatePos();
}

double field(const DocModel &model, int row, const char *name)
{
    // Reads by zero-based row without moving the current one. A null field comes back as 0, so
    // this cannot tell null from zero.
    return model.mdDet.valueAt(row, model.mdDet.fieldByName(QString::fromLatin1(name))->index()).toDouble();
}

TEST(DocPosTable, ReadsBackEveryValueWritten)
{
    DocModel model;
    DocPos pos = goods(-4, 2.5, 99.99);
    pos.ptypeid = 3;
    pos.certdate = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    pos.ondate = QDateTime(QDate(2024, 5, 2), QTime(10, 30));
    // The trailing separator must survive: the text is compared as it stands, untrimmed.
    pos.sn = QStringLiteral("SN-1; SN-2; ");
    pos.postype = ptService;
    pos.norm = 1.5;
    pos.warrantyperiod = 12;
    pos.warrantyperiodtype = 1;
    pos.cardnum = QStringLiteral("A-42/1");
    model.mdDet.append();
    DocPosTable::write(model.mdDet, pos);
    model.mdDet.post();
    EXPECT_EQ(DocPosTable::read(model.mdDet), pos);
}

TEST(DocPosTable, KeepsMissingIdsAndDatesNull)
{
    DocModel model;
    model.mdDet.append();
    DocPosTable::write(model.mdDet, goods(-1, 1, 10));
    model.mdDet.post();
    // goods() leaves these unset. Null keeps "no warranty" apart from a period of 0, and a missing
    // id apart from an id of 0.
    for (const char *name : {"ptypeid", "personid", "cardid", "warrantyperiod", "certdate", "ondate"})
        EXPECT_TRUE(model.mdDet.fieldByName(QString::fromLatin1(name))->isNull()) << name;
    EXPECT_EQ(DocPosTable::read(model.mdDet).warrantyperiod, std::nullopt);
}

TEST(DocPosTable, NamesTheExtraTaxFields)
{
    // The field names are easy to mix up: the rate is in "Tax3" and the sum in "TaxRate3". Reading
    // a number back must therefore reject "TaxRate12", although it begins like a rate field.
    EXPECT_EQ(DocPosTable::taxRateField(3), QStringLiteral("Tax3"));
    EXPECT_EQ(DocPosTable::taxSumField(3), QStringLiteral("TaxRate3"));
    EXPECT_EQ(DocPosTable::taxOfRateField(u"Tax12"), 12);
    EXPECT_EQ(DocPosTable::taxOfRateField(u"TaxRate12"), std::nullopt);
    EXPECT_EQ(DocPosTable::taxOfRateField(u"taxsum"), std::nullopt);
}

TEST(DocModel, GivesNewPositionsIdsBelowEveryOther)
{
    DocModel model;
    EXPECT_EQ(model.NextPosID(), -1);
    append(model, goods(5, 1, 10));
    append(model, goods(-3, 1, 10));
    // Positive ids count by their size: 5 and -3 give -6, not -4, so the new id also stays clear
    // of -5.
    EXPECT_EQ(model.NextPosID(), -6);
}

TEST(DocModel, WritesTheSumsIntoTheCurrentRowAndTellsThePost)
{
    DocModel model;
    QSignalSpy posted(&model, &DocModel::positionPosted);
    append(model, goods(-1, 1, 120));
    EXPECT_EQ(posted.count(), 1);
    const DocPos pos = DocPosTable::read(model.mdDet);
    // The price includes VAT: 120 at 20 % is 100 plus 20.
    EXPECT_DOUBLE_EQ(pos.pricewithnds, 120);
    EXPECT_DOUBLE_EQ(pos.pricewonds, 100);
    EXPECT_DOUBLE_EQ(pos.sumnds, 20);
    EXPECT_DOUBLE_EQ(pos.sumwonds, 100);
    EXPECT_DOUBLE_EQ(pos.sumcurr, 120);
}

TEST(DocModel, CalculatesTheTotalWithoutTheNormAndTheRowNumber)
{
    DocModel model;
    DocPos service = goods(-1, 2, 10);
    service.postype = ptService;
    service.norm = 1.5;
    append(model, goods(-2, 1, 50));
    append(model, service);
    // The norm enters sumcurr, 2 x 10 x 1.5 = 30, but not total, 2 x 10 = 20.
    EXPECT_DOUBLE_EQ(field(model, 1, "sumcurr"), 30);
    EXPECT_DOUBLE_EQ(field(model, 1, "total"), 20);
    EXPECT_EQ(field(model, 0, "recno"), 1);
    EXPECT_EQ(field(model, 1, "recno"), 2);
}

TEST(DocModel, RateChangeReachesEveryRowAndKeepsTheCurrentOne)
{
    DocModel model;
    append(model, goods(-1, 1, 60));
    append(model, goods(-2, 2, 30));
    append(model, goods(-3, 1, 10));
    // The middle row, so that a run leaving the cursor on the first or last row would show.
    model.mdDet.setRecNo(2);
    model.RateChanged(2);
    EXPECT_EQ(model.mdDet.recNo(), 2);
    EXPECT_DOUBLE_EQ(model.Header.rate, 2);
    for (int row = 0; row < 3; ++row)
        EXPECT_DOUBLE_EQ(field(model, row, "onvalue"), 2) << row;
    // sumwithnds follows the rate, 60 x 1 x 2 and 30 x 2 x 2 both giving 120, while sumcurr stays
    // in the document's currency: the last row keeps its 10.
    EXPECT_DOUBLE_EQ(field(model, 0, "sumwithnds"), 120);
    EXPECT_DOUBLE_EQ(field(model, 1, "sumwithnds"), 120);
    EXPECT_DOUBLE_EQ(field(model, 2, "sumwithnds"), 20);
    EXPECT_DOUBLE_EQ(field(model, 2, "sumcurr"), 10);
}

// Sorted by a sum, a row moves when its sums change: each row is still
// recomputed exactly once.
TEST(DocModel, RateChangeOnASortedTableReachesEachRowOnce)
{
    DocModel model;
    for (int posid = 1; posid <= 5; ++posid)
        append(model, goods(-posid, 1, 10.0 * posid));
    // With the largest sum on top, the row of 10 rises to 30 and would pass one still at 20 if it
    // were recomputed first.
    model.mdDet.setIndexFieldNames(QStringLiteral("sumwithnds DESC"));
    QSignalSpy posted(&model, &DocModel::positionPosted);
    model.RateChanged(3);
    // The count and the sums work together: a row visited twice would make a sixth post, and a row
    // missed would still have a sum equal to its price.
    EXPECT_EQ(posted.count(), 5);
    for (int row = 0; row < 5; ++row)
        EXPECT_DOUBLE_EQ(field(model, row, "sumwithnds"), 3 * field(model, row, "price")) << row;
}

TEST(DocModel, ConvertsEveryPriceAndRecomputesTheSums)
{
    DocModel model;
    append(model, goods(-1, 1, 100));
    append(model, goods(-2, 3, 25));
    ASSERT_TRUE(model.RecalcDoc(0.5));
    EXPECT_DOUBLE_EQ(field(model, 0, "price"), 50);
    EXPECT_DOUBLE_EQ(field(model, 1, "price"), 12.5);
    // The converted price of 12.5 times 3; the sum shows that the rows were recomputed and not
    // just repriced.
    EXPECT_DOUBLE_EQ(field(model, 1, "sumcurr"), 37.5);
}

// A missing rate gives no factor: the prices stay as they were, never
// multiplied by the -1 that stands for it.
TEST(DocModel, RefusesAConversionWithoutAFactor)
{
    DocModel model;
    append(model, goods(-1, 1, 100));
    // Created after the append, so that row's own post is not counted; a count of 0 then rules out
    // even a rewrite with equal values.
    QSignalSpy posted(&model, &DocModel::positionPosted);
    EXPECT_FALSE(model.RecalcDoc(std::nullopt));
    EXPECT_FALSE(model.RecalcDoc(-1));
    EXPECT_EQ(posted.count(), 0);
    EXPECT_DOUBLE_EQ(field(model, 0, "price"), 100);
}

// A row without a VAT rate counts 0 % in its own sums and in the totals: the
// footer is the sum of the rows.
TEST(DocModel, TotalsEqualTheRowsWhenARowHasNoVatRate)
{
    DocModel model;
    append(model, goods(-1, 2, 30), true);
    append(model, goods(-2, 1, 10));
    const DocTotals totals = model.GetSummAll();
    EXPECT_DOUBLE_EQ(totals.SummAll, field(model, 0, "sumwithnds") + field(model, 1, "sumwithnds"));
    EXPECT_DOUBLE_EQ(totals.SummNDS, field(model, 0, "sumnds") + field(model, 1, "sumnds"));
    EXPECT_DOUBLE_EQ(totals.SummNoNDS, field(model, 0, "sumwonds") + field(model, 1, "sumwonds"));
    // The first row adds no VAT. The second holds 10 with 20 % included, 10 / 6 = 1.67 after
    // rounding.
    EXPECT_DOUBLE_EQ(totals.SummNDS, 1.67);
    EXPECT_FALSE(totals.CalcError);
}

TEST(DocModel, ReportsPositionsWhoseValuesAreMissing)
{
    DocModel model;
    append(model, goods(-1, 1, 10));
    model.mdDet.append();
    model.mdDet.fieldByName(u"posid")->setAsInteger(-2);
    // Posted directly, without UpdatePos, so price and amount stay null.
    model.mdDet.post();
    const DocTotals totals = model.GetSummAll();
    EXPECT_TRUE(totals.CalcError);
    // Row numbers in this list start at 0. The unreadable row is left out of the sum, which stays
    // at the first row's 10.
    EXPECT_EQ(totals.unreadableRows, QList<int>({1}));
    EXPECT_DOUBLE_EQ(totals.SummAll, 10);
}

TEST(DocModel, CountsExtraTaxesInTheSumsAndTheTotal)
{
    DocModel model;
    model.addTaxFields({1, 2});
    model.mdDet.append();
    DocPosTable::write(model.mdDet, goods(-1, 1, 120));
    // The extra taxes are not members of DocPos, so they are set on the open row, before UpdatePos
    // computes the sums.
    model.mdDet.fieldByName(u"Tax1")->setAsFloat(1);
    model.mdDet.fieldByName(u"Tax2")->setAsFloat(2);
    model.UpdatePos();
    // Taken as percentages of the 100 without VAT, the rates add 1 and 2 to 120; a base of 120
    // would give 123.6.
    EXPECT_DOUBLE_EQ(field(model, 0, "sumwithnds"), 123);
    EXPECT_DOUBLE_EQ(field(model, 0, "total"), 123);
    EXPECT_DOUBLE_EQ(model.GetSummAll().SummAll, 123);
    EXPECT_NE(model.mdDet.findField(u"TaxRate2"), nullptr);
}

TEST(DocModel, TakesNewPositionFieldsOnlyBeforeThePositions)
{
    DocModel model;
    model.addPositionField(QStringLiteral("svctoprice"), TFieldType::Integer);
    EXPECT_NE(model.mdDet.findField(u"svctoprice"), nullptr);
    append(model, goods(-1, 1, 10));
    // Once a position exists the structure is fixed: the call throws and the row already there
    // survives.
    EXPECT_THROW(model.addTaxFields({4}), std::logic_error);
    EXPECT_EQ(model.mdDet.recordCount(), 1);
}

// A change of the batches counts as a change of the positions.
TEST(DocModel, TellsPostsAndDeletionsOfEveryTable)
{
    DocModel model;
    QSignalSpy posted(&model, &DocModel::positionPosted);
    QSignalSpy deleted(&model, &DocModel::positionDeleted);
    for (TMemoryDataSet *table : {&model.mdWMatTurn, &model.mdWMatTurnOld}) {
        table->append();
        BatchTurnTable::write(*table, {.posid = 101, .matid = 7, .wid = 1, .sourceid = -1, .amount = 4, .SN = {}});
        table->post();
        EXPECT_EQ(BatchTurnTable::read(*table).amount, 4);
        table->deleteRecord();
    }
    append(model, goods(-1, 1, 10));
    model.mdDet.deleteRecord();
    // One post and one deletion from each of the two batch tables and from mdDet.
    EXPECT_EQ(posted.count(), 3);
    EXPECT_EQ(deleted.count(), 3);
}

} // namespace
