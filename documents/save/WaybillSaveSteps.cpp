#include "documents/save/WaybillSaveSteps.h"

#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/Rounding.h"
#include "documents/save/PositionRows.h"
#include "documents/save/WaybillHeader.h"
#include "platform/data/TDataSet.h"

namespace WaybillSaveSteps {

namespace {

constexpr int CashPayment = 1;
constexpr int CashlessPayment = 2;

} // namespace

void forEachRow(TDataSet &table, const std::function<void()> &step)
{
    const ControlsDisabled quiet(table);
    const TBookmark current = table.bookmark();
    for (table.first(); !table.eof(); table.next())
        step();
    if (table.bookmarkValid(current))
        table.gotoBookmark(current);
}

void setInteger(TDataSet &table, QStringView field, int value)
{
    table.edit();
    table.fieldByName(field)->setAsInteger(value);
    table.post();
}

void takeStoredIds(TDataSet &positions, const QList<int> &ids)
{
    if (ids.isEmpty())
        return;
    qsizetype row = 0;
    forEachRow(positions, [&] { setInteger(positions, u"posid", ids.at(row++)); });
}

int preparePayment(TdnSocketConnection &connection, WaybillPayValues &pay, const QDateTime &docDate)
{
    if (pay.PayModified && pay.PayDocID > 0) {
        pay.CurPayDocID = pay.PayDocID;
        pay.PayDate = docDate.date().startOfDay();
    }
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
    if (!pay.isTicked) {
        if (pay.CurPayDocID > 0) {
            SendProvider(connection, QStringLiteral("pPayDoc_Del"), {{QStringLiteral("paydocid"), pay.CurPayDocID}});
            pay.CurPayDocID = 0;
            pay.PayDocID = 0;
        }
        return;
    }
    const bool isNewPayment = pay.CurPayDocID < 1;
    if (isNewPayment)
        pay.CurPayDocID = newPaydocid;
    ProviderParams params{
        {QStringLiteral("paydocid"), pay.CurPayDocID},
        {QStringLiteral("reason"), pay.reason},
        {QStringLiteral("ondate"), pay.PayDate},
        {QStringLiteral("kaid"), waybill.kaid},
        {QStringLiteral("docnum"), pay.docnum},
        {QStringLiteral("ptypeid"), pay.ptypeid},
        {QStringLiteral("mpersonid"), paramOrNull(pay.mpersonid)},
        {QStringLiteral("cashid"), pay.ptypeid == CashPayment ? paramOrNull(pay.cashid) : QVariant()},
        {QStringLiteral("accid"), pay.ptypeid == CashlessPayment ? paramOrNull(pay.accid) : QVariant()},
        {QStringLiteral("currid"), pay.currid},
        {QStringLiteral("onvalue"), pay.onvalue},
        {QStringLiteral("total"), RoundToDigits(-2, pay.summ)},
        {QStringLiteral("checked"), waybill.isPosted ? 1 : 0},
    };
    if (!isNewPayment) {
        SendProvider(connection, QStringLiteral("pWaybillPayDoc_Upd"), params);
        return;
    }
    params.append({{QStringLiteral("withnds"), 1},
                   {QStringLiteral("doctype"), waybill.doctype},
                   {QStringLiteral("notes"), QString()},
                   {QStringLiteral("ctypeid"), 1}});
    SendProvider(connection, QStringLiteral("pPayDoc_Ins"), params);
    SendProvider(connection, QStringLiteral("pWaybillPay_Ins"),
                 {{QStringLiteral("wbillid"), waybill.wbillid}, {QStringLiteral("paydocid"), pay.CurPayDocID}});
}

void paymentSaved(WaybillPayValues &pay)
{
    pay.PayModified = false;
    pay.PayDocID = pay.CurPayDocID;
}

void writeContract(TdnSocketConnection &connection, int wbillid, bool isNewWaybill, int oldContrId, int contrId)
{
    if (!isNewWaybill && oldContrId > 0)
        SendProvider(connection, QStringLiteral("pDocsRel_WB_Contr_Del"),
                     {{QStringLiteral("docid"), oldContrId}, {QStringLiteral("wbillid"), wbillid}});
    if (contrId > 0)
        SendProvider(connection, QStringLiteral("pDocsRel_WB_Contr_Ins"),
                     {{QStringLiteral("docid"), contrId}, {QStringLiteral("wbillid"), wbillid}});
}

void writeWarehouses(TdnSocketConnection &connection, int wbillid, bool isNewDocument,
                     const DocumentWarehouses &warehouses)
{
    if (!isNewDocument)
        SendProvider(connection, QStringLiteral("pWayBillMove_Del"), {{QStringLiteral("wbillid"), wbillid}});
    SendProvider(connection, QStringLiteral("pWayBillMove_Ins"),
                 {{QStringLiteral("wbillid"), wbillid},
                  {QStringLiteral("sourcewid"), warehouses.sourceWid},
                  {QStringLiteral("destwid"), paramOrNull(positiveOrNone(warehouses.destWid))},
                  {QStringLiteral("personid"), paramOrNull(positiveOrNone(warehouses.personid))}});
}

void writeCommission(TdnSocketConnection &connection, int wbillid, bool isNewDocument, const QList<int> &commission)
{
    using enum TFieldType;
    if (!isNewDocument)
        SendProvider(connection, QStringLiteral("pWOCom_Del"), {{QStringLiteral("wbillid"), wbillid}});
    ProviderRows persons(QStringLiteral("pWOCom_Ins"), {{u"kaid", Integer}, {u"num", Integer}});
    for (int place = 0; place < commission.size(); ++place) {
        if (commission.at(place) > 0)
            persons.append({commission.at(place), place});
    }
    persons.send(connection, {{QStringLiteral("wbillid"), wbillid}});
}

} // namespace WaybillSaveSteps
