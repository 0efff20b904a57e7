#pragma once

#include "platform/data/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class TdnClientDataSet;
class TdnSocketConnection;

// One business record loaded from the application server by its id and kept in
// memory for forms, search edits and printing. Every load is a provider call on
// RemoteServer; without one a load does nothing at all. A connection that is
// deleted is let go of, as if RemoteServer had been set to none, so the object
// and its datasets never reach a freed connection.
class TvtObject : public QObject
{
    Q_OBJECT
public:
    explicit TvtObject(QObject *parent = nullptr);

    TdnSocketConnection *RemoteServer() const;
    // Also binds the datasets the object owns.
    virtual void SetRemoteServer(TdnSocketConnection *connection);

    int ID() const { return GetID(); }
    // The id of the last load; setting it loads that record.
    virtual int GetID() const { return 0; }
    virtual void SetID(int id);

signals:
    void OnChange();

protected:
    // A dataset of `provider` that lives as long as the object, bound to RemoteServer.
    TdnClientDataSet *makeOwnedDataSet(const QString &provider);
    // A temporary dataset of `provider`, opened with its one id parameter.
    std::unique_ptr<TdnClientDataSet> openWithId(const QString &provider, const QString &idParam, int id) const;
    // Closes an owned dataset and opens it again with its id parameter.
    static void reopenWithId(TdnClientDataSet &dataSet, const QString &idParam, int id);

private:
    void bindOwnedDataSets(TdnSocketConnection *connection);
    void connectionDestroyed();

    QPointer<TdnSocketConnection> m_remoteServer;
    QList<TdnClientDataSet *> m_ownedDataSets;
};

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

// A contract with its lines ("pContrDet_GetEx").
class TvtContract : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString num;
        QDateTime ondate;
        QString fpath; // the attached file
        QDateTime todate;
        int currid = 0;
        QString currname;
        double amount = 0;
        Decimal summ;
        Decimal shippedsumm;
        double shippedamount = 0;
        Decimal paidsumm;
        int kaid = 0;
        bool isexternal = false;
        Decimal remainingSumm;   // summ - shippedsumm
        double remainingAmount = 0; // amount - shippedamount
    };

    explicit TvtContract(QObject *parent = nullptr);

    // An id of 0 or less clears the values; the lines are read in any case.
    void Load(int docId);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }
    TdnClientDataSet *Details() const { return m_details; }

private:
    void readContract(int docId);

    TdnClientDataSet *m_details;
    int m_id = 0;
    Values m_values;
};

// The kinds of payment document, as the server's doctype 1, -1 and -2.
enum TvtPayDocType { pdtIn, pdtOut, pdtCharge };

class TvtPayDoc : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString docnum;
        QDateTime ondate;
        TvtPayDocType doctype = pdtIn;
        int currid = 0;
        Decimal total;
        int kaid = 0;
        QString name; // the partner's
        int ptypeid = 0;
        int cashid = 0;
        int accid = 0;
        int ctypeid = 0;
        bool checked = false;
        bool withnds = false;
        QString notes;
        QString reason;
        int mpersonid = 0;
        int operid = 0;
    };

    explicit TvtPayDoc(QObject *parent = nullptr);

    // An id of 0 or less clears every value but the kind.
    void Load(int payDocId);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }

private:
    void clearKeepingKind();
    void readPayDoc(int payDocId);

    int m_id = 0;
    Values m_values;
};

class TvtWarehouse : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString name;
        QString notes;
        QString addr;
        int def = 0; // 1: the default warehouse
    };

    explicit TvtWarehouse(QObject *parent = nullptr);

    // Reads the warehouse, also for an id of 0 or less; tells nobody.
    void Load(int wid);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }

private:
    int m_id = 0;
    Values m_values;
};

// A discount card with its turnover thresholds ("pDiscCards_AccumGet").
class TvtDiscCard : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString num;
        QString notes;
        QString name; // the holder's
        double onvalue = 0;
        int disctype = 0;
        int kaid = 0;
        int poscount = 0;
        QDateTime expiredate;
        double total = 0;
    };

    explicit TvtDiscCard(QObject *parent = nullptr);

    // Reads the card, also for an id of 0 or less, and its thresholds; tells nobody.
    void Load(int cardId);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }
    TdnClientDataSet *Accumulation() const { return m_accumulation; }

private:
    void readCard(int cardId);

    TdnClientDataSet *m_accumulation;
    int m_id = 0;
    Values m_values;
};

// The header of an order or another waybill-type document.
class TvtOrder : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString num;
        QDateTime ondate;
        QDateTime todate;
        int wtype = 0; // the DocKind
        int currid = 0;
        Decimal summall;
        Decimal summincurr;
        int kaid = 0;
        QString kaname;
        bool checked = false;
        QString notes;
    };

    explicit TvtOrder(QObject *parent = nullptr);

    // An id of 0 or less clears the values.
    void Load(int wbillId);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }

private:
    void readOrder(int wbillId);

    int m_id = 0;
    Values m_values;
};

class TvtFunctionBuffer;

// One list opened from the navigation, as the history keeps it.
class TvtFunctionItem
{
public:
    TvtFunctionItem(TvtFunctionBuffer *owner, quint8 kind, int funId, const QString &caption, const QString &className,
                    int param, int id, int posId);

    TvtFunctionBuffer *Owner() const { return m_owner; }
    quint8 Kind() const { return m_kind; } // the navigation view type
    int FunID() const { return m_funId; }
    const QString &Caption() const { return m_caption; }
    const QString &ClassName() const { return m_className; } // of the list frame
    int Param() const { return m_param; }                    // the list frame's tag
    // The record current in the list and its current detail row (0: none),
    // updated while the list stays open.
    int ID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int PosID() const { return m_posId; }
    void SetPosID(int posId) { m_posId = posId; }

private:
    TvtFunctionBuffer *m_owner;
    quint8 m_kind;
    int m_funId;
    QString m_caption;
    QString m_className;
    int m_param;
    int m_id;
    int m_posId;
};

// The back and forward history of the lists the main window opened.
class TvtFunctionBuffer : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultMaxCount = 10;

    explicit TvtFunctionBuffer(QObject *parent = nullptr);
    ~TvtFunctionBuffer() override;

    // Appends an entry and makes it current. An entry that was current before
    // the end first changes places with the last one; beyond MaxCount the oldest
    // entry goes.
    TvtFunctionItem *Add(quint8 kind, int funId, const QString &caption, const QString &className, int param, int id,
                         int posId);

    // nullptr when the buffer is empty.
    TvtFunctionItem *GetCurrent() const;
    // nullptr for an index out of range.
    TvtFunctionItem *GetItem(int index) const;
    int GetCount() const { return int(m_items.size()); }
    int Index() const { return m_index; }
    // 0 or less: no limit.
    int MaxCount() const { return m_maxCount; }
    void setMaxCount(int maxCount) { m_maxCount = maxCount; }

    // Nothing to go back to; nothing to go forward to.
    bool IsFirst() const { return m_index < 1; }
    bool IsLast() const { return m_index == -1 || m_index == GetCount() - 1; }

    // Move the current entry, then tell OnChange, also when it stayed.
    void GoBack();
    void GoForward();
    void GoToItem(int index);
    // Makes the nearest existing entry current; an empty buffer keeps none.
    void SetIndex(int index);

signals:
    void OnChange();

private:
    std::vector<std::unique_ptr<TvtFunctionItem>> m_items;
    int m_index = -1;
    int m_maxCount = DefaultMaxCount;
};
