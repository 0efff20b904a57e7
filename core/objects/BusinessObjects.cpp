#include "core/objects/BusinessObjects.h"

#include "common/Trace.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"

#include <algorithm>

namespace {

bool objectsTrace = false;
const int ObjectsUnit = RegisterUnit(QStringLiteral("vtClasses"), objectsTrace, QStringLiteral("business objects"));

const QString KaidParam = QStringLiteral("kaid");

// Money as the client reads it: four decimals, exact.
constexpr int CurrencyScale = 4;

// a - b of two values read by currency().
Decimal currencyDifference(const Decimal &a, const Decimal &b)
{
    return Decimal(a.mantissa() - b.mantissa(), CurrencyScale);
}

QString text(const TDataSet &dataSet, QStringView name)
{
    return dataSet.fieldByName(name)->asString();
}

int integer(const TDataSet &dataSet, QStringView name)
{
    return dataSet.fieldByName(name)->asInteger();
}

double floating(const TDataSet &dataSet, QStringView name)
{
    return dataSet.fieldByName(name)->asFloat();
}

QDateTime dateTime(const TDataSet &dataSet, QStringView name)
{
    return dataSet.fieldByName(name)->asDateTime();
}

// The flags the server keeps as 1 for yes.
bool isOne(const TDataSet &dataSet, QStringView name)
{
    return integer(dataSet, name) == 1;
}

Decimal currency(const TDataSet &dataSet, QStringView name)
{
    return dataSet.fieldByName(name)->asDecimal().rescaled(CurrencyScale);
}

// Forward or back one row, round the ends.
void moveRound(TDataSet &dataSet, bool forward)
{
    if (forward) {
        dataSet.next();
        if (dataSet.eof())
            dataSet.first();
    } else {
        dataSet.prior();
        if (dataSet.bof())
            dataSet.last();
    }
}

} // namespace

// ---- TvtObject

TvtObject::TvtObject(QObject *parent) : QObject(parent)
{
}

TdnSocketConnection *TvtObject::RemoteServer() const
{
    return m_remoteServer;
}

void TvtObject::SetRemoteServer(TdnSocketConnection *connection)
{
    if (connection == m_remoteServer)
        return;
    if (m_remoteServer)
        disconnect(m_remoteServer, nullptr, this, nullptr);
    m_remoteServer = connection;
    if (connection)
        connect(connection, &QObject::destroyed, this, &TvtObject::connectionDestroyed);
    bindOwnedDataSets(connection);
}

void TvtObject::SetID(int)
{
}

void TvtObject::connectionDestroyed()
{
    m_remoteServer = nullptr;
    bindOwnedDataSets(nullptr);
}

void TvtObject::bindOwnedDataSets(TdnSocketConnection *connection)
{
    for (TdnClientDataSet *dataSet : std::as_const(m_ownedDataSets))
        dataSet->setConnection(connection);
}

TdnClientDataSet *TvtObject::makeOwnedDataSet(const QString &provider)
{
    auto *dataSet = new TdnClientDataSet(this);
    dataSet->setProviderName(provider);
    dataSet->setConnection(m_remoteServer);
    m_ownedDataSets.append(dataSet);
    return dataSet;
}

std::unique_ptr<TdnClientDataSet> TvtObject::openWithId(const QString &provider, const QString &idParam, int id) const
{
    auto dataSet = std::make_unique<TdnClientDataSet>();
    dataSet->setConnection(m_remoteServer);
    dataSet->setProviderName(provider);
    dataSet->fetchParams();
    dataSet->params().paramByName(idParam).setAsInteger(id);
    dataSet->open();
    return dataSet;
}

void TvtObject::reopenWithId(TdnClientDataSet &dataSet, const QString &idParam, int id)
{
    dataSet.close();
    dataSet.fetchParams();
    dataSet.params().paramByName(idParam).setAsInteger(id);
    dataSet.open();
}

// ---- TvtKAgent

TvtKAgent::TvtKAgent(QObject *parent)
    : TvtObject(parent),
      m_addresses(makeOwnedDataSet(QStringLiteral("pKAAddr_Get"))),
      m_persons(makeOwnedDataSet(QStringLiteral("pAgentPersons_Get"))),
      m_contracts(makeOwnedDataSet(QStringLiteral("pKAgent_GetContr"))),
      m_accounts(makeOwnedDataSet(QStringLiteral("pAgentAccount_GetWithBank")))
{
}

void TvtKAgent::Load(int kaid)
{
    TDEBUG_SCOPE(objectsTrace, ObjectsUnit, "TvtKAgent.Load");
    if (!RemoteServer())
        return;
    m_id = kaid;
    readPartner(kaid);
    readIdentityDocument(kaid);
    if (m_loadAddress)
        loadAddresses(kaid);
    if (m_loadPersons)
        loadPersons(kaid);
    if (m_loadAccounts)
        loadAccounts(kaid);
    if (m_loadContracts)
        loadContracts(kaid);
    emit OnChange();
}

void TvtKAgent::readPartner(int kaid)
{
    const auto partner = openWithId(QStringLiteral("pKAgent_Get"), KaidParam, kaid);
    const TDataSet &row = *partner;
    m_values.name = text(row, u"name");
    m_values.fullname = text(row, u"fullname");
    m_values.okpo = text(row, u"okpo");
    m_values.kpp = text(row, u"kpp");
    m_values.inn = text(row, u"inn");
    m_values.certnum = text(row, u"certnum");
    m_values.ndspayer = isOne(row, u"ndspayer");
    m_values.ktype = integer(row, u"ktype");
    m_values.kakind = integer(row, u"kakind");
    m_values.fax = text(row, u"fax");
    m_values.www = text(row, u"www");
    m_values.phone = text(row, u"phone");
    m_values.notes = text(row, u"notes");
    m_values.job = text(row, u"job");
    m_values.ptypeid = integer(row, u"ptypeid");
    m_values.birthdate = dateTime(row, u"birthdate");
    m_values.startsaldo = currency(row, u"startsaldo");
    m_values.startsaldodate = dateTime(row, u"startsaldodate");
}

// Only private persons and employees have one; any other partner shows none,
// rather than the document of the partner loaded before.
void TvtKAgent::readIdentityDocument(int kaid)
{
    if (m_values.ktype != 1 && m_values.ktype != 2) {
        m_values.docnum.clear();
        m_values.docseries.clear();
        return;
    }
    const auto document = openWithId(QStringLiteral("pAgentDoc_Get"), KaidParam, kaid);
    m_values.docnum = text(*document, u"docnum");
    m_values.docseries = text(*document, u"docseries");
}

// The legal address is current, else the first one; none gives 0.
void TvtKAgent::loadAddresses(int kaid)
{
    reopenWithId(*m_addresses, KaidParam, kaid);
    m_addresses->locate(QStringLiteral("addrtype"), {0});
    m_addrId = integer(*m_addresses, u"addrid");
}

void TvtKAgent::loadPersons(int kaid)
{
    reopenWithId(*m_persons, KaidParam, kaid);
    const auto nameOfJob = [this](int jobType) {
        return m_persons->lookup(QStringLiteral("jobtype"), {jobType}, QStringLiteral("name")).toString();
    };
    m_values.director = nameOfJob(0);
    m_values.chiefAccountant = nameOfJob(1);
}

// The default account is current, else the first one; none gives 0.
void TvtKAgent::loadAccounts(int kaid)
{
    reopenWithId(*m_accounts, KaidParam, kaid);
    m_accounts->locate(QStringLiteral("def"), {1});
    m_accId = integer(*m_accounts, u"accid");
}

void TvtKAgent::loadContracts(int kaid)
{
    reopenWithId(*m_contracts, KaidParam, kaid);
}

QString TvtKAgent::GetFullName() const
{
    return m_values.fullname.isEmpty() ? m_values.name : m_values.fullname;
}

QString TvtKAgent::GetAddressText() const
{
    if (!m_addresses->isActive())
        return {};
    QString result;
    for (const QStringView part : {u"postindex", u"country", u"district", u"city"}) {
        const QString value = text(*m_addresses, part);
        if (!value.isEmpty())
            result += value + QStringLiteral(", ");
    }
    return result + text(*m_addresses, u"address") + u' ';
}

QString TvtKAgent::GetAccountText(int repLangIndex) const
{
    return accountText(repLangIndex, true);
}

QString TvtKAgent::GetAccountTextShort(int repLangIndex) const
{
    return accountText(repLangIndex, false);
}

// The forms of the report languages that have one: English, Russian and
// Ukrainian. Without a current account there is nothing to write.
QString TvtKAgent::accountText(int repLangIndex, bool withBankCodes) const
{
    if (!m_accounts->isActive() || m_accounts->isEmpty())
        return {};
    const QString accnum = text(*m_accounts, u"accnum");
    const QString bank = text(*m_accounts, u"name");
    switch (repLangIndex) {
    case 0:
        return QStringLiteral("Account # ") + accnum + QStringLiteral(" in ") + bank
               + (withBankCodes ? QStringLiteral(" ABA ") + text(*m_accounts, u"mfo") : QString());
    case 1:
    case 2:
        return QStringLiteral("р/с ") + accnum + QStringLiteral(" в ") + bank
               + (withBankCodes ? QStringLiteral(", к/с ") + text(*m_accounts, u"coracc") + QStringLiteral(" БИК ")
                                      + text(*m_accounts, u"mfo")
                                : QString());
    default:
        return {};
    }
}

void TvtKAgent::NextAccount()
{
    if (!m_accounts->isActive() || m_accounts->isEmpty())
        return;
    moveRound(*m_accounts, true);
    makeCurrentAccount();
}

void TvtKAgent::PriorAccount()
{
    if (!m_accounts->isActive() || m_accounts->isEmpty())
        return;
    moveRound(*m_accounts, false);
    makeCurrentAccount();
}

void TvtKAgent::makeCurrentAccount()
{
    SetAccountID(integer(*m_accounts, u"accid"));
}

void TvtKAgent::NextAddress()
{
    if (!m_addresses->isActive() || m_addresses->isEmpty())
        return;
    moveRound(*m_addresses, true);
    SetAddressID(integer(*m_addresses, u"addrid"));
}

void TvtKAgent::SetAccountID(int accId)
{
    if (!m_accounts->isActive() || m_accounts->isEmpty())
        return;
    if (m_accounts->locate(QStringLiteral("accid"), {accId}) && accId != m_accId) {
        m_accId = accId;
        emit OnAccountChange();
    }
}

void TvtKAgent::SetAddressID(int addrId)
{
    if (!m_addresses->isActive())
        return;
    if (m_addresses->locate(QStringLiteral("addrid"), {addrId}) && addrId != m_addrId) {
        m_addrId = addrId;
        emit OnAddrChange();
    }
}

// ---- TvtContract

TvtContract::TvtContract(QObject *parent)
    : TvtObject(parent), m_details(makeOwnedDataSet(QStringLiteral("pContrDet_GetEx")))
{
}

void TvtContract::Load(int docId)
{
    TDEBUG_SCOPE(objectsTrace, ObjectsUnit, "TvtContract.Load");
    if (!RemoteServer())
        return;
    m_id = docId;
    if (docId <= 0)
        m_values = {};
    else
        readContract(docId);
    reopenWithId(*m_details, QStringLiteral("docid"), docId);
    emit OnChange();
}

void TvtContract::readContract(int docId)
{
    const auto contract = openWithId(QStringLiteral("pContr_Get"), QStringLiteral("docid"), docId);
    const TDataSet &row = *contract;
    m_values.num = text(row, u"num");
    m_values.ondate = dateTime(row, u"ondate");
    m_values.fpath = text(row, u"fpath");
    m_values.todate = dateTime(row, u"todate");
    m_values.currid = integer(row, u"currid");
    m_values.currname = text(row, u"currname");
    m_values.amount = floating(row, u"amount");
    m_values.summ = currency(row, u"summ");
    m_values.shippedsumm = currency(row, u"shippedsumm");
    m_values.shippedamount = floating(row, u"shippedamount");
    m_values.paidsumm = currency(row, u"paidsumm");
    m_values.kaid = integer(row, u"kaid");
    m_values.isexternal = isOne(row, u"isexternal");
    m_values.remainingSumm = currencyDifference(m_values.summ, m_values.shippedsumm);
    m_values.remainingAmount = m_values.amount - m_values.shippedamount;
}

// ---- TvtPayDoc

TvtPayDoc::TvtPayDoc(QObject *parent) : TvtObject(parent)
{
}

void TvtPayDoc::Load(int payDocId)
{
    TDEBUG_SCOPE(objectsTrace, ObjectsUnit, "TvtPayDoc.Load");
    if (!RemoteServer())
        return;
    m_id = payDocId;
    if (payDocId <= 0)
        clearKeepingKind();
    else
        readPayDoc(payDocId);
    emit OnChange();
}

void TvtPayDoc::clearKeepingKind()
{
    const TvtPayDocType kind = m_values.doctype;
    m_values = {};
    m_values.doctype = kind;
}

void TvtPayDoc::readPayDoc(int payDocId)
{
    const auto payDoc = openWithId(QStringLiteral("pPayDoc_Get"), QStringLiteral("paydocid"), payDocId);
    const TDataSet &row = *payDoc;
    m_values.docnum = text(row, u"docnum");
    m_values.ondate = dateTime(row, u"ondate");
    switch (integer(row, u"doctype")) {
    case 1: m_values.doctype = pdtIn; break;
    case -1: m_values.doctype = pdtOut; break;
    case -2: m_values.doctype = pdtCharge; break;
    default: break;
    }
    m_values.currid = integer(row, u"currid");
    m_values.total = currency(row, u"total");
    m_values.kaid = integer(row, u"kaid");
    m_values.name = text(row, u"name");
    m_values.ptypeid = integer(row, u"ptypeid");
    m_values.cashid = integer(row, u"cashid");
    m_values.accid = integer(row, u"accid");
    m_values.ctypeid = integer(row, u"ctypeid");
    m_values.checked = isOne(row, u"checked");
    m_values.withnds = isOne(row, u"withnds");
    m_values.notes = text(row, u"notes");
    m_values.reason = text(row, u"reason");
    m_values.mpersonid = integer(row, u"mpersonid");
    m_values.operid = integer(row, u"operid");
}

// ---- TvtWarehouse

TvtWarehouse::TvtWarehouse(QObject *parent) : TvtObject(parent)
{
}

void TvtWarehouse::Load(int wid)
{
    TDEBUG_SCOPE(objectsTrace, ObjectsUnit, "TvtWarehouse.Load");
    if (!RemoteServer())
        return;
    m_id = wid;
    const auto warehouse = openWithId(QStringLiteral("pWHouse_Get"), QStringLiteral("wid"), wid);
    m_values.name = text(*warehouse, u"name");
    m_values.notes = text(*warehouse, u"notes");
    m_values.addr = text(*warehouse, u"addr");
    m_values.def = integer(*warehouse, u"def");
}

// ---- TvtDiscCard

TvtDiscCard::TvtDiscCard(QObject *parent)
    : TvtObject(parent), m_accumulation(makeOwnedDataSet(QStringLiteral("pDiscCards_AccumGet")))
{
}

void TvtDiscCard::Load(int cardId)
{
    TDEBUG_SCOPE(objectsTrace, ObjectsUnit, "TvtDiscCard.Load");
    if (!RemoteServer())
        return;
    m_id = cardId;
    readCard(cardId);
    reopenWithId(*m_accumulation, QStringLiteral("cardid"), cardId);
}

void TvtDiscCard::readCard(int cardId)
{
    const auto card = openWithId(QStringLiteral("pDiscCards_GetEx"), QStringLiteral("cardid"), cardId);
    const TDataSet &row = *card;
    m_values.num = text(row, u"num");
    m_values.notes = text(row, u"notes");
    m_values.name = text(row, u"name");
    m_values.onvalue = floating(row, u"onvalue");
    m_values.disctype = integer(row, u"disctype");
    m_values.kaid = integer(row, u"kaid");
    m_values.poscount = integer(row, u"poscount");
    m_values.expiredate = dateTime(row, u"expiredate");
    m_values.total = floating(row, u"total");
}

// ---- TvtOrder

TvtOrder::TvtOrder(QObject *parent) : TvtObject(parent)
{
}

void TvtOrder::Load(int wbillId)
{
    TDEBUG_SCOPE(objectsTrace, ObjectsUnit, "TvtOrder.Load");
    if (!RemoteServer())
        return;
    m_id = wbillId;
    if (wbillId <= 0)
        m_values = {};
    else
        readOrder(wbillId);
    emit OnChange();
}

void TvtOrder::readOrder(int wbillId)
{
    const auto order = openWithId(QStringLiteral("pWaybill_GetEx"), QStringLiteral("wbillid"), wbillId);
    const TDataSet &row = *order;
    m_values.num = text(row, u"num");
    m_values.ondate = dateTime(row, u"ondate");
    m_values.todate = dateTime(row, u"todate");
    m_values.wtype = integer(row, u"wtype");
    m_values.currid = integer(row, u"currid");
    m_values.summall = currency(row, u"summall");
    m_values.summincurr = currency(row, u"summincurr");
    m_values.kaid = integer(row, u"kaid");
    m_values.kaname = text(row, u"kaname");
    m_values.checked = isOne(row, u"checked");
    m_values.notes = text(row, u"notes");
}

// ---- TvtFunctionItem, TvtFunctionBuffer

TvtFunctionItem::TvtFunctionItem(TvtFunctionBuffer *owner, quint8 kind, int funId, const QString &caption,
                                 const QString &className, int param, int id, int posId)
    : m_owner(owner), m_kind(kind), m_funId(funId), m_caption(caption), m_className(className), m_param(param),
      m_id(id), m_posId(posId)
{
}

TvtFunctionBuffer::TvtFunctionBuffer(QObject *parent) : QObject(parent)
{
}

TvtFunctionBuffer::~TvtFunctionBuffer() = default;

TvtFunctionItem *TvtFunctionBuffer::Add(quint8 kind, int funId, const QString &caption, const QString &className,
                                        int param, int id, int posId)
{
    if (!IsLast())
        std::swap(m_items[size_t(m_index)], m_items.back());
    m_items.push_back(std::make_unique<TvtFunctionItem>(this, kind, funId, caption, className, param, id, posId));
    m_index = GetCount() - 1;
    if (m_maxCount > 0 && GetCount() > m_maxCount) {
        m_items.erase(m_items.begin());
        --m_index;
    }
    return m_items.back().get();
}

TvtFunctionItem *TvtFunctionBuffer::GetCurrent() const
{
    return GetItem(m_index);
}

TvtFunctionItem *TvtFunctionBuffer::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[size_t(index)].get() : nullptr;
}

void TvtFunctionBuffer::GoBack()
{
    SetIndex(m_index - 1);
    emit OnChange();
}

void TvtFunctionBuffer::GoForward()
{
    SetIndex(m_index + 1);
    emit OnChange();
}

void TvtFunctionBuffer::GoToItem(int index)
{
    SetIndex(index);
    emit OnChange();
}

void TvtFunctionBuffer::SetIndex(int index)
{
    m_index = m_items.empty() ? -1 : std::clamp(index, 0, GetCount() - 1);
}
