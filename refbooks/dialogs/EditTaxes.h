/*
 * Ties three radio buttons to the stored tax type through one ordered list.
 */
#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

class QGroupBox;
class QRadioButton;
class TdnCalcEdit;

// A tax: its name, its rate and whom it applies to.
class TfrmEditTaxes : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditTaxes(QWidget *parent = nullptr);

    TdnCalcEdit *edOnValue;
    QGroupBox *gbType;
    QRadioButton *rbtAll;
    QRadioButton *rbtPersons;
    QRadioButton *rbtFirms;

    void SetCaptions() override;

protected:
    void loadFields(const TDataSet &record) override;
    ProviderParams fieldParams() const override;
    void clearFields() override;

private:
    // The order is the stored taxtype, 0, 1 and 2; changing it would change the meaning of saved
    // records.
    QList<QRadioButton *> typeButtons() const { return {rbtAll, rbtPersons, rbtFirms}; }
};
