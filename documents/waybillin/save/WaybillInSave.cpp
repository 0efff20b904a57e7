#include "documents/waybillin/save/WaybillInSave.h"

#include "common/LangText.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"

#include <QLocale>

using namespace WaybillSaveSteps;

namespace {

constexpr int ArrivalTurn = 1;
constexpr int ExpectedTurn = 3;
constexpr int OutgoingPayment = -1;
constexpr int OrderPosted = 1;
constexpr int OrderNotPosted = 2;
constexpr int PriceDigits = -6;

QString lang(const QString &key)
{
    return GetLangText(QStringLiteral("fmWaybill"), key);
}

QString dateText(const QDateTime &date)
{
    return QLocale().toString(date.date(), QLocale::ShortFormat);
}

} // namespace

WaybillInSave::WaybillInSave(TdnSocketConnection &connection, WaybillInValues &values, DocModel &model,
                             int amountDigits)
    : DocumentSave(connection), m_values(values), m_model(model), m_amountDigits(amountDigits)
{
}

QString WaybillInSave::refusal() const
{
    const WaybillHeader &header = m_values.header;
    if (m_model.GetSummAll().CalcError)
        return lang(QStringLiteral("NullPricePresent"));
    if (header.num.trimmed().isEmpty())
        return lang(QStringLiteral("EmptyNum"));
    if (header.onvalue.value_or(0) <= 0)
        return lang(QStringLiteral("NoDocRate")).arg(dateText(header.ondate));
    const WaybillPayValues &pay = m_values.pay;
    if (pay.PayModified && pay.isTicked && pay.onvalue <= 0)
        return lang(QStringLiteral("PayNoRate")).arg(dateText(header.ondate));
    // A waybill from an order takes over the order's positions only.
    bool foreignGoods = false;
    if (isFromOrder() && rewritesPositions()) {
        forEachRow(m_model.mdDet, [&] {
            const DocPos pos = DocPosTable::read(m_model.mdDet);
            foreignGoods = foreignGoods || (pos.postype == ptGoods && pos.posid < 0);
        });
    }
    return foreignGoods ? lang(QStringLiteral("ErrorAddPos")) : QString();
}

void WaybillInSave::giveNumbersBack()
{
    if (isNew() && m_values.ReservedNum > 0)
        GiveBackDocNum(connection(), dnkWaybillIn, QString(), m_values.ReservedNum);
    if (m_values.ReservedPayNum > 0 && m_values.pay.PayDocID == 0)
        GiveBackDocNum(connection(), dnkPayDocOut, QString(), m_values.ReservedPayNum);
}

// A new waybill stores its positions whatever the flag says.
bool WaybillInSave::rewritesPositions() const
{
    return m_values.PosModified || isNew();
}

// A new waybill made from an order leaves a copy of each position it takes over to the order.
bool WaybillInSave::takesOrderPositions() const
{
    return isFromOrder() && isNew();
}

void WaybillInSave::takeKeys()
{
    m_work = m_values;
    WaybillHeader &header = m_work.header;
    if (header.defnum < 1)
        header.defnum = GetNextDefNum(connection(), wtypeOf(DocKind::WaybillIn));
    if (isNew())
        header.wbillid = GetMaxID(connection(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    if (rewritesPositions()) {
        gatherPositions();
        m_rows.takeKeys(connection());
        if (takesOrderPositions())
            m_orderCopies = GetMaxIDs(connection(), QStringLiteral("waybilldet"), QStringLiteral("posid"),
                                      int(m_orderPositions.size()));
    }
    m_paydocid = preparePayment(connection(), m_work.pay, header.ondate);
}

// Every position as the save writes it, in the order of the table. An
// order's positions keep their ids, and so the turns the order gave them.
void WaybillInSave::gatherPositions()
{
    const WaybillHeader &header = m_work.header;
    TDataSet &det = m_model.mdDet;
    const TField *spread = det.findField(u"svctoprice");
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        if (pos.postype != ptGoods) {
            ServiceRow row = ServiceRow::of(pos, det.recNo(), header.currid.value_or(0), m_amountDigits);
            row.spreadsOverGoods = spread && spread->asInteger() == 1;
            m_rows.addService(row);
            return;
        }
        if (isFromOrder())
            m_orderPositions.append(pos.posid);
        m_rows.addGoods({.storedId = isFromOrder() ? std::optional(pos.posid) : std::nullopt,
                         .matid = pos.matid,
                         .wid = pos.wid,
                         .amount = RoundToDigits(m_amountDigits, pos.amount),
                         .onvalue = pos.onvalue,
                         .price = RoundToDigits(PriceDigits, pos.price),
                         .baseprice = RoundToDigits(PriceDigits, pos.fullprice),
                         .nds = pos.nds,
                         .currid = header.currid,
                         .ondate = header.ondate,
                         .num = det.recNo(),
                         .total = 0,
                         .sn = pos.sn,
                         .properties = PositionProperties::of(pos)});
    });
}

void WaybillInSave::sendPlan()
{
    const WaybillHeader &header = m_work.header;
    SendWaybillHeader(connection(), header, isNew());
    if (rewritesPositions()) {
        const ProviderParams document{{QStringLiteral("wbillid"), header.wbillid}};
        if (!isFromOrder())
            send(QStringLiteral("pWaybillDet_Del"), document);
        send(QStringLiteral("pWaybillSvc_Del"), document);
        sendOrderCopies();
        m_rows.send(connection(), header.wbillid);
    }
    sendOrderLink();
    sendArrival();
    writePayment(connection(), m_work.pay,
                 {header.wbillid, header.kaid.value_or(0), header.checked, OutgoingPayment}, m_paydocid);
    writeContract(connection(), header.wbillid, isNew(), m_work.ContrDocID, m_work.contrId);
}

// Each position taken over from the order is copied for the order first, the copy related to it.
void WaybillInSave::sendOrderCopies()
{
    using enum TFieldType;
    ProviderRows copies(QStringLiteral("pWaybillDet_CopyPos"), {{u"posid", Integer}, {u"oldposid", Integer}});
    ProviderRows related(QStringLiteral("pPosRel_Ins"), {{u"posid", Integer}, {u"cposid", Integer}});
    for (qsizetype i = 0; i < m_orderCopies.size(); ++i) {
        copies.append({m_orderCopies.at(i), m_orderPositions.at(i)});
        related.append({m_orderCopies.at(i), m_orderPositions.at(i)});
    }
    copies.send(connection());
    related.send(connection());
}

// A new waybill made from an order is linked to it; the order's status
// follows the waybill's posting at every save.
void WaybillInSave::sendOrderLink()
{
    if (!isFromOrder())
        return;
    const WaybillHeader &header = m_work.header;
    if (isNew())
        send(QStringLiteral("pDocsRel_WB_Acc_Ins"),
             {{QStringLiteral("wbillid"), header.wbillid}, {QStringLiteral("accid"), m_work.OrderID}});
    send(QStringLiteral("pOrder_UpdStatus"),
         {{QStringLiteral("wbillid"), m_work.OrderID},
          {QStringLiteral("checked"), header.checked ? OrderPosted : OrderNotPosted}});
}

// Posted, the goods arrive: an order's expected arrivals become arrivals, or
// the arrivals are built anew from the positions. Unposted, an order's stay
// expected and a plain waybill's go.
void WaybillInSave::sendArrival()
{
    const WaybillHeader &header = m_work.header;
    const ProviderParams waybill{{QStringLiteral("wbillid"), header.wbillid}};
    if (isFromOrder()) {
        send(QStringLiteral("pWMatTurn_Upd"),
             {{QStringLiteral("wbillid"), header.wbillid},
              {QStringLiteral("turntype"), header.checked ? ArrivalTurn : ExpectedTurn}});
        return;
    }
    send(QStringLiteral("pWMatTurn_Del"), waybill);
    if (header.checked)
        send(QStringLiteral("pWMatTurn_Ins"), waybill);
}

// The dialog now shows the waybill as stored, its positions under their stored ids.
void WaybillInSave::committed()
{
    m_values = m_work;
    m_values.Modified = false;
    m_values.PosModified = false;
    m_values.ContrDocID = m_values.contrId;
    paymentSaved(m_values.pay);
    takeStoredIds(m_model.mdDet, m_rows.storedIds());
}

void WaybillInSave::send(const QString &provider, const ProviderParams &params)
{
    SendProvider(connection(), provider, params);
}
