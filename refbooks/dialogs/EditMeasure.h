#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

// A unit of measure: its name, short name (required as well) and code.
class TfrmEditMeasure : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditMeasure(QWidget *parent = nullptr);

    QLineEdit *edShortName;
    QLineEdit *edCode;

protected:
    void loadFields(const TDataSet &record) override;
    ProviderParams fieldParams() const override;
    // The code stays for the next unit.
    void clearFields() override;
    bool isComplete() const override;
};
