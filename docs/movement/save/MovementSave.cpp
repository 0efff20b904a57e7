/*
 * Writes a movement and its stock turns through provider calls inside one transaction, then brings
 * the dialog's tables into line with what was stored. The ids are taken first and travel through
 * the writes in one map from dialog id to stored id, so positions and batch rows are renumbered
 * alike. During the transaction only the values change, and a copy taken beforehand undoes that on
 * failure. The tables and the ledger follow after the commit, in that order, because the ledger is
 * filled from the finished batch rows.
 */
#include "docs/movement/save/MovementSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"
#include "docs/model/DocModel.h"
#include "docs/rules/ReservationLedger.h"
#include "docs/save/WaybillSaveSteps.h"

#include <QHash>

using namespace WaybillSaveSteps;

namespace {

constexpr int MovementKind = 4;
constexpr int IssueTurn = -1;
constexpr int ReservationTurn = 2;

} // namespace

// The keys the save takes before it writes: a stored id for each position
// (keyed by the id the dialog gives it) and one per serial number, in row order.
struct MovementSave::NewIds
{
    // Empty when the positions stay as stored. Lookups for batch rows then fall back to the id
    // they already carry.
    QHash<int, int> storedIdOf;
    QList<int> serials;
};

MovementSave::MovementSave(TdnSocketConnection &connection, MovementValues &values, DocModel &model,
                           ReservationLedger &ledger, int amountDigits)
    : m_connection(connection), m_values(values), m_model(model), m_ledger(ledger), m_amountDigits(amountDigits)
{
}

// The tables are not touched until the commit succeeded: a failed save has
// only the values to give back.
void MovementSave::save()
{
    // Taken before takeIds, which writes the new ID and sort number straight into the values.
    const MovementValues before = m_values;
    // Fixed here because takeIds fills in ID, after which a test for 0 would take a new movement
    // for a stored one.
    const bool isNewMovement = m_values.ID == 0;
    NewIds ids;
    try {
        RunInTransaction(m_connection, [&] {
            ids = takeIds(isNewMovement);
            write(ids, isNewMovement);
        });
    } catch (...) {
        // For a new movement this puts ID back to 0, so the next attempt takes fresh ids and
        // inserts the header instead of updating a row that was rolled back.
        m_values = before;
        throw;
    }
    // The map is empty if the positions were not rewritten, and then neither loop changes a row.
    forEachRow(m_model.mdDet, [&] {
        const int posid = m_model.mdDet.fieldByName(u"posid")->asInteger();
        if (ids.storedIdOf.contains(posid))
            setInteger(m_model.mdDet, u"posid", ids.storedIdOf.value(posid));
    });
    // sourceid is the link from a batch row to its position, so it has to move through the same
    // map as posid. Changing only one of the two would leave the batch rows pointing at positions
    // the dialog no longer has.
    forEachRow(m_model.mdWMatTurn, [&] {
        const int sourceid = m_model.mdWMatTurn.fieldByName(u"sourceid")->asInteger();
        if (ids.storedIdOf.contains(sourceid))
            setInteger(m_model.mdWMatTurn, u"sourceid", ids.storedIdOf.value(sourceid));
    });
    afterCommit();
}

MovementSave::NewIds MovementSave::takeIds(bool isNewMovement)
{
    NewIds ids;
    if (isNewMovement)
        m_values.ID = GetMaxID(m_connection, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    // A number given by an earlier save is 1 or more and is kept, so saving again does not move
    // the movement in the sort order.
    if (m_values.defnum < 1)
        m_values.defnum = GetNextDefNum(m_connection, MovementKind);
    // Stored positions that were not touched keep their ids. A new movement passes on even with
    // the flag clear, since none of its positions is stored yet.
    if (!m_values.PosModified && !isNewMovement)
        return ids;
    QList<int> positions;
    int serials = 0;
    forEachRow(m_model.mdDet, [&] {
        const DocPos pos = DocPosTable::read(m_model.mdDet);
        positions.append(pos.posid);
        // Adds 1 for a row with a serial number and 0 for one without, so exactly as many serial
        // ids are requested as writePositions will use.
        serials += !pos.sn.isEmpty();
    });
    const QList<int> stored =
        GetMaxIDs(m_connection, QStringLiteral("waybilldet"), QStringLiteral("posid"), positions.size());
    // Pairs by row order: dialog ids 1 and 2 with stored ids 900 and 901 give 1 to 900 and 2 to
    // 901.
    for (qsizetype i = 0; i < positions.size(); ++i)
        ids.storedIdOf.insert(positions.at(i), stored.at(i));
    ids.serials = GetMaxIDs(m_connection, QStringLiteral("serials"), QStringLiteral("sid"), serials);
    return ids;
}

void MovementSave::write(const NewIds &ids, bool isNewMovement)
{
    const ProviderParams document{{QStringLiteral("wbillid"), m_values.ID}};
    writeHeader(isNewMovement);
    if (!isNewMovement)
        SendProvider(m_connection, QStringLiteral("pWayBillMove_Del"), document);
    SendProvider(m_connection, QStringLiteral("pWayBillMove_Ins"),
                 {{QStringLiteral("wbillid"), m_values.ID}, {QStringLiteral("sourcewid"), m_values.sourceWid},
                  {QStringLiteral("destwid"), m_values.destWid},
                  {QStringLiteral("personid"), positiveOrNull(m_values.middlePerson)}});
    // The turns carry the date, the warehouse and the posted state, which can change while the
    // positions do not, so they are replaced on every save of a stored movement. They are removed
    // ahead of the positions that their sourceid names.
    if (!isNewMovement)
        SendProvider(m_connection, QStringLiteral("pWMatTurn_Del"), document);
    // Must stay the same condition as the early return in takeIds, because writePositions relies
    // on the map being filled.
    if (isNewMovement || m_values.PosModified) {
        if (!isNewMovement)
            SendProvider(m_connection, QStringLiteral("pWaybillDet_Del"), document);
        writePositions(ids);
    }
    // Each batch row names its position by the id it is stored under.
    forEachRow(m_model.mdWMatTurn, [&] {
        BatchTurn turn = BatchTurnTable::read(m_model.mdWMatTurn);
        // The second argument is the fallback: with an empty map, a row with sourceid 900 is sent
        // with 900 again.
        turn.sourceid = ids.storedIdOf.value(turn.sourceid, turn.sourceid);
        SendProvider(m_connection, QStringLiteral("pWMatTurnOut_Ins"),
                     {{QStringLiteral("posid"), turn.posid}, {QStringLiteral("sourceid"), turn.sourceid},
                      {QStringLiteral("matid"), turn.matid}, {QStringLiteral("wid"), turn.wid},
                      {QStringLiteral("turntype"), m_values.isPosted ? IssueTurn : ReservationTurn},
                      {QStringLiteral("ondate"), m_values.ondate},
                      {QStringLiteral("amount"), RoundToDigits(m_amountDigits, turn.amount)}});
    });
    // Sent last, once the positions and the issue turns of this save have gone out.
    if (m_values.isPosted)
        SendProvider(m_connection, QStringLiteral("pWayBillMove_Arrive"), document);
}

void MovementSave::writeHeader(bool isNewMovement)
{
    const MovementValues &v = m_values;
    // Text made only of blanks is stored as null; other text is sent untrimmed, with its outer
    // blanks.
    const auto textOrNull = [](const QString &text) { return text.trimmed().isEmpty() ? QVariant() : QVariant(text); };
    ProviderParams header{
        {QStringLiteral("wbillid"), v.ID},
        {QStringLiteral("num"), v.num},
        {QStringLiteral("defnum"), v.defnum},
        {QStringLiteral("ondate"), v.ondate},
        {QStringLiteral("kaid"), positiveOrNull(v.personOut)},
        {QStringLiteral("currid"), QVariant()},
        {QStringLiteral("attnum"), QVariant()},
        {QStringLiteral("attdate"), QVariant()},
        {QStringLiteral("reason"), textOrNull(v.reason)},
        {QStringLiteral("notes"), textOrNull(v.notes)},
        {QStringLiteral("personid"), positiveOrNull(v.personIn)},
        {QStringLiteral("checked"), v.isPosted ? 1 : 0},
        {QStringLiteral("deleted"), 0},
        {QStringLiteral("summall"), RoundToDigits(-2, v.SummAll)},
        {QStringLiteral("nds"), QVariant()},
        {QStringLiteral("received"), QVariant()},
        {QStringLiteral("todate"), QVariant()},
    };
    // The kind is sent only on insert, while an update sends three further fields, all as null.
    if (isNewMovement) {
        header.append({QStringLiteral("wtype"), MovementKind});
        SendProvider(m_connection, QStringLiteral("pWaybill_Ins"), header);
        return;
    }
    header.append({{QStringLiteral("onvalue"), QVariant()},
                   {QStringLiteral("summincurr"), QVariant()},
                   {QStringLiteral("entid"), QVariant()}});
    SendProvider(m_connection, QStringLiteral("pWaybill_UpdEx"), header);
}

void MovementSave::writePositions(const NewIds &ids)
{
    // Counts the serial ids used, not the rows: with serial numbers on rows one and three only,
    // row one takes the first id and row three the second. The row order must therefore match the
    // one takeIds counted in.
    int serials = 0;
    TDataSet &det = m_model.mdDet;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        // There is no fallback here, so a position missing from the map would be written with id
        // 0. takeIds enters each row of the same table, which prevents that.
        const int posid = ids.storedIdOf.value(pos.posid);
        SendProvider(m_connection, QStringLiteral("pWaybillDet_Ins"),
                     {{QStringLiteral("posid"), posid}, {QStringLiteral("wbillid"), m_values.ID},
                      {QStringLiteral("matid"), pos.matid}, {QStringLiteral("wid"), pos.wid},
                      {QStringLiteral("amount"), RoundToDigits(m_amountDigits, pos.amount)},
                      {QStringLiteral("price"), pos.price}, {QStringLiteral("discount"), pos.discount},
                      {QStringLiteral("nds"), pos.nds},
                      {QStringLiteral("currid"), pos.currid > 0 ? QVariant(pos.currid) : QVariant()},
                      {QStringLiteral("onvalue"), pos.onvalue},
                      {QStringLiteral("ondate"), pos.ondate.isValid() ? QVariant(pos.ondate) : QVariant()},
                      {QStringLiteral("ptypeid"), positiveOrNull(pos.ptypeid)}, {QStringLiteral("num"), det.recNo()},
                      {QStringLiteral("total"), QVariant()}});
        writeProperties(m_connection, posid, pos);
        if (!pos.sn.isEmpty())
            SendProvider(m_connection, QStringLiteral("rSN_Ins"),
                         {{QStringLiteral("sid"), ids.serials.at(serials++)}, {QStringLiteral("posid"), posid},
                          {QStringLiteral("serialno"), pos.sn}});
    });
}

// The dialog now shows the movement as stored: its batch rows as the stored
// turns, no reservation of its own.
void MovementSave::afterCommit()
{
    m_values.Modified = false;
    m_values.PosModified = false;
    forEachRow(m_model.mdWMatTurn, [&] {
        BatchTurn turn = BatchTurnTable::read(m_model.mdWMatTurn);
        // Kind, date and rounded amount repeat what write sent, so the rows in memory equal the
        // stored turns without reading them back.
        turn.turntype = m_values.isPosted ? IssueTurn : ReservationTurn;
        turn.ondate = m_values.ondate;
        turn.amount = RoundToDigits(m_amountDigits, turn.amount);
        m_model.mdWMatTurn.edit();
        BatchTurnTable::write(m_model.mdWMatTurn, turn);
        m_model.mdWMatTurn.post();
    });
    // The old table is the picture of the stored turns that the ledger is given below, so it is
    // copied only after the loop above has corrected the rows.
    m_model.mdWMatTurnOld.copyFrom(m_model.mdWMatTurn);
    m_ledger.dropAll();
    QList<BatchTurn> stored;
    forEachRow(m_model.mdWMatTurnOld, [&] { stored.append(BatchTurnTable::read(m_model.mdWMatTurnOld)); });
    m_ledger.setStoredTurns(stored);
}
