#pragma once

#include "partners/card/pages/KAgentRowsUnit.h"

#include <QList>
#include <utility>

class QLabel;
class QLineEdit;
class QToolButton;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;

// The bank accounts of the partner card: the list page (PageAccounts), the
// page of one account (PageEditAccount) and a tree entry per account.
// Accounts are edited in mdAccount: a new one carries a local id of -100 or
// below until the card's save inserts it; a stored one is deleted only when
// the database would let it go (a trial deletion, rolled back), and then only
// marked, hidden, and deleted by the save. A copy's accounts are new rows.
class KAgentAccounts : public KAgentRowsUnit
{
    Q_OBJECT
public:
    explicit KAgentAccounts(KAgentCardHost &card);

    QLabel *lAccount;
    QLineEdit *edAccount;
    QLabel *lAccountType;
    TdnDBLookupCombo *lcbAccountType;
    QToolButton *btnAccountRef;
    QLabel *lBank;
    TdnDBLookupCombo *lcbBank;
    QToolButton *btnBankRef;
    QLabel *lBankName;
    QLabel *txtBankName;
    QLabel *lOrderNum;
    QLineEdit *edOrderNum;
    // Ctrl+Insert: the picker of the combo the user is in.
    QAction *aBankRef;
    TdnClientDataSet *cdsBanks;
    TdnClientDataSet *cdsAccountType;

    TMemoryDataSet &mdAccount() const { return *table; }

    void SetCaptions() override;
    void Load(const KAgentCardLoad &load) override;
    bool PickAnswered(int id, int frameKind) override;
    QString Check() const override;
    void Save(const KAgentCardSave &save) override;
    void Saved(int id) override;
    void Clear() override;

protected:
    QString entryText() const override;
    void showRow() override;
    void addRow() override;
    void deleteRow() override;

private:
    void buildEditControls();
    void openLists();
    int nextLocalId() const;
    bool CheckAccounts() const;
    // False when the database refuses to delete the stored account (told to the user).
    bool mayDelete(int accid);
    void saveRow(TdnSocketConnection &connection, int kaid);
    void typeChosen();
    void bankChosen();
    void pickAccountType();
    void pickBank();
    void aBankRefExecute();

    TDataSource *m_types;
    TDataSource *m_banks;
    // Of the last save, applied once it is committed: the ids the new rows
    // were stored under, and whether the partner was new.
    QList<std::pair<int, int>> m_storedIds;
    bool m_savedNewPartner = false;
};
