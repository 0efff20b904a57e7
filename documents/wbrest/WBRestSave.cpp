/*
 * Stores an opening balance in three stages. The keys are taken first, then the header, the
 * positions, the posting and the link to an inventory are written in one transaction, and only
 * after the commit do the position rows receive their new ids and the change flags get cleared.
 * The key lists tie the stages together: they are filled in row order and used up in the same
 * order, so the position table must not change in between. A failure puts the document's values
 * back as they were.
 */
#include "documents/wbrest/WBRestSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"
#include "documents/save/WaybillSaveSteps.h"

using namespace WaybillSaveSteps;

namespace {

// Selects the series a default number is drawn from, and goes out as wtype with a new header.
constexpr int OpeningBalance = 5;
// A negative count means decimals, as -2 does for the sums: a price of 1.23456789 is stored as
// 1.234568.
constexpr int PriceDigits = -6;

} // namespace

// The keys the save takes before it writes, in row order.
struct WBRestSave::NewIds
{
    int defnum = 0;
    // Holds one id per position row, or stays empty when the stored positions are left alone.
    QList<int> positions;
    // Holds one id per row that has a serial number, so it can be shorter than the positions and
    // needs an index of its own.
    QList<int> serials;
};

WBRestSave::WBRestSave(TdnSocketConnection &connection, WBRestValues &values, DocModel &model, int amountDigits)
    : m_connection(connection), m_values(values), m_model(model), m_amountDigits(amountDigits)
{
}

void WBRestSave::save()
{
    const WBRestValues before = m_values;
    // Asked once, before takeIds() gives a new document its ID, and handed on so that the later
    // steps need not ask again.
    const bool isNewDocument = isNew();
    NewIds ids;
    try {
        ids = takeIds();
        RunInTransaction(m_connection, [&] { write(ids, isNewDocument); });
    } catch (...) {
        // Without this a new document would keep an ID that was never stored, and a second attempt
        // would start from it.
        m_values = before;
        throw;
    }
    afterCommit(ids);
}

WBRestSave::NewIds WBRestSave::takeIds()
{
    NewIds ids;
    // A number of 1 or more is kept, so 7 stays 7, while 0 draws the next one from the server.
    ids.defnum = m_values.defnum >= 1 ? m_values.defnum : GetNextDefNum(m_connection, OpeningBalance);
    const bool isNewDocument = isNew();
    if (isNewDocument)
        m_values.ID = GetMaxID(m_connection, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    // For a stored document with untouched positions both lists stay empty, which also tells
    // afterCommit() to leave the rows' ids alone.
    if (!m_values.PosModified && !isNewDocument)
        return ids;
    int serials = 0;
    // Counts the rows that have a serial number by adding 1 or 0 for each: three rows with one
    // serial number take three position ids and one serial id.
    forEachRow(m_model.mdDet, [&] { serials += !DocPosTable::read(m_model.mdDet).sn.isEmpty(); });
    ids.positions = GetMaxIDs(m_connection, QStringLiteral("waybilldet"), QStringLiteral("posid"),
                              m_model.mdDet.recordCount());
    ids.serials = GetMaxIDs(m_connection, QStringLiteral("serials"), QStringLiteral("sid"), serials);
    return ids;
}

void WBRestSave::write(const NewIds &ids, bool isNewDocument)
{
    writeHeader(ids, isNewDocument);
    if (m_values.PosModified || isNewDocument)
        writePositions(ids);
    const ProviderParams document{{QStringLiteral("wbillid"), m_values.ID}};
    // Sent at every save, even when only the header changed; a posted document is then posted
    // again from what was just written, which is why this follows the positions.
    SendProvider(m_connection, QStringLiteral("pWMatTurn_Del"), document);
    if (m_values.isPosted)
        SendProvider(m_connection, QStringLiteral("pWMatTurn_InsEx"), document);
    if (m_values.InvID > 0)
        SendProvider(m_connection, QStringLiteral("pDocsRel_Inv_WBRest_Ins"),
                     {{QStringLiteral("wbillid"), m_values.ID}, {QStringLiteral("invid"), m_values.InvID}});
}

// No supplier, no power of attorney: the warehouse's id as text is all the
// header keeps besides what every document does.
void WBRestSave::writeHeader(const NewIds &ids, bool isNewDocument)
{
    // The optional warehouse travels in attnum: id 12 becomes the text 12, and no warehouse
    // becomes an empty text.
    const WBRestValues &v = m_values;
    ProviderParams header{
        {QStringLiteral("wbillid"), v.ID},
        {QStringLiteral("num"), v.num},
        {QStringLiteral("defnum"), ids.defnum},
        {QStringLiteral("ondate"), v.ondate},
        {QStringLiteral("kaid"), QVariant()},
        {QStringLiteral("currid"), v.currid},
        {QStringLiteral("onvalue"), v.rate},
        {QStringLiteral("attnum"), v.wid ? QString::number(*v.wid) : QString()},
        {QStringLiteral("attdate"), QVariant()},
        {QStringLiteral("reason"), v.reason},
        {QStringLiteral("notes"), v.notes},
        {QStringLiteral("personid"), positiveOrNull(v.personid)},
        {QStringLiteral("checked"), v.isPosted ? 1 : 0},
        {QStringLiteral("deleted"), 0},
        {QStringLiteral("summall"), RoundToDigits(-2, v.SummAll)},
        {QStringLiteral("summincurr"), v.SummInCurr},
        {QStringLiteral("nds"), RoundToDigits(-2, v.DocNDS)},
        {QStringLiteral("received"), QVariant()},
        {QStringLiteral("todate"), QVariant()},
        {QStringLiteral("entid"), QVariant()},
    };
    // The kind is sent only when the document is created; an update does not pass it.
    if (isNewDocument)
        header.append({QStringLiteral("wtype"), OpeningBalance});
    SendProvider(m_connection, isNewDocument ? QStringLiteral("pWaybill_InsEx") : QStringLiteral("pWaybill_UpdEx"),
                 header);
}

// Every position is written anew under a new id, at the document's VAT rate,
// currency and rate.
void WBRestSave::writePositions(const NewIds &ids)
{
    // The old rows go first, since the loop below inserts the full set again and would otherwise
    // add to them.
    SendProvider(m_connection, QStringLiteral("pWaybillDet_Del"), {{QStringLiteral("wbillid"), m_values.ID}});
    int row = 0;
    int serial = 0;
    TDataSet &det = m_model.mdDet;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        const int posid = ids.positions.at(row++);
        SendProvider(m_connection, QStringLiteral("pWaybillDet_Ins"),
                     {{QStringLiteral("posid"), posid},
                      {QStringLiteral("wbillid"), m_values.ID},
                      {QStringLiteral("matid"), pos.matid},
                      {QStringLiteral("wid"), pos.wid},
                      {QStringLiteral("amount"), RoundToDigits(m_amountDigits, pos.amount)},
                      {QStringLiteral("onvalue"), m_values.rate},
                      {QStringLiteral("price"), RoundToDigits(PriceDigits, pos.price)},
                      {QStringLiteral("discount"), QVariant()},
                      {QStringLiteral("nds"), m_values.DocNDS},
                      {QStringLiteral("currid"), m_values.currid},
                      {QStringLiteral("ondate"), m_values.ondate},
                      {QStringLiteral("ptypeid"), QVariant()},
                      {QStringLiteral("num"), det.recNo()},
                      {QStringLiteral("total"), QVariant()}});
        // The serial index moves only on rows that have a number: with the second and fourth of
        // four rows numbered, they take serial ids 0 and 1 of the list.
        if (!pos.sn.isEmpty())
            SendProvider(m_connection, QStringLiteral("rSN_Ins"),
                         {{QStringLiteral("sid"), ids.serials.at(serial++)},
                          {QStringLiteral("posid"), posid},
                          {QStringLiteral("serialno"), pos.sn}});
        writeProperties(m_connection, posid, pos);
    });
}

void WBRestSave::afterCommit(const NewIds &ids)
{
    // With no new ids there is nothing to hand out, and reading from the empty list would be out
    // of range.
    if (!ids.positions.isEmpty()) {
        int row = 0;
        forEachRow(m_model.mdDet, [&] { setInteger(m_model.mdDet, u"posid", ids.positions.at(row++)); });
    }
    m_values.defnum = ids.defnum;
    // Clears the inventory once its link is committed, so a further save with these values does
    // not send the link again.
    m_values.InvID = 0;
    m_values.Modified = false;
    m_values.PosModified = false;
}
