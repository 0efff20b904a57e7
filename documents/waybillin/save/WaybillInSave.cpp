/*
 * Stores an incoming waybill in one transaction and then brings the dialog's data in line with
 * what was stored. save() asks refusal(), takes the new ids, runs write() inside the transaction
 * and calls afterCommit() once that has succeeded. m_values and m_model belong to the dialog and
 * are held by reference, so the id set by takeIds() shows there at once; save() puts the old
 * values back when taking the ids or writing throws. takeIds(), writePositions() and afterCommit()
 * walk the rows with the same counters, which is how an id reaches its row.
 */
#include "documents/waybillin/save/WaybillInSave.h"

#include "common/LangText.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"

#include <QLocale>
#include <stdexcept>

using namespace WaybillSaveSteps;

namespace {

constexpr int IncomingWaybill = 1;
constexpr int ArrivalTurn = 1;
constexpr int ExpectedTurn = 3;
constexpr int OutgoingPayment = -1;
// Values of the order's own `checked`: an order whose waybill is unposted gets 2, unlike the
// waybill's header, which gets 0.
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

// The keys the save takes before it writes, one list per table in row order.
struct WaybillInSave::NewIds
{
    int defnum = 0;
    QList<int> goods;      // new goods positions, or the order's copies of its positions
    QList<int> services;
    // One id per goods row that has a serial text, not per number: a text such as "SN-1; SN-2"
    // takes one.
    QList<int> serials;
    int paydocid = 0;
};

WaybillInSave::WaybillInSave(TdnSocketConnection &connection, WaybillInValues &values, DocModel &model,
                             int amountDigits)
    : m_connection(connection), m_values(values), m_model(model), m_amountDigits(amountDigits)
{
}

QString WaybillInSave::refusal() const
{
    if (m_model.GetSummAll().CalcError)
        return lang(QStringLiteral("NullPricePresent"));
    if (m_values.num.trimmed().isEmpty())
        return lang(QStringLiteral("EmptyNum"));
    // A missing rate counts as a zero one. writeHeader() dereferences the rate and relies on this
    // check having passed.
    if (m_values.rate.value_or(0) <= 0)
        return lang(QStringLiteral("NoDocRate")).arg(dateText(m_values.ondate));
    const WaybillPayValues &pay = m_values.pay;
    // The rate matters only where a payment is about to be written; an unticked or unchanged
    // payment passes with a rate of 0.
    if (pay.PayModified && pay.isTicked && pay.onvalue <= 0)
        return lang(QStringLiteral("PayNoRate")).arg(dateText(m_values.ondate));
    return {};
}

void WaybillInSave::save()
{
    if (const QString why = refusal(); !why.isEmpty())
        throw std::runtime_error(why.toStdString());
    // Copied before the ids are taken, so that a failed new waybill goes back to ID 0 and the
    // retry inserts it instead of updating a row that was rolled back. The rows need no copy, as
    // their ids change only in afterCommit().
    const WaybillInValues before = m_values;
    // Read before takeIds() gives m_values an id, after which isNew() is false. That is why the
    // flag is handed on to the later steps.
    const bool isNewWaybill = isNew();
    NewIds ids;
    try {
        ids = takeIds(isNewWaybill);
        RunInTransaction(m_connection, [&] { write(ids, isNewWaybill); });
    } catch (...) {
        m_values = before;
        throw;
    }
    // Outside the try: the rows are committed by now, and restoring ID 0 after a failed
    // recalculation would make the next save insert the waybill a second time.
    afterCommit(ids, isNewWaybill);
}

void WaybillInSave::giveNumbersBack()
{
    // After a successful save ID is set, so a number in use is kept; after a failed one ID is 0
    // again and the number still goes back.
    if (isNew() && m_values.ReservedNum > 0)
        GiveBackDocNum(m_connection, dnkWaybillIn, QString(), m_values.ReservedNum);
    if (m_values.ReservedPayNum > 0 && m_values.pay.PayDocID == 0)
        GiveBackDocNum(m_connection, dnkPayDocOut, QString(), m_values.ReservedPayNum);
}

WaybillInSave::NewIds WaybillInSave::takeIds(bool isNewWaybill)
{
    NewIds ids;
    // A loaded tag of 1 or more is kept, 0 takes the next one. The result reaches m_values only
    // after the commit.
    ids.defnum = m_values.defnum >= 1 ? m_values.defnum : GetNextDefNum(m_connection, IncomingWaybill);
    if (isNewWaybill)
        m_values.ID = GetMaxID(m_connection, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    // Counts first, so that the ids are fetched in three calls instead of one per row. Goods with
    // a serial text, goods without one and two services give 2 goods, 2 services and 1 serial.
    if (writesPositions(isNewWaybill)) {
        int goods = 0;
        int services = 0;
        int serials = 0;
        forEachRow(m_model.mdDet, [&] {
            const DocPos pos = DocPosTable::read(m_model.mdDet);
            ++(pos.postype == ptGoods ? goods : services);
            serials += pos.postype == ptGoods && !pos.sn.isEmpty();
        });
        // An order's positions keep their ids; a new waybill leaves copies of them to the order.
        if (isFromOrder() && !isNewWaybill)
            goods = 0;
        ids.goods = GetMaxIDs(m_connection, QStringLiteral("waybilldet"), QStringLiteral("posid"), goods);
        ids.services = GetMaxIDs(m_connection, QStringLiteral("waybillsvc"), QStringLiteral("posid"), services);
        ids.serials = GetMaxIDs(m_connection, QStringLiteral("serials"), QStringLiteral("sid"), serials);
    }
    ids.paydocid = preparePayment(m_connection, m_values.pay, m_values.ondate);
    return ids;
}

// A new waybill stores its positions whatever the flag says.
bool WaybillInSave::writesPositions(bool isNewWaybill) const
{
    // Asked before, during and after the transaction, and the answers must agree, or the id lists
    // would be indexed while empty. So PosModified may not change until afterCommit() is through
    // its rows.
    return m_values.PosModified || isNewWaybill;
}

void WaybillInSave::write(const NewIds &ids, bool isNewWaybill)
{
    writeHeader(ids, isNewWaybill);
    if (writesPositions(isNewWaybill))
        writePositions(ids, isNewWaybill);
    writeOrderLink(isNewWaybill);
    // Runs even if the positions were left alone, since a change of posting by itself has to move
    // the stock.
    writeArrival();
    writePayment(m_connection, m_values.pay, {m_values.ID, m_values.kaid, m_values.isPosted, OutgoingPayment},
                 ids.paydocid);
    // Gets both the contract linked so far and the one now chosen; afterCommit() makes the two
    // equal for the next save.
    writeContract(m_connection, m_values.ID, isNewWaybill, m_values.ContrDocID, m_values.contrId);
}

void WaybillInSave::writeHeader(const NewIds &ids, bool isNewWaybill)
{
    const WaybillInValues &v = m_values;
    ProviderParams header{
        {QStringLiteral("wbillid"), v.ID},
        {QStringLiteral("num"), v.num},
        {QStringLiteral("defnum"), ids.defnum},
        {QStringLiteral("ondate"), v.ondate},
        {QStringLiteral("kaid"), v.kaid},
        {QStringLiteral("currid"), v.currid},
        {QStringLiteral("onvalue"), *v.rate},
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
        {QStringLiteral("received"), QString()},
        {QStringLiteral("todate"), QVariant()},
        {QStringLiteral("entid"), QVariant()},
    };
    if (isNewWaybill)
        header.append({QStringLiteral("wtype"), IncomingWaybill});
    send(isNewWaybill ? QStringLiteral("pWaybill_InsEx") : QStringLiteral("pWaybill_UpdEx"), header);
}

// Every position is written again. An order's positions keep their ids, and
// so the turns the order gave them; a new waybill made from the order leaves
// a copy of each to the order, related to it.
void WaybillInSave::writePositions(const NewIds &ids, bool isNewWaybill)
{
    // An order's goods rows must survive, because writeGoods() updates them in place under their
    // old ids. Services get new ids at every rewrite, so the old ones are deleted in both cases.
    if (!isFromOrder())
        send(QStringLiteral("pWaybillDet_Del"), {{QStringLiteral("wbillid"), m_values.ID}});
    send(QStringLiteral("pWaybillSvc_Del"), {{QStringLiteral("wbillid"), m_values.ID}});
    int goods = 0;
    int services = 0;
    int serials = 0;
    TDataSet &det = m_model.mdDet;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        const int num = det.recNo();
        if (pos.postype != ptGoods) {
            writeService(ids.services.at(services++), num);
            return;
        }
        // Moves on by the same test as the count in takeIds(); a different condition here would
        // pair ids wrongly or run past the list.
        const std::optional<int> sid = pos.sn.isEmpty() ? std::nullopt : std::optional(ids.serials.at(serials++));
        if (!isFromOrder()) {
            writeGoods(ids.goods.at(goods++), num, false, sid);
            return;
        }
        // A row added in the dialog has a negative id and no counterpart in the order. The throw
        // also undoes the header and the rows already written.
        if (pos.posid < 0)
            throw std::runtime_error(lang(QStringLiteral("ErrorAddPos")).toStdString());
        // The copy has to come before writeGoods() overwrites the position. With position 201
        // ordered at 5 and received at 3, the copy keeps 5 for the order and 201 goes to the
        // waybill with 3.
        if (isNewWaybill) {
            const int copy = ids.goods.at(goods++);
            send(QStringLiteral("pWaybillDet_CopyPos"),
                 {{QStringLiteral("posid"), copy}, {QStringLiteral("oldposid"), pos.posid}});
            send(QStringLiteral("pPosRel_Ins"), {{QStringLiteral("posid"), copy}, {QStringLiteral("cposid"), pos.posid}});
        }
        writeGoods(pos.posid, num, true, sid);
    });
}

// The service of the current row, its cost spread over the goods prices or not.
void WaybillInSave::writeService(int posid, int num)
{
    const DocPos pos = DocPosTable::read(m_model.mdDet);
    // Null when the model has no such field; the service is then stored as not spread.
    const TField *spread = m_model.mdDet.findField(u"svctoprice");
    send(QStringLiteral("pWaybillSvc_InsIn"),
         {{QStringLiteral("posid"), posid}, {QStringLiteral("wbillid"), m_values.ID},
          {QStringLiteral("svcid"), pos.matid}, {QStringLiteral("amount"), RoundToDigits(m_amountDigits, pos.amount)},
          {QStringLiteral("price"), pos.price}, {QStringLiteral("norm"), pos.norm},
          {QStringLiteral("discount"), pos.discount}, {QStringLiteral("nds"), pos.nds},
          {QStringLiteral("currid"), m_values.currid}, {QStringLiteral("num"), num},
          {QStringLiteral("svctoprice"), spread && spread->asInteger() == 1 ? 1 : 0},
          {QStringLiteral("personid"), valueOrNull(pos.personid)}});
}

// The goods of the current row as position `posid`, new or stored before
// (`isStored`: its properties go first), with its serial numbers (as `sid`)
// and its properties.
void WaybillInSave::writeGoods(int posid, int num, bool isStored, std::optional<int> sid)
{
    const DocPos pos = DocPosTable::read(m_model.mdDet);
    const QString provider = isStored ? QStringLiteral("pWaybillDet_UpdExIn") : QStringLiteral("pWaybillDet_InsIn");
    send(provider, {{QStringLiteral("posid"), posid},
                    {QStringLiteral("wbillid"), m_values.ID},
                    {QStringLiteral("matid"), pos.matid},
                    {QStringLiteral("wid"), pos.wid},
                    {QStringLiteral("amount"), RoundToDigits(m_amountDigits, pos.amount)},
                    {QStringLiteral("onvalue"), pos.onvalue},
                    {QStringLiteral("price"), RoundToDigits(PriceDigits, pos.price)},
                    {QStringLiteral("baseprice"), RoundToDigits(PriceDigits, pos.fullprice)},
                    {QStringLiteral("discount"), QVariant()},
                    {QStringLiteral("nds"), pos.nds},
                    {QStringLiteral("currid"), m_values.currid},
                    {QStringLiteral("ondate"), m_values.ondate},
                    {QStringLiteral("ptypeid"), QVariant()},
                    {QStringLiteral("num"), num},
                    {QStringLiteral("total"), 0}});
    if (sid)
        send(QStringLiteral("rSN_Ins"), {{QStringLiteral("sid"), *sid},
                                         {QStringLiteral("posid"), posid},
                                         {QStringLiteral("serialno"), pos.sn}});
    if (isStored)
        send(QStringLiteral("pWaybillDetAP_Del"), {{QStringLiteral("posid"), posid}});
    writeProperties(m_connection, posid, pos);
}

// A new waybill made from an order is linked to it; the order's status
// follows the waybill's posting at every save.
void WaybillInSave::writeOrderLink(bool isNewWaybill)
{
    if (!isFromOrder())
        return;
    if (isNewWaybill)
        send(QStringLiteral("pDocsRel_WB_Acc_Ins"),
             {{QStringLiteral("wbillid"), m_values.ID}, {QStringLiteral("accid"), m_values.OrderID}});
    send(QStringLiteral("pOrder_UpdStatus"),
         {{QStringLiteral("wbillid"), m_values.OrderID},
          {QStringLiteral("checked"), m_values.isPosted ? OrderPosted : OrderNotPosted}});
}

// Posted, the goods arrive: an order's expected arrivals become arrivals, or
// the arrivals are built anew from the positions. Unposted, an order's stay
// expected and a plain waybill's go.
void WaybillInSave::writeArrival()
{
    const ProviderParams waybill{{QStringLiteral("wbillid"), m_values.ID}};
    if (isFromOrder()) {
        send(QStringLiteral("pWMatTurn_Upd"),
             {{QStringLiteral("wbillid"), m_values.ID},
              {QStringLiteral("turntype"), m_values.isPosted ? ArrivalTurn : ExpectedTurn}});
        return;
    }
    // Deleted whatever the posting, so saving a posted waybill again does not count its goods
    // twice and unposting it leaves none.
    send(QStringLiteral("pWMatTurn_Del"), waybill);
    if (m_values.isPosted)
        send(QStringLiteral("pWMatTurn_Ins"), waybill);
}

// The dialog now shows the waybill as stored, its positions under their
// stored ids; then the contract's and the partner's figures are brought up to date.
void WaybillInSave::afterCommit(const NewIds &ids, bool isNewWaybill)
{
    m_values.Modified = false;
    m_values.defnum = ids.defnum;
    m_values.ContrDocID = m_values.contrId;
    paymentSaved(m_values.pay);
    if (writesPositions(isNewWaybill)) {
        // Goods of an order keep the ids they already have; the other rows take theirs by the
        // counters writePositions() used.
        int goods = 0;
        int services = 0;
        forEachRow(m_model.mdDet, [&] {
            if (m_model.mdDet.fieldByName(u"postype")->asInteger() != ptGoods)
                setInteger(m_model.mdDet, u"posid", ids.services.at(services++));
            else if (!isFromOrder())
                setInteger(m_model.mdDet, u"posid", ids.goods.at(goods++));
        });
    }
    m_values.PosModified = false;
    if (m_values.isPosted && m_values.contrId > 0)
        DoRecalcContract(m_connection, m_values.contrId);
    // Runs posted or not, unlike the contract's figures above.
    DoRecalcKASaldo(m_connection, m_values.kaid, lang(QStringLiteral("RecalcBallance")), false, m_values.ondate);
}

void WaybillInSave::send(const QString &provider, const ProviderParams &params)
{
    SendProvider(m_connection, provider, params);
}
