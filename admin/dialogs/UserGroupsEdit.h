#pragma once

#include "kit/forms/BaseDlg.h"

class QLabel;
class QLineEdit;

// A user group, which has only a name.
class TfrmUserGroupsEdit : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmUserGroupsEdit(QWidget *parent = nullptr);

    QLabel *lName;
    QLineEdit *edName;

    // 0: a new group.
    void setid(int id) override;
    void SetCaptions() override;

protected:
    void ActionListUpdate() override;
    ProviderParams RecordParams(int id) const override;
    void ClearInputs() override;
    void showEvent(QShowEvent *event) override;
};
