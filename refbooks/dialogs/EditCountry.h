#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

class QToolButton;

// A country: its name and short name; a button copies the name into the
// short name.
class TfrmEditCountry : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditCountry(QWidget *parent = nullptr);

    QLineEdit *edShortName;
    QToolButton *btnCopy;

    void SetCaptions() override;

protected:
    void loadFields(const TDataSet &record) override;
    ProviderParams fieldParams() const override;
    void clearFields() override;

private:
    void btnCopyClick();
};
