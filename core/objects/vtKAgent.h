#pragma once

#include "core/objects/vtObject.h"
#include "platform/data/Decimal.h"

#include <QDateTime>
#include <QString>

// A business partner with its addresses, persons, bank accounts and contracts.
class TvtKAgent : public TvtObject
{
    Q_OBJECT
public:
    static constexpr int OwnEnterprise = 3;

    // Values of "pKAgent_Get", the identity document ("pAgentDoc_Get") and the
    // names of the two signing persons.
    struct Values
    {
        QString name;
        QString fullname;
        QString okpo;
        QString kpp;
        QString inn;
        QString certnum;
        bool ndspayer = false;
        int ktype = 0;
        int kakind = 0;
        QString fax;
        QString www;
        QString phone;
        QString notes;
        QString job;
        int ptypeid = 0;
        QDateTime birthdate;
        Decimal startsaldo;
        QDateTime startsaldodate;
        QString docnum;
        QString docseries;
        QString director;
        QString chiefAccountant;
    };

    explicit TvtKAgent(QObject *parent = nullptr);

    void Load(int kaid);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }
    int AddrID() const { return m_addrId; }
    int AccID() const { return m_accId; }

    // Which owned lists Load refreshes.
    bool LoadAccounts() const { return m_loadAccounts; }
    void setLoadAccounts(bool load) { m_loadAccounts = load; }
    bool LoadAddress() const { return m_loadAddress; }
    void setLoadAddress(bool load) { m_loadAddress = load; }
    bool LoadContracts() const { return m_loadContracts; }
    void setLoadContracts(bool load) { m_loadContracts = load; }
    bool LoadPersons() const { return m_loadPersons; }
    void setLoadPersons(bool load) { m_loadPersons = load; }

    TdnClientDataSet *Addresses() const { return m_addresses; }
    TdnClientDataSet *Persons() const { return m_persons; }
    TdnClientDataSet *Contracts() const { return m_contracts; }
    TdnClientDataSet *Accounts() const { return m_accounts; }

    // The full name, or the short one when there is none.
    QString GetFullName() const;
    // The current address row: each non-empty part of postindex, country,
    // district and city followed by ", ", then the address and a blank.
    // Empty while the addresses are closed.
    QString GetAddressText() const;
    // The current bank account in report language `repLangIndex` (the
    // RepLangIndex of the language selection): number, bank and the bank's
    // codes; empty for a language without a form, or closed accounts.
    QString GetAccountText(int repLangIndex) const;
    // The same without the bank's codes.
    QString GetAccountTextShort(int repLangIndex) const;

    // One account forward or back, round the ends, made current.
    void NextAccount();
    void PriorAccount();
    // One address forward, round the end, made current.
    void NextAddress();
    // Makes the account (address) current when it is listed and not current yet.
    void SetAccountID(int accId);
    void SetAddressID(int addrId);

signals:
    void OnAccountChange();
    void OnAddrChange();

private:
    void readPartner(int kaid);
    void readIdentityDocument(int kaid);
    void loadAddresses(int kaid);
    void loadPersons(int kaid);
    void loadAccounts(int kaid);
    void loadContracts(int kaid);
    QString accountText(int repLangIndex, bool withBankCodes) const;
    void makeCurrentAccount();

    TdnClientDataSet *m_addresses;
    TdnClientDataSet *m_persons;
    TdnClientDataSet *m_contracts;
    TdnClientDataSet *m_accounts;
    int m_id = 0;
    Values m_values;
    int m_addrId = 0;
    int m_accId = 0;
    bool m_loadAccounts = true;
    bool m_loadAddress = true;
    bool m_loadContracts = true;
    bool m_loadPersons = true;
};
