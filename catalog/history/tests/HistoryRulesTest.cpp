// How the movement history and the reservations decide from a document's
// kind, and how the reservations hang positions under their document.

#include "catalog/history/HistoryRules.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <gtest/gtest.h>

namespace {

struct Classified
{
    int wtype;
    int filterWid;
    int fromWid;
    int toWid;
    MoveDirection expected;
};

TEST(MovementClassification, ArrivalsIssuesAndMovementsByTheWarehouseShown)
{
    constexpr int Main = 1;
    constexpr int Shop = 2;
    const Classified cases[] = {
        {dkWaybillIn, 0, Main, 0, MoveDirection::Incoming},
        {dkOpeningBalance, Shop, Main, 0, MoveDirection::Incoming},
        {dkReturnIn, 0, Main, 0, MoveDirection::Incoming},
        {dkWaybillOut, 0, Main, 0, MoveDirection::Outgoing},
        {dkWriteOff, Main, Main, 0, MoveDirection::Outgoing},
        {dkReturnOut, 0, Main, 0, MoveDirection::Outgoing},
        // every warehouse: what leaves one arrives at another
        {dkMovement, 0, Main, Shop, MoveDirection::NotCounted},
        {dkMovement, Main, Main, Shop, MoveDirection::Outgoing},
        {dkMovement, Shop, Main, Shop, MoveDirection::Incoming},
        {dkMovement, 3, Main, Shop, MoveDirection::NotCounted},
        {dkInvoice, 0, Main, 0, MoveDirection::NotCounted},
        {dkCustomerOrder, Main, Main, 0, MoveDirection::NotCounted},
    };
    for (const Classified &c : cases)
        EXPECT_EQ(classifyMovement(c.wtype, c.filterWid, c.fromWid, c.toWid), c.expected)
            << "kind " << c.wtype << ", shown warehouse " << c.filterWid;
}

TEST(MovementClassification, TheKindChosenEnablesItsFooterPair)
{
    const std::pair<int, MoveFooterPairs> cases[] = {
        {0, {true, true}},           {dkMovement, {true, true}},  {dkWaybillIn, {true, false}},
        {dkOpeningBalance, {true, false}}, {dkReturnIn, {true, false}}, {dkWaybillOut, {false, true}},
        {dkWriteOff, {false, true}}, {dkReturnOut, {false, true}},
    };
    for (const auto &[kind, pairs] : cases) {
        const MoveFooterPairs enabled = enabledFooterPairs(kind);
        EXPECT_EQ(enabled.incoming, pairs.incoming) << "kind " << kind;
        EXPECT_EQ(enabled.outgoing, pairs.outgoing) << "kind " << kind;
    }
}

TEST(DocumentKinds, PrintedFormsAndJournalsOfEachKind)
{
    struct Row
    {
        int wtype;
        std::optional<int> movementForm;
        std::optional<int> reservationForm;
        JournalTarget journal;
    };
    const Row rows[] = {
        {dkWaybillIn, 1, std::nullopt, {2, QStringLiteral("TfmWaybill")}},
        {dkWaybillOut, 0, 0, {2, QStringLiteral("TfmWaybillOut")}},
        {dkMovement, 2, 2, {5, QStringLiteral("TfmWaybillMov")}},
        {dkOpeningBalance, 6, std::nullopt, {5, QStringLiteral("TfmWBRest")}},
        {dkWriteOff, 7, 7, {5, QStringLiteral("TfmWriteOff")}},
        {dkReturnIn, 10, std::nullopt, {2, QStringLiteral("TfmWBReturnIn")}},
        {dkReturnOut, 9, std::nullopt, {2, QStringLiteral("TfmWBReturnOut")}},
        {dkInvoice, std::nullopt, 3, {}},
        {dkTempReservation, std::nullopt, std::nullopt, {}},
        {dkCustomerOrder, std::nullopt, std::nullopt, {}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(movementReportKind(row.wtype, true), row.movementForm) << "kind " << row.wtype;
        EXPECT_EQ(reservationReportKind(row.wtype), row.reservationForm) << "kind " << row.wtype;
        EXPECT_EQ(journalOf(row.wtype), row.journal) << "kind " << row.wtype;
    }
    EXPECT_EQ(movementReportKind(dkWaybillIn, false), std::nullopt) << "a purchase prints only with the price right";
    EXPECT_EQ(movementReportKind(dkWaybillOut, false), 0);
}

TEST(PeriodBounds, UnsetDatesSendTheOuterDatesAndASetToDateItsDayEnd)
{
    const QDateTime unset;
    const QDateTime smallest(QDate(100, 1, 1), QTime(0, 0));
    EXPECT_EQ(periodFromBound(unset).date(), QDate(100, 1, 1));
    EXPECT_EQ(periodFromBound(smallest).date(), QDate(100, 1, 1));
    EXPECT_EQ(periodToBound(unset).date(), QDate(9999, 12, 31));
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(periodFromBound(day), day);
    EXPECT_EQ(periodToBound(day), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999)));
    EXPECT_EQ(printedDate(day, true), u"05.03.2024");
    EXPECT_EQ(printedDate(unset, true), u"__________");
    EXPECT_EQ(printedDate(QDateTime(QDate(9999, 12, 31), QTime(0, 0)), false), u"__________");
}

// The tree's table as the reservations dialog keeps it.
class ReservationTree : public ::testing::Test
{
protected:
    struct Row
    {
        int posid;
        QVariant wbillid;
        int wtype;
        double amount;
        double price = 0;
        QVariant pricein = {};
    };

    void SetUp() override
    {
        const std::pair<const char *, TFieldType> fields[] = {
            {"wtype", TFieldType::Integer},   {"wbillid", TFieldType::Integer}, {"ondate", TFieldType::DateTime},
            {"amount", TFieldType::Float},    {"num", TFieldType::String},      {"name", TFieldType::String},
            {"price", TFieldType::Float},     {"shortname", TFieldType::String}, {"onvalue", TFieldType::Float},
            {"posid", TFieldType::Integer},   {"pricein", TFieldType::Float},   {"pid", TFieldType::Integer},
            {"rowid", TFieldType::Integer}};
        for (const auto &[name, type] : fields)
            rows.addField(QString::fromLatin1(name), type, type == TFieldType::String ? 64 : 0);
        rows.createDataSet();
    }

    void add(const QList<Row> &added)
    {
        for (const Row &row : added) {
            rows.append();
            rows.fieldByName(u"posid")->setValue(row.posid);
            rows.fieldByName(u"wbillid")->setValue(row.wbillid);
            rows.fieldByName(u"wtype")->setValue(row.wtype);
            rows.fieldByName(u"amount")->setValue(row.amount);
            rows.fieldByName(u"price")->setValue(row.price);
            rows.fieldByName(u"pricein")->setValue(row.pricein);
            rows.fieldByName(u"onvalue")->setValue(1.0);
            rows.post();
        }
    }

    // posid -> pid (0 for a top-level row), and the group rows' amounts.
    std::map<int, int> parents()
    {
        std::map<int, int> found;
        for (rows.first(); !rows.eof(); rows.next())
            found[rows.fieldByName(u"posid")->asInteger()] = rows.fieldByName(u"pid")->asInteger();
        return found;
    }
    double amountOf(int posid)
    {
        return rows.lookup(QStringLiteral("posid"), {posid}, QStringLiteral("amount")).toDouble();
    }

    TMemoryDataSet rows;
};

TEST_F(ReservationTree, PositionsOfOneDocumentHangUnderOneGroupRow)
{
    add({{31, 3, dkWaybillOut, 1}, {32, 3, dkWaybillOut, 2}, {33, 3, dkWaybillOut, 4}, {41, 4, dkInvoice, 5},
         {51, 5, dkMovement, 1}, {52, 5, dkMovement, 1}});
    BuildReservationGroups(rows);
    // M = 52: the first group is -54, the next -55
    EXPECT_EQ(parents(), (std::map<int, int>{{-54, -54}, {-55, -55}, {31, -54}, {32, -54}, {33, -54}, {41, 0},
                                              {51, -55}, {52, -55}}));
    EXPECT_EQ(amountOf(-54), 7);
    EXPECT_EQ(amountOf(-55), 2);
    EXPECT_EQ(rows.lookup(QStringLiteral("posid"), {-54}, QStringLiteral("wtype")).toInt(), dkWaybillOut);
    EXPECT_EQ(rows.lookup(QStringLiteral("posid"), {-54}, QStringLiteral("rowid")).toInt(), -54);
}

TEST_F(ReservationTree, TemporaryReservationsFormOneGroupOfTheirOwnEvenOfOneBatch)
{
    add({{101, QVariant(), dkTempReservation, 1}, {101, QVariant(), dkTempReservation, 2}, {7, 9, dkWaybillOut, 3}});
    BuildReservationGroups(rows);
    QSet<int> keys;
    int underGroup = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        keys.insert(rows.fieldByName(u"rowid")->asInteger());
        if (rows.fieldByName(u"posid")->asInteger() == 101) {
            EXPECT_EQ(rows.fieldByName(u"pid")->asInteger(), -103);
            ++underGroup;
        }
    }
    EXPECT_EQ(underGroup, 2);
    EXPECT_EQ(keys.size(), 4) << "every row of the tree has a key of its own";
    EXPECT_EQ(amountOf(-103), 3);
    EXPECT_EQ(rows.lookup(QStringLiteral("posid"), {7}, QStringLiteral("pid")), QVariant())
        << "the waybill's one position stays at the top";
}

TEST_F(ReservationTree, TotalsCountEachPositionOnceAndValueWaybillsAtThePurchasePrice)
{
    add({{31, 3, dkWaybillOut, 1, 12.0, 9.5}, {32, 3, dkWaybillOut, 2, 12.0, 9.5}, {41, 4, dkInvoice, 1, 20.0, QVariant()},
         {51, 5, dkMovement, 3, 4.25}});
    BuildReservationGroups(rows);
    const ReservationTotals totals = CalcReservationTotals(rows, -4);
    EXPECT_DOUBLE_EQ(totals.amount, 7) << "the group row of document 3 is not counted again";
    EXPECT_DOUBLE_EQ(totals.value, 3 * 9.5 + 0 + 3 * 4.25) << "an invoice without a purchase price counts 0";
}

TEST(ReservationBasePrice, RateTimesThePriceShownRoundedToSixDecimals)
{
    EXPECT_DOUBLE_EQ(reservationBasePrice(dkWaybillOut, 12.0, 9.5, 2.0), 19.0);
    EXPECT_DOUBLE_EQ(reservationBasePrice(dkInvoice, 12.0, 9.5, 2.0), 19.0);
    EXPECT_DOUBLE_EQ(reservationBasePrice(dkMovement, 12.0, 9.5, 2.0), 24.0);
    EXPECT_DOUBLE_EQ(reservationBasePrice(dkTempReservation, 1.0 / 3, QVariant(), 3.0), 1.0);
    EXPECT_DOUBLE_EQ(reservationBasePrice(dkTempReservation, QVariant(), QVariant(), QVariant()), 0.0);
}

} // namespace
