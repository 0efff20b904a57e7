/*
 * Loads one business partner by id through provider calls and keeps one address and one bank
 * account of it current. Load fills m_values from temporary datasets, refreshes those of the four
 * owned lists whose flag is set, and emits OnChange last. The cursors of the address and account
 * datasets are shared state: the text methods print the row they stand on, and the Next, Prior and
 * Set methods move them together with m_addrId and m_accId. Code that gets a list from Addresses()
 * or Accounts() moves the same cursor.
 */
#include "core/objects/vtKAgent.h"

#include "core/data/dnClientDataSet.h"

namespace {

using PartnerValues = TvtKAgent::Values;

const QString KaidParam = QStringLiteral("kaid");

// docnum, docseries, director and chiefAccountant are not listed because other providers supply
// them. A member without an entry here is left as it was by readPartner.
constexpr MappedColumn<PartnerValues> PartnerColumns[] = {
    {u"name", &PartnerValues::name},
    {u"fullname", &PartnerValues::fullname},
    {u"okpo", &PartnerValues::okpo},
    {u"kpp", &PartnerValues::kpp},
    {u"inn", &PartnerValues::inn},
    {u"certnum", &PartnerValues::certnum},
    {u"ndspayer", &PartnerValues::ndspayer},
    {u"ktype", &PartnerValues::ktype},
    {u"kakind", &PartnerValues::kakind},
    {u"fax", &PartnerValues::fax},
    {u"www", &PartnerValues::www},
    {u"phone", &PartnerValues::phone},
    {u"notes", &PartnerValues::notes},
    {u"job", &PartnerValues::job},
    {u"ptypeid", &PartnerValues::ptypeid},
    {u"birthdate", &PartnerValues::birthdate},
    {u"startsaldo", &PartnerValues::startsaldo},
    {u"startsaldodate", &PartnerValues::startsaldodate},
};

constexpr MappedColumn<PartnerValues> IdentityDocumentColumns[] = {
    {u"docnum", &PartnerValues::docnum},
    {u"docseries", &PartnerValues::docseries},
};

QString text(const TDataSet &dataSet, QStringView name)
{
    return dataSet.fieldByName(name)->asString();
}

int integer(const TDataSet &dataSet, QStringView name)
{
    return dataSet.fieldByName(name)->asInteger();
}

// Forward or back one row, round the ends.
void moveRound(TDataSet &dataSet, bool forward)
{
    // Relies on eof and bof being reported only after a step beyond the end: on the last of three
    // rows next() gives eof and first() wraps to row one.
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

// The base part is already constructed here, so makeOwnedDataSet can register each list. The lists
// start without a connection and get theirs when SetRemoteServer is called.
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
    const auto trace = traceScope(QStringLiteral("TvtKAgent.Load"));
    // Without a connection the id, the values and the lists all stay as they were, and OnChange is
    // not emitted.
    if (!RemoteServer())
        return;
    m_id = kaid;
    // Has to come before readIdentityDocument, which decides by the ktype stored here.
    readPartner(kaid);
    readIdentityDocument(kaid);
    // A list whose flag is off keeps its rows, and m_addrId or m_accId with them, from an earlier
    // Load.
    if (m_loadAddress)
        loadAddresses(kaid);
    if (m_loadPersons)
        loadPersons(kaid);
    if (m_loadAccounts)
        loadAccounts(kaid);
    if (m_loadContracts)
        loadContracts(kaid);
    // Sent after all the reads, so slots see the complete partner. Load sends neither OnAddrChange
    // nor OnAccountChange, so a view of the current address or account has to follow this signal
    // too.
    emit OnChange();
}

void TvtKAgent::readPartner(int kaid)
{
    // The temporary dataset lives until the end of this statement, which is long enough for
    // readColumns to use its row.
    readColumns(*openWithId(QStringLiteral("pKAgent_Get"), KaidParam, kaid), PartnerColumns, m_values);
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
    readColumns(*openWithId(QStringLiteral("pAgentDoc_Get"), KaidParam, kaid), IdentityDocumentColumns, m_values);
}

// The legal address is current, else the first one; none gives 0.
void TvtKAgent::loadAddresses(int kaid)
{
    reopenWithId(*m_addresses, KaidParam, kaid);
    // The result is not checked: without a match the row that the reopening left current supplies
    // the id below.
    m_addresses->locate(QStringLiteral("addrtype"), {0});
    // Set directly and not through SetAddressID, so that loading does not emit OnAddrChange.
    m_addrId = integer(*m_addresses, u"addrid");
}

void TvtKAgent::loadPersons(int kaid)
{
    reopenWithId(*m_persons, KaidParam, kaid);
    // An invalid QVariant converts to an empty string, so a lookup that yields nothing clears the
    // name of the partner loaded before.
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
    // No current contract is tracked, so reopening the list is all there is to do.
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
    // The separator belongs to the part before it, so a missing part leaves no stray comma:
    // postindex "01001", city "Kyiv" and address "Main 5" give "01001, Kyiv, Main 5 ".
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
    // For account 260 at bank "First" with mfo 044, index 0 gives "Account # 260 in First ABA
    // 044", and the short form stops after "First". Indexes 1 and 2 share one form, which also
    // prints coracc.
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
    // The step has already moved the cursor; this brings m_accId after it. With a single account
    // the move wraps to the same row, the id does not change and no signal is sent.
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
    // locate runs first, so the cursor returns to the account even when accId is already current,
    // for instance after other code moved it. An unlisted id changes nothing in m_accId.
    if (m_accounts->locate(QStringLiteral("accid"), {accId}) && accId != m_accId) {
        // Stored before the signal, so a slot that calls AccID() gets the new account.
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
