#pragma once

#include "kit/forms/BaseDlg.h"

class QLabel;
class QLineEdit;
class QToolButton;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;

// One bank account of a partner (an own enterprise's too), added or changed
// from the partner list or a payment order. The opener sets KAID and the
// partner's name in lKAName before setid. The account is written at once; the
// opener is told its id with code 2 (RecordSaved). Apply exists for a new
// account only and keeps the bank and the type for the next one.
class TfrmEditKAAccount : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditKAAccount(QWidget *parent = nullptr);
    ~TfrmEditKAAccount() override;

    // The partner that owns the account.
    int KAID = 0;

    QLabel *imgKAgent;
    QLabel *lKAName;
    QLabel *lAccount;
    QLineEdit *edAccount;
    QLabel *lType;
    TdnDBLookupCombo *lcbAccType;
    QLabel *lBank;
    TdnDBLookupCombo *lcbBank;
    QToolButton *btnBankRef;
    QLabel *lBankName;
    QLabel *txtBankName;
    TdnClientDataSet *cdsAccType;
    TdnClientDataSet *cdsBanks;

    void setid(int id) override;
    void SetCaptions() override;

public slots:
    // The bank picker's answer (frame kind 6): the bank chosen.
    void WMRefresh(int id, int refreshCode) override;

protected:
    ProviderParams RecordParams(int id) const override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;

private:
    void openLists();
    void bankChange();
    void btnBankRefClick();
    void DataModified();
    void ActionListUpdate() override;

    TDataSource *m_types;
    TDataSource *m_banks;
};
