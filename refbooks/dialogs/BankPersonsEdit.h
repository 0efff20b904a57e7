#pragma once

#include "kit/forms/BaseDlg.h"

class QLabel;
class QLineEdit;

// One contact person of a bank, added or changed directly from the bank list.
// The opener names the bank as the dialog's group (SetGrpID). The person is
// saved in one transaction, a new one under a key from the server's counter;
// the opener is told the person's id with code 1. Apply on a new person
// empties the inputs for the next person of the same bank.
class TfrmBankPersonsEdit : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmBankPersonsEdit(QWidget *parent = nullptr);

    QLineEdit *edFIO;
    QLineEdit *edJob;
    QLineEdit *edPhone;
    QLineEdit *edEMail;
    QLineEdit *edNotes;

    void setid(int id) override;
    void SetCaptions() override;

protected:
    ProviderParams RecordParams(int id) const override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;

private:
    QLineEdit *addEdit(const char *name, const char *labelName, int maxLength);
    void DataModified();
    void ActionListUpdate() override;

    QList<std::pair<QLabel *, QString>> m_labels;
};
