/*
 * Holds the payment, contract and goods property steps of a waybill save, plus small helpers for
 * walking its tables. A payment passes through three calls: preparePayment picks the payment and
 * obtains an id before the transaction, writePayment sends the changes inside it, and paymentSaved
 * settles the dialog's values after the commit. WaybillPayValues carries the state between them,
 * with CurPayDocID deciding between insert, update and delete. Properties are gathered as rows and
 * sent in one go.
 */
#include "documents/save/WaybillSaveSteps.h"

#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocPosTable.h"
#include "platform/data/TDataSet.h"

namespace WaybillSaveSteps {

namespace {

// The values of `ptypeid` that decide whether the cash desk or the account is sent.
constexpr int CashPayment = 1;
constexpr int CashlessPayment = 2;

} // namespace

// Keeps a zero as it is; positiveOrNull turns zero and negative values into null as well.
QVariant valueOrNull(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant positiveOrNull(const std::optional<int> &value)
{
    return value && *value > 0 ? QVariant(*value) : QVariant();
}

void forEachRow(TDataSet &table, const std::function<void()> &step)
{
    const ControlsDisabled quiet(table);
    // Taken before the walk moves the cursor. It is checked again afterwards, because `step` may
    // have changed the rows; if it no longer holds, the cursor stays where the walk ended.
    const TBookmark current = table.bookmark();
    for (table.first(); !table.eof(); table.next())
        step();
    if (table.bookmarkValid(current))
        table.gotoBookmark(current);
}

void setInteger(TDataSet &table, QStringView field, int value)
{
    // Edit and post enclose the single change, so a step run by forEachRow leaves no edit open
    // when the walk moves on.
    table.edit();
    table.fieldByName(field)->setAsInteger(value);
    table.post();
}

int preparePayment(TdnSocketConnection &connection, WaybillPayValues &pay, const QDateTime &docDate)
{
    // A payment already linked is worked on again, dated at the start of the document's day. With
    // PayDocID 40 and the box ticked, CurPayDocID becomes 40 and the result is 0, so writePayment
    // updates payment 40.
    if (pay.PayModified && pay.PayDocID > 0) {
        pay.CurPayDocID = pay.PayDocID;
        pay.PayDate = docDate.date().startOfDay();
    }
    // Nothing to create: the payment is unchanged, unticked, or exists already.
    if (!pay.PayModified || !pay.isTicked || pay.CurPayDocID >= 1)
        return 0;
    pay.PayDate = QDateTime(docDate.date(), QTime::currentTime());
    return GetMaxID(connection, QStringLiteral("paydoc"), QStringLiteral("paydocid"));
}

void writePayment(TdnSocketConnection &connection, WaybillPayValues &pay, const PaidWaybill &waybill,
                  int newPaydocid)
{
    if (!pay.PayModified)
        return;
    // Unticking deletes an existing payment; when there was none, nothing is sent.
    if (!pay.isTicked) {
        if (pay.CurPayDocID > 0) {
            SendProvider(connection, QStringLiteral("pPayDoc_Del"), {{QStringLiteral("paydocid"), pay.CurPayDocID}});
            pay.CurPayDocID = 0;
            pay.PayDocID = 0;
        }
        return;
    }
    // Decided before CurPayDocID takes the new id, which would make the payment look like an
    // existing one.
    const bool isNewPayment = pay.CurPayDocID < 1;
    if (isNewPayment)
        pay.CurPayDocID = newPaydocid;
    // Cash desk and account exclude each other: a cash payment sends a null `accid` even if the
    // dialog still holds an account.
    ProviderParams params{
        {QStringLiteral("paydocid"), pay.CurPayDocID},
        {QStringLiteral("reason"), pay.reason},
        {QStringLiteral("ondate"), pay.PayDate},
        {QStringLiteral("kaid"), waybill.kaid},
        {QStringLiteral("docnum"), pay.docnum},
        {QStringLiteral("ptypeid"), pay.ptypeid},
        {QStringLiteral("mpersonid"), valueOrNull(pay.mpersonid)},
        {QStringLiteral("cashid"), pay.ptypeid == CashPayment ? valueOrNull(pay.cashid) : QVariant()},
        {QStringLiteral("accid"), pay.ptypeid == CashlessPayment ? valueOrNull(pay.accid) : QVariant()},
        {QStringLiteral("currid"), pay.currid},
        {QStringLiteral("onvalue"), pay.onvalue},
        {QStringLiteral("total"), RoundToDigits(-2, pay.summ)},
        {QStringLiteral("checked"), waybill.isPosted ? 1 : 0},
    };
    if (!isNewPayment) {
        SendProvider(connection, QStringLiteral("pWaybillPayDoc_Upd"), params);
        return;
    }
    // Set at creation only; an update does not send them.
    params.append({{QStringLiteral("withnds"), 1},
                   {QStringLiteral("doctype"), waybill.doctype},
                   {QStringLiteral("notes"), QString()},
                   {QStringLiteral("ctypeid"), 1}});
    SendProvider(connection, QStringLiteral("pPayDoc_Ins"), params);
    // Ties the new payment to its waybill. An update needs no such call, as the link was made with
    // the insert.
    SendProvider(connection, QStringLiteral("pWaybillPay_Ins"),
                 {{QStringLiteral("wbillid"), waybill.wbillid}, {QStringLiteral("paydocid"), pay.CurPayDocID}});
}

void paymentSaved(WaybillPayValues &pay)
{
    // Until this runs the payment counts as changed. After a deletion CurPayDocID is 0, so
    // PayDocID becomes 0 too.
    pay.PayModified = false;
    pay.PayDocID = pay.CurPayDocID;
}

void writeContract(TdnSocketConnection &connection, int wbillid, bool isNewWaybill, int oldContrId, int contrId)
{
    // An unchanged contract is dropped and written again: old 5 and new 5 send both calls. Old 5
    // and new 0 send just the deletion.
    if (!isNewWaybill && oldContrId > 0)
        SendProvider(connection, QStringLiteral("pDocsRel_WB_Contr_Del"),
                     {{QStringLiteral("docid"), oldContrId}, {QStringLiteral("wbillid"), wbillid}});
    if (contrId > 0)
        SendProvider(connection, QStringLiteral("pDocsRel_WB_Contr_Ins"),
                     {{QStringLiteral("docid"), contrId}, {QStringLiteral("wbillid"), wbillid}});
}

namespace {

bool hasProperties(const DocPos &pos)
{
    // A warranty period counts once it is set, even to 0, while a card must be positive. A period
    // type alone does not count.
    return !pos.producer.isEmpty() || !pos.certnum.isEmpty() || !pos.gtd.isEmpty() || pos.certdate.isValid()
           || pos.cardid.value_or(0) > 0 || pos.warrantyperiod;
}

} // namespace

void writeProperties(TdnSocketConnection &connection, int posid, const DocPos &pos)
{
    // A batch of one, so single and gathered positions are written alike; a position without
    // properties sends nothing.
    PropertyRows rows;
    rows.add(posid, pos);
    rows.send(connection);
}

FieldDef providerColumn(QStringView name, TFieldType type)
{
    return FieldDef{.name = name.toString(), .type = type};
}

PropertyRows::PropertyRows()
{
    // The order of these columns must match the order of the values in add, which are placed by
    // index.
    m_rows.fields = {providerColumn(u"posid", TFieldType::Integer),
                     providerColumn(u"producer", TFieldType::String),
                     providerColumn(u"certnum", TFieldType::String),
                     providerColumn(u"gtd", TFieldType::String),
                     providerColumn(u"certdate", TFieldType::DateTime),
                     providerColumn(u"warrantyperiod", TFieldType::Integer),
                     providerColumn(u"warrantyperiodtype", TFieldType::Integer),
                     providerColumn(u"cardid", TFieldType::Integer)};
}

void PropertyRows::add(int posid, const DocPos &pos)
{
    if (!hasProperties(pos))
        return;
    // The period type is meaningless without a period, so it goes as null then.
    m_rows.rows.append({posid, pos.producer, pos.certnum, pos.gtd,
                        pos.certdate.isValid() ? QVariant(pos.certdate) : QVariant(), valueOrNull(pos.warrantyperiod),
                        pos.warrantyperiod ? valueOrNull(pos.warrantyperiodtype) : QVariant(),
                        valueOrNull(pos.cardid)});
}

void PropertyRows::send(TdnSocketConnection &connection) const
{
    if (!m_rows.rows.isEmpty())
        SendProviderRows(connection, QStringLiteral("pWaybillDetAP_Ins"), {}, m_rows);
}

} // namespace WaybillSaveSteps
