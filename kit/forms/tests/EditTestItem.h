#pragma once

#include "kit/forms/BaseDlg.h"

class QLineEdit;

// One row of the test table in an edit dialog, saved through the test
// table's providers; `loads` counts its loads (setid).
class TfrmEditTestItem : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditTestItem(int *loads);

    void setid(int id) override;

    QLineEdit *edName;
    QLineEdit *edPrice;
    // New ids by GetMaxID as declared, which the server refuses for this table.
    bool idsByGetMaxID = false;
    bool &asksToSaveChanges() { return AsksToSaveChanges; }

protected:
    bool CheckInput() override;
    ProviderParams RecordParams(int id) const override;
    int TakeNewID() override;
    void ClearInputs() override;

private:
    int *m_loads;
};
