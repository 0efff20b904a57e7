// The stock reservation of sales lines over the document model: a line
// reserved whole on its batches or left as it was, freed, deleted and
// picked, against a fake server.

#include "documents/model/DocModel.h"
#include "documents/model/LineReservations.h"
#include "documents/rules/PositionPrices.h"
#include "documents/rules/tests/FakeReservationPort.h"
#include "documents/rules/tests/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QHash>

namespace lineReservations {

constexpr int Nut = 1;
constexpr int Store = 1;
constexpr int Digits = -4;
// Batch ids. Where a test orders the batches by age it does so through the arrival day, so C with
// the higher id can be older than B.
constexpr int B = 101;
constexpr int C = 102;
constexpr int D = 103;
// Positive like the id of a stored line; the tests give new lines negative ids.
constexpr int SavedLine = 7;

// One sales document: its model, its ledger on a fake server and the planner.
class SalesLines : public ::testing::Test
{
protected:
    // `free` is what the server still has to give, beyond what a saved line already holds; `day`
    // sets the age that planning goes by.
    void batch(int posid, double free, int day, const QString &sn = {})
    {
        port.addBatch(posid, {Nut, Store, free, QDateTime(QDate(2024, 3, day), QTime(10, 0)), sn, 0, 1});
    }
    void line(int posid, double amount, int postype = ptGoods)
    {
        DocPos pos;
        pos.posid = posid;
        pos.matid = Nut;
        pos.wid = Store;
        pos.amount = amount;
        pos.price = 10;
        pos.onvalue = 1;
        pos.postype = postype;
        pos.matname = QStringLiteral("Nut");
        // Goods start unreserved with 0, while a service keeps a null status, which the tests use
        // to tell that it was left alone.
        if (postype == ptGoods)
            pos.status = 0;
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.post();
    }
    // Line SavedLine as the document stored it: `amount` of each batch.
    void saved(const QList<std::pair<int, double>> &batches)
    {
        double amount = 0;
        for (const auto &[posid, taken] : batches) {
            // The same turns go into both tables: mdWMatTurn is the current plan, and
            // mdWMatTurnOld is the stored one that a new plan is measured against.
            for (TMemoryDataSet *table : {&doc.mdWMatTurn, &doc.mdWMatTurnOld}) {
                table->append();
                BatchTurnTable::write(*table, {.posid = posid, .matid = Nut, .wid = Store, .turntype = 2,
                                               .sourceid = SavedLine, .amount = taken});
                table->post();
            }
            amount += taken;
        }
        line(SavedLine, amount);
        // Needs the line to exist, so it comes after line().
        LineReservations::markPosition(doc, SavedLine, 1, std::nullopt);
    }
    QHash<int, double> turnsOf(int posid, TDataSet &table)
    {
        QHash<int, double> turns;
        for (const BatchTurn &turn : BatchTurnTable::readAll(table)) {
            if (turn.sourceid == posid)
                turns[turn.posid] += turn.amount;
        }
        return turns;
    }
    QHash<int, double> heldBy(int posid) const
    {
        // Amounts can be negative: a saved line giving stock back holds minus that amount on its
        // batch.
        QHash<int, double> held;
        for (const TmpRsv &row : ledger.rows()) {
            if (row.sourceid == posid)
                held[row.posid] += row.amount;
        }
        return held;
    }
    DocPos lineOf(int posid)
    {
        // Moves the current row of mdDet to the line, which matters to a test that goes on to act
        // on the current row.
        EXPECT_TRUE(doc.mdDet.locate(QStringLiteral("posid"), {posid}));
        return DocPosTable::read(doc.mdDet);
    }
    QList<int> ledgerIds() const
    {
        QList<int> ids;
        for (const TmpRsv &row : ledger.rows())
            ids.append(row.tmpid);
        // Sorted for comparison with the ids alive on the fake server; equal lists mean that
        // neither side has a reservation unknown to the other.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The order of these members matters: the ledger holds on to the port, and `lines` to the
    // document, ledger and prompts, so those are built first and destroyed last.
    DocModel doc;
    FakeReservationPort port;
    ReservationLedger ledger{port, Digits};
    ScriptedPrompts prompts;
    LineReservations lines{doc, ledger, prompts};
};

struct PlanningCase
{
    const char *name;
    QList<std::pair<int, double>> savedTurns;  // of the line, before
    double amount;
    QHash<int, double> expectedTurns;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlanningCase; it puts the case name into failure messages.
void PrintTo(const PlanningCase &c, std::ostream *os)
{
    *os << c.name;
}

class Planning : public SalesLines, public ::testing::WithParamInterface<PlanningCase>
{
};

// After planning, the line's turns cover its amount, and what it holds on
// the server is the new plan less its saved turns, batch by batch.
TEST_P(Planning, HoldsTheNewPlanLessTheSavedTurns)
{
    const PlanningCase &c = GetParam();
    // By age the order is C, B, D, with 14 free in total. Only B has a serial number, which shows
    // whether the line took from it.
    batch(C, 8, 1);
    batch(B, 2, 2, QStringLiteral("SN-B"));
    batch(D, 4, 3);
    if (c.savedTurns.isEmpty())
        line(SavedLine, c.amount);
    else
        saved(c.savedTurns);

    ASSERT_TRUE(lines.DoSetRsv({SavedLine, Nut, Store, c.amount, {}}));

    const QHash<int, double> turns = turnsOf(SavedLine, doc.mdWMatTurn);
    EXPECT_EQ(turns, c.expectedTurns);
    double covered = 0;
    for (const double taken : turns)
        covered += taken;
    EXPECT_DOUBLE_EQ(covered, c.amount);
    const QHash<int, double> held = heldBy(SavedLine);
    QHash<int, double> savedOn;
    for (const auto &[posid, taken] : c.savedTurns)
        savedOn[posid] += taken;
    // A batch missing from a hash counts as 0, so dropped batches are checked too: moving the line
    // from 4 of D to 8 of C must hold 8 on C and -4 on D.
    for (const int posid : {B, C, D})
        EXPECT_DOUBLE_EQ(held.value(posid), turns.value(posid) - savedOn.value(posid)) << "batch " << posid;
    EXPECT_EQ(lineOf(SavedLine).status, 1);
    EXPECT_EQ(lineOf(SavedLine).sn, turns.contains(B) ? QStringLiteral("SN-B") : QString());
    EXPECT_EQ(ledgerIds(), port.liveIds());
}

// The line's own saved amount counts as available on its batch. In the fourth case C offers 8 free
// plus the 6 already held, 14 of the 16 needed; B gives the other 2, and D gets its 3 back. In the
// last case C alone covers the 8, so D is released.
INSTANTIATE_TEST_SUITE_P(
    Cases, Planning,
    ::testing::Values(PlanningCase{"a new line takes the oldest batches first", {}, 12, {{C, 8}, {B, 2}, {D, 2}}},
                      PlanningCase{"a saved line keeps its batch and claims the raise", {{C, 5}}, 7, {{C, 7}}},
                      PlanningCase{"a saved line cut gives the rest back", {{C, 5}}, 3, {{C, 3}}},
                      PlanningCase{"a saved line over two batches re-planned", {{C, 6}, {D, 3}}, 16,
                                   {{C, 14}, {B, 2}}},
                      PlanningCase{"a saved line moved off a batch gives it back whole", {{D, 4}}, 8, {{C, 8}}}));

TEST_F(SalesLines, ALineTheStockDoesNotCoverStaysAsItWas)
{
    batch(C, 8, 1);
    saved({{C, 5}});
    const QHash<int, double> turns = turnsOf(SavedLine, doc.mdWMatTurn);
    const DocPos before = lineOf(SavedLine);

    // The line can reach 8 free plus its own 5, 13 in all, one short of 14. The empty ledger
    // afterwards shows that no partial claim was left behind.
    EXPECT_FALSE(lines.DoSetRsv({SavedLine, Nut, Store, 14, {}}));

    EXPECT_EQ(turnsOf(SavedLine, doc.mdWMatTurn), turns);
    EXPECT_EQ(lineOf(SavedLine), before);
    EXPECT_TRUE(ledger.rows().isEmpty());
    EXPECT_TRUE(port.liveIds().isEmpty());
}

// The server refusing a claim (another session took the stock meanwhile)
// fails the line's planning: it keeps its batches, status, serial numbers
// and reservations, and the refusal goes to the caller. Only when the stock
// it held went in that moment too is it left unreserved.
TEST_F(SalesLines, APlanningTheServerRefusesLeavesTheLineAsItWas)
{
    batch(C, 3, 1);
    batch(B, 6, 2, QStringLiteral("SN-B"));
    batch(D, 10, 3);
    line(-1, 4);
    // Takes the 3 of C and 1 of B, hence the serial number of B checked below.
    ASSERT_TRUE(lines.DoSetRsv({-1, Nut, Store, 4, {}}));
    const QHash<int, double> turns = turnsOf(-1, doc.mdWMatTurn);
    const DocPos before = lineOf(-1);
    const QHash<int, double> held = heldBy(-1);

    // Raising the line to 12 needs 3 of D after C and B are used up, so the refusal comes on the
    // last batch of the plan.
    port.refuseClaimsOn(D);
    EXPECT_THROW(lines.DoSetRsv({-1, Nut, Store, 12, {}}), ReservationRefused);

    EXPECT_EQ(turnsOf(-1, doc.mdWMatTurn), turns);
    EXPECT_EQ(lineOf(-1), before);
    EXPECT_EQ(before.sn, QStringLiteral("SN-B"));
    // Compared by amount, batch by batch; the reservation ids are only required to match the
    // server's.
    EXPECT_EQ(heldBy(-1), held);
    EXPECT_EQ(ledgerIds(), port.liveIds());
    EXPECT_TRUE(port.unknownDeletes().isEmpty());

    port.refuseClaimsOn(B);
    // Now the claim on B is refused, and so is taking back the 1 held there. The exception type
    // tells the caller that the line has lost its stock, and even the part on C is let go.
    EXPECT_THROW(lines.DoSetRsv({-1, Nut, Store, 12, {}}), ReservationLost);
    EXPECT_TRUE(turnsOf(-1, doc.mdWMatTurn).isEmpty());
    EXPECT_EQ(lineOf(-1).status, 0);
    EXPECT_TRUE(lineOf(-1).sn.isEmpty());
    EXPECT_TRUE(heldBy(-1).isEmpty());
    EXPECT_EQ(ledgerIds(), port.liveIds());
}

TEST_F(SalesLines, FreeingALineGivesItsSavedStockBackAndLeavesServicesAlone)
{
    batch(C, 8, 1);
    saved({{C, 5}});
    line(-2, 1, ptService);

    lines.DoRemoveRsv(SavedLine);
    lines.DoRemoveRsv(-2);

    EXPECT_TRUE(turnsOf(SavedLine, doc.mdWMatTurn).isEmpty());
    EXPECT_EQ(lineOf(SavedLine).status, 0);
    // Minus 5 on C: the saved stock is offered back through the ledger.
    EXPECT_EQ(heldBy(SavedLine), (QHash<int, double>{{C, -5}}));
    EXPECT_EQ(lineOf(-2).status, std::nullopt);

    // Another line of the goods takes the given-back 5 unseen first.
    line(-3, 6);
    ASSERT_TRUE(lines.DoSetRsv({-3, Nut, Store, 6, {}}));
    QList<std::pair<double, bool>> claims;
    for (const TmpRsv &row : ledger.rows()) {
        if (row.sourceid == -3)
            claims.append({row.amount, row.forall});
    }
    // The first 5 come from what the freed line gave back and carry forall false; just the
    // remaining 1 comes from the 8 free on the server. The lists are compared in order, so the
    // given-back stock must be used first.
    EXPECT_EQ(claims, (QList<std::pair<double, bool>>{{5, false}, {1, true}}));
}

TEST_F(SalesLines, DeletingASavedLineGivesBackEachOfItsBatches)
{
    batch(C, 8, 1);
    batch(D, 4, 2);
    saved({{C, 2}, {D, 3}});
    // DelPos takes no id and works on the current row, so the line must be located first.
    ASSERT_TRUE(doc.mdDet.locate(QStringLiteral("posid"), {SavedLine}));

    lines.DelPos();

    EXPECT_FALSE(doc.mdDet.locate(QStringLiteral("posid"), {SavedLine}));
    EXPECT_TRUE(turnsOf(SavedLine, doc.mdWMatTurn).isEmpty());
    EXPECT_EQ(heldBy(SavedLine), (QHash<int, double>{{C, -2}, {D, -3}}));
}

// Picked goods become reserved lines at the document's VAT; a line the
// server refuses stays unreserved and is named; a service holds nothing.
TEST_F(SalesLines, PickedRowsBecomeLinesReservedWhereTheServerAllows)
{
    batch(C, 8, 1);
    // Added directly because batch() registers goods Nut, and this batch belongs to goods 2.
    port.addBatch(B, {2, Store, 5, QDateTime(QDate(2024, 3, 2), QTime(10, 0)), {}, 0, 1});
    port.refuseClaimsOn(B);
    TMemoryDataSet picks;
    for (const char *text : {"name", "msrname", "artikul", "producer", "barcode", "whname"})
        picks.addField(QString::fromLatin1(text), TFieldType::String, 255);
    for (const char *number : {"matid", "wid"})
        picks.addField(QString::fromLatin1(number), TFieldType::Integer);
    for (const char *number : {"amount", "price", "fullprice", "discount"})
        picks.addField(QString::fromLatin1(number), TFieldType::Float);
    picks.createDataSet();
    for (const auto &[matid, name] : {std::pair{Nut, "Nut"}, std::pair{2, "Bolt"}}) {
        picks.append();
        picks.fieldByName(u"name")->setAsString(QString::fromLatin1(name));
        picks.fieldByName(u"matid")->setAsInteger(matid);
        picks.fieldByName(u"wid")->setAsInteger(Store);
        picks.fieldByName(u"amount")->setAsFloat(3);
        picks.fieldByName(u"price")->setAsFloat(12);
        picks.fieldByName(u"fullprice")->setAsFloat(12);
        picks.post();
    }
    // With `false` the rate of 20 does not reach the lines, which get an nds of 0.
    const PickTarget target{
        .currid = 1, .currname = QStringLiteral("UAH"), .rate = 1, .nds = NewLineVatRate(20, false)};

    const QStringList refused = lines.FillMatsFromWMat(picks, false, target);

    EXPECT_EQ(refused, QStringList({QStringLiteral("Bolt: refused")}));
    // The refused line is still added. The checks below step from row to row, so a wrong count
    // ends the test here.
    ASSERT_EQ(doc.mdDet.recordCount(), 2);
    doc.mdDet.first();
    const DocPos nut = DocPosTable::read(doc.mdDet);
    EXPECT_EQ(nut.status, 1);
    EXPECT_EQ(nut.nds, 0);
    EXPECT_EQ(turnsOf(nut.posid, doc.mdWMatTurn), (QHash<int, double>{{C, 3}}));
    doc.mdDet.next();
    const DocPos bolt = DocPosTable::read(doc.mdDet);
    EXPECT_EQ(bolt.status, 0);
    EXPECT_TRUE(turnsOf(bolt.posid, doc.mdWMatTurn).isEmpty());
    EXPECT_TRUE(heldBy(bolt.posid).isEmpty());

    // The same picks as services: the refusal on B no longer matters, because nothing is claimed.
    EXPECT_TRUE(lines.FillMatsFromWMat(picks, true, target).isEmpty());
    doc.mdDet.last();
    EXPECT_EQ(DocPosTable::read(doc.mdDet).status, std::nullopt);
    EXPECT_EQ(DocPosTable::read(doc.mdDet).postype, ptService);
}

// Reserving a selection passes over services and reserved lines and tells
// of a line the stock does not cover; freeing one leaves services alone.
TEST_F(SalesLines, TheSelectionActionsReserveAndFreeOnlyGoodsLines)
{
    batch(C, 5, 1);
    line(-1, 3);
    line(-2, 1, ptService);
    line(-3, 4);
    line(-4, 2);

    // Line -1 takes 3 of the 5, which leaves 2 for the 4 that -3 asks for.
    lines.aSetRsvExecute({-1, -2, -3});
    EXPECT_EQ(lineOf(-1).status, 1);
    EXPECT_EQ(lineOf(-2).status, std::nullopt);
    EXPECT_EQ(lineOf(-3).status, 0) << "only 2 were left for it";
    ASSERT_EQ(prompts.shown.size(), 2) << "the confirmation, then the line not reserved";
    EXPECT_TRUE(prompts.shown.last().contains(QStringLiteral("<Nut>")));

    prompts.shown.clear();
    // Needs exactly the 2 left over, so it succeeds only if the failed attempt for -3 kept
    // nothing.
    lines.aSetRsvExecute({-4});
    EXPECT_EQ(lineOf(-4).status, 1);
    EXPECT_EQ(prompts.shown.size(), 1);

    lines.aRemoveRsvExecute({-1, -2, -4});
    EXPECT_EQ(lineOf(-1).status, 0);
    EXPECT_EQ(lineOf(-2).status, std::nullopt);
    EXPECT_EQ(lineOf(-4).status, 0);
    // These lines were never saved, so freeing them leaves no negative row behind, unlike a saved
    // line.
    EXPECT_TRUE(ledger.rows().isEmpty());
    EXPECT_TRUE(doc.mdWMatTurn.isEmpty());
}

} // namespace lineReservations
