#include "documents/posting/WaybillPosting.h"

#include "common/LangText.h"
#include "core/data/BusyCursor.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/rules/Partners.h"
#include "core/session/LangSettings.h"
#include "core/session/ListRefresh.h"
#include "core/session/SessionProfile.h"
#include "documents/save/ReturnArrivals.h"

#include <QLocale>
#include <stdexcept>

namespace {

const QString WbillId = QStringLiteral("wbillid");

// The turn kinds and order states that posting switches between.
constexpr int Arrival = 1;
constexpr int ExpectedArrival = 3;
constexpr int Issue = -1;
constexpr int Reservation = 2;
constexpr int OrderExecuted = 1;
constexpr int OrderShippedUnposted = 2;

QString lang(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

QString journalClass(DocKind kind)
{
    return QString::fromLatin1(DocKindOf(kind).journalClass);
}

// Only waybills are made from orders and belong to contracts.
bool isWaybill(DocKind kind)
{
    return kind == DocKind::WaybillIn || kind == DocKind::WaybillOut;
}

// The orders and contracts of the waybill's direction.
DocKind orderKindOf(DocKind waybill)
{
    return waybill == DocKind::WaybillIn ? DocKind::OrderIn : DocKind::OrderOut;
}

DocKind contractKindOf(DocKind waybill)
{
    return waybill == DocKind::WaybillIn ? DocKind::ContractIn : DocKind::ContractOut;
}

QList<DocsListRow> dependentRows(TDataSet &rows)
{
    QList<DocsListRow> list;
    for (rows.first(); !rows.eof(); rows.next()) {
        const auto field = [&rows](QStringView name) { return rows.fieldByName(name); };
        list.append({.docid = field(u"docid")->asInteger(),
                     .pwbid = field(u"pwbid")->asInteger(),
                     .wtype = field(u"wtype")->asInteger(),
                     .num = field(u"num")->asString(),
                     .ondate = field(u"ondate")->asDateTime(),
                     .checked = field(u"checked")->asInteger() == 1,
                     .posnum = field(u"posnum")->asInteger(),
                     .name = field(u"name")->asString(),
                     .amount = field(u"amount")->asFloat()});
    }
    return list;
}

} // namespace

PostedWaybill PostedWaybillOfRow(DocKind kind, const std::function<QVariant(QStringView field)> &value)
{
    return {.wbillid = value(u"wbillid").toInt(),
            .kind = kind,
            .checked = value(u"checked"),
            .kaid = value(u"kaid").toInt(),
            .ondate = value(u"ondate").toDateTime(),
            .num = value(u"num").toString(),
            .shipsInvoice = kind == DocKind::WaybillOut && !value(u"shipdocid").isNull()};
}

WaybillPosting::WaybillPosting(TdnSocketConnection &connection, PostingPrompts &prompts)
    : m_connection(connection), m_prompts(prompts)
{
}

QString WaybillPosting::FailureText(const std::exception &error)
{
    if (dynamic_cast<const RefusalError *>(&error))
        return QString::fromUtf8(error.what());
    return lang("fmWaybill", "PostFailed");
}

WaybillPosting::Outcome WaybillPosting::DoCheck(const PostedWaybill &waybill, bool editing)
{
    if (!GetUserAccessByClass(journalClass(waybill.kind), arPost)) {
        m_prompts.tell(lang("Common", "CantPost"));
        return Outcome::Unchanged;
    }
    m_waybill = waybill;
    try {
        return toggle(editing);
    } catch (const std::exception &error) {
        m_prompts.tell(FailureText(error));
        return Outcome::Unchanged;
    }
}

WaybillPosting::Outcome WaybillPosting::toggle(bool editing)
{
    m_order = isWaybill(m_waybill.kind) ? linkedOrder() : 0;
    switch (m_waybill.kind) {
    case DocKind::WaybillOut:
        return m_waybill.isPosted() ? unpostOutgoing(editing) : postOutgoing();
    case DocKind::Movement:
        return m_waybill.isPosted() ? unpostMovement(editing) : postMovement();
    case DocKind::WriteOff:
    case DocKind::ReturnOut:
        return m_waybill.isPosted() ? unpostIssues(editing) : postOutgoing();
    case DocKind::ReturnIn:
        return m_waybill.isPosted() ? unpostReturn(editing) : postReturn();
    default:
        return m_waybill.isPosted() ? unpostIncoming(editing) : postIncoming();
    }
}

WaybillPosting::Outcome WaybillPosting::postIncoming()
{
    if (!m_prompts.confirm(lang("Common", "CheckConfirm")))
        return Outcome::Unchanged;
    return switchState(true, [this] { switchArrivals(true); });
}

WaybillPosting::Outcome WaybillPosting::unpostIncoming(bool editing)
{
    return unpostArrived(editing, [this] { switchArrivals(false); });
}

// Only a waybill whose every position is covered by reservations is posted;
// the user may open it to reserve what is missing.
WaybillPosting::Outcome WaybillPosting::postOutgoing()
{
    if (Outcome refusal; !isFullyReserved(refusal))
        return refusal;
    if (!m_prompts.confirm(lang("Common", "CheckConfirm")))
        return Outcome::Unchanged;
    if (m_waybill.kind == DocKind::WaybillOut && firstInteger(QStringLiteral("pWaybill_CheckPosStatus")) == 1) {
        m_prompts.tell(lang("fmOrders", "CantShipOrderedPos"));
        return Outcome::Unchanged;
    }
    return switchState(true, [this] { switchIssues(true); });
}

WaybillPosting::Outcome WaybillPosting::unpostOutgoing(bool editing)
{
    if (!hasNoDependents(QStringLiteral("pRetOut_Check"), QStringLiteral("pRetCheck_Ret"))
        || !confirmUnposting(editing))
        return Outcome::Unchanged;
    return switchState(false, [this] { switchIssues(false); });
}

bool WaybillPosting::isFullyReserved(Outcome &refusal)
{
    const BusyCursor cursor;
    const auto unreserved =
        OpenProvider(m_connection, QStringLiteral("pWayBillRsv_Check"), {{WbillId, m_waybill.wbillid}});
    if (unreserved->isEmpty())
        return true;
    refusal = m_prompts.offer(lang("fmWaybill", "NotRsv"), false) ? Outcome::OpenEditor : Outcome::Unchanged;
    return false;
}

// A movement's goods leave its source as issues and arrive at its
// destination; unposting turns the issues back into reservations, which
// takes the arrivals back too.
WaybillPosting::Outcome WaybillPosting::postMovement()
{
    if (Outcome refusal; !isFullyReserved(refusal))
        return refusal;
    if (!m_prompts.confirm(lang("Common", "CheckConfirm")))
        return Outcome::Unchanged;
    return switchState(true, [this] {
        switchIssues(true);
        execute(QStringLiteral("pWayBillMove_Arrive"), m_waybill.wbillid);
    });
}

WaybillPosting::Outcome WaybillPosting::unpostMovement(bool editing)
{
    return unpostArrived(editing, [this] { switchIssues(false); });
}

// Nothing that a write-off or a return to a supplier issued comes back into
// stock, so nothing else keeps it posted.
WaybillPosting::Outcome WaybillPosting::unpostIssues(bool editing)
{
    if (!confirmUnposting(editing))
        return Outcome::Unchanged;
    return switchState(false, [this] { switchIssues(false); });
}

// Every position of the return comes back into stock as a new batch.
WaybillPosting::Outcome WaybillPosting::postReturn()
{
    if (!m_prompts.confirm(lang("Common", "CheckConfirm")))
        return Outcome::Unchanged;
    return switchState(true, [this] {
        const QList<ReturnedPosition> positions = ReturnArrivals::StoredPositions(m_connection, m_waybill.wbillid);
        const QList<int> arrivals = GetMaxIDs(m_connection, QStringLiteral("waybilldet"), QStringLiteral("posid"),
                                              int(positions.size()));
        ReturnArrivals::SendPosting(m_connection, m_waybill.wbillid, m_waybill.ondate, positions, arrivals);
    });
}

// Later documents that took the returned goods keep the return posted.
WaybillPosting::Outcome WaybillPosting::unpostReturn(bool editing)
{
    return unpostArrived(editing, [this] { ReturnArrivals::SendUnposting(m_connection, m_waybill.wbillid); });
}

// A document whose goods arrived somewhere stays posted while later
// documents took them.
WaybillPosting::Outcome WaybillPosting::unpostArrived(bool editing, const std::function<void()> &stockCalls)
{
    if (!hasNoDependents(QStringLiteral("pWayBill_CheckOut1"), QStringLiteral("pWayBill_CheckOut"))
        || !confirmUnposting(editing))
        return Outcome::Unchanged;
    return switchState(false, stockCalls);
}

// The stock calls, then the posted mark, in one transaction; after its commit
// what follows the document is brought up to date.
WaybillPosting::Outcome WaybillPosting::switchState(bool posting, const std::function<void()> &stockCalls)
{
    const bool switched = runInTransaction([&] {
        stockCalls();
        execute(posting ? QStringLiteral("pWaybillCheck_Set1") : QStringLiteral("pWaybillCheck_Set0"),
                m_waybill.wbillid);
        // The invoice's state counts what the posted waybills shipped.
        if (m_waybill.shipsInvoice)
            execute(QStringLiteral("pWaybill_UpdAccPos"), m_waybill.wbillid);
        setOrderStatus(posting ? OrderExecuted : OrderShippedUnposted);
    });
    if (!switched)
        return Outcome::Unchanged;
    afterSwitch();
    return posting ? Outcome::Posted : Outcome::Unposted;
}

// Made from a supplier order, the waybill's arrivals switch with its order's
// expected goods; otherwise they are built anew, or go.
void WaybillPosting::switchArrivals(bool posting)
{
    if (m_order != 0) {
        ExecuteProvider(m_connection, QStringLiteral("pWMatTurn_Upd"),
                        {{WbillId, m_waybill.wbillid}, {QStringLiteral("turntype"), posting ? Arrival : ExpectedArrival}});
        return;
    }
    execute(QStringLiteral("pWMatTurn_Del"), m_waybill.wbillid);
    if (posting)
        execute(isOpeningBalance() ? QStringLiteral("pWMatTurn_InsEx") : QStringLiteral("pWMatTurn_Ins"),
                m_waybill.wbillid);
}

// The reservations become issues, or back.
void WaybillPosting::switchIssues(bool posting)
{
    ExecuteProvider(m_connection, QStringLiteral("pWMatTurnType_Upd"),
                    {{WbillId, m_waybill.wbillid}, {QStringLiteral("turntype"), posting ? Issue : Reservation}});
}

// Later documents that took the goods, or returns of them, keep the waybill
// posted; the user may see which they are.
bool WaybillPosting::hasNoDependents(const QString &countProvider, const QString &listProvider)
{
    int dependents = 0;
    {
        const BusyCursor cursor;
        dependents = firstInteger(countProvider);
    }
    if (dependents < 1)
        return true;
    if (!m_prompts.offer(lang("fmWaybill", "CheckOut") + u'\r' + lang("fmWaybill", "CheckOut2"), true))
        return false;
    QList<DocsListRow> rows;
    {
        const BusyCursor cursor;
        const auto list = OpenProvider(m_connection, listProvider, {{WbillId, m_waybill.wbillid}});
        rows = dependentRows(*list);
    }
    if (!rows.isEmpty())
        m_prompts.showDependents(dependentsCaption(), rows);
    return false;
}

bool WaybillPosting::confirmUnposting(bool editing)
{
    return m_prompts.confirm(lang("Common", editing ? "PostedEditConfirm" : "UncheckConfirm"));
}

bool WaybillPosting::runInTransaction(const std::function<void()> &calls)
{
    const BusyCursor cursor;
    try {
        TrStart(m_connection);
        calls();
        // A refusal at the commit comes in the user's words; any other
        // failure is the server's own text, which its log keeps.
        TrCommit(m_connection, false, true);
    } catch (const std::exception &error) {
        TrRollback(m_connection);
        m_prompts.tell(FailureText(error));
        return false;
    }
    return true;
}

void WaybillPosting::execute(const QString &provider, int value)
{
    ExecuteProvider(m_connection, provider, {{WbillId, value}});
}

void WaybillPosting::setOrderStatus(int status)
{
    if (m_order != 0)
        ExecuteProvider(m_connection, QStringLiteral("pOrder_UpdStatus"),
                        {{WbillId, m_order}, {QStringLiteral("checked"), status}});
}

// The balance of the waybill's own partner (read before the switch, whatever
// row the journal stands on afterwards) from the waybill's date on.
void WaybillPosting::afterSwitch()
{
    const bool outgoing = m_waybill.kind == DocKind::WaybillOut;
    // Sales and their returns count on the discount cards.
    const bool countsOnCards = outgoing || m_waybill.kind == DocKind::ReturnIn;
    RefreshFun(QStringLiteral("TfmWMat"), 0);
    // Movements, write-offs and opening balances have no partner: no balance
    // follows them.
    if (m_waybill.kind == DocKind::Movement || m_waybill.kind == DocKind::WriteOff
        || isOpeningBalance())
        return;
    if (m_order != 0)
        RefreshFun(QStringLiteral("TfmOrders"), wtypeOf(orderKindOf(m_waybill.kind)));
    if (outgoing || m_waybill.kind == DocKind::ReturnOut)
        RefreshFun(QStringLiteral("TfmAccOut"), 0);
    if (countsOnCards)
        RefreshFun(QStringLiteral("TfmDiscCards"), 0);
    try {
        if (const int contract = linkedContract(); contract > 0)
            DoRecalcContract(m_connection, contract);
        if (m_waybill.kaid > 0)
            DoRecalcKASaldo(m_connection, m_waybill.kaid, lang("fmKAgent", "RecalcBallance"), true,
                            m_waybill.ondate);
        if (countsOnCards)
            DoRecalcDCByWB(m_connection, m_waybill.wbillid);
    } catch (const std::exception &error) {
        m_prompts.tell(FailureText(error));
    }
}

int WaybillPosting::linkedOrder() const
{
    const auto orders = OpenProvider(m_connection, QStringLiteral("pDocsRel_WB_WB_Get"),
                                     {{WbillId, m_waybill.wbillid}, {QStringLiteral("doctype"), wtypeOf(orderKindOf(m_waybill.kind))}});
    return orders->isEmpty() ? 0 : orders->fieldByName(WbillId)->asInteger();
}

int WaybillPosting::linkedContract() const
{
    if (!isWaybill(m_waybill.kind))
        return 0;
    const auto contracts =
        OpenProvider(m_connection, QStringLiteral("pDocsRel_WB_Contr_Get"),
                     {{WbillId, m_waybill.wbillid}, {QStringLiteral("doctype"), wtypeOf(contractKindOf(m_waybill.kind))}});
    return contracts->isEmpty() ? 0 : contracts->fieldByName(u"rdocid")->asInteger();
}

int WaybillPosting::firstInteger(const QString &provider) const
{
    const auto rows = OpenProvider(m_connection, provider, {{WbillId, m_waybill.wbillid}});
    return rows->isEmpty() ? 0 : rows->field(0)->asInteger();
}

// Documents that depend on "Incoming waybill #12 dated 01.03.2024 09:00".
QString WaybillPosting::dependentsCaption() const
{
    const char *section = m_waybill.kind == DocKind::ReturnIn   ? "fmWBReturnIn"
                          : m_waybill.kind == DocKind::OpeningBalance ? "fmWBRest"
                                                                            : "fmWaybill";
    const char *title = m_waybill.kind == DocKind::WaybillOut         ? "TitleWaybillOut"
                        : m_waybill.kind == DocKind::Movement       ? "TitleWaybillMov"
                        : m_waybill.kind == DocKind::OpeningBalance ? "TitleWB"
                                                                          : "TitleWaybill";
    return lang("frmDocsList", "DocsList_Title") + QStringLiteral(" \"") + lang(section, title)
           + GetAmountPrefix(true) + m_waybill.num + u' ' + lang("fmWaybill", "AttDate") + u' '
           + QLocale().toString(m_waybill.ondate, QLocale::ShortFormat) + u'"';
}
