#pragma once

#include "refbooks/PriceMethod.h"
#include "refbooks/dialogs/RefBookDialog.h"

class QComboBox;
class QGroupBox;
class QRadioButton;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBLookupCombo;

// A price type: its name, whether it is the default, and its method: a
// mark-up on the base price or over another price type, or a discount from
// another price type. A method from another price type names it; a price type
// never derives, directly or through others, from itself.
class TfrmEditPriceTypes : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditPriceTypes(QWidget *parent = nullptr);
    ~TfrmEditPriceTypes() override;

    QGroupBox *gbType;
    QRadioButton *rbtExtra;
    TdnCalcEdit *edExtra;
    QComboBox *cbExtra;
    TdnDBLookupCombo *lcbPTExtra;
    QRadioButton *rbtDisc;
    TdnCalcEdit *edDisc;
    QLabel *lDiscText;
    TdnDBLookupCombo *lcbPriceTypes;
    // Every price type, for both parent lists.
    TdnClientDataSet *cdsPriceTypes;

    void setid(int id) override;
    void SetCaptions() override;
    // The method chosen in the dialog.
    PriceMethod chosenMethod() const;

protected:
    void loadFields(const TDataSet &record) override;
    ProviderParams RecordParams(int id) const override;
    void clearFields() override;
    bool CheckInput() override;

private:
    void showMethod(const PriceMethod &method);
    // Enables the inputs of the method chosen.
    void rbtExtraClick();
    void cbExtraPropertiesEditValueChanged();
    QHash<int, int> parentsOfAll() const;

    TDataSource *m_priceTypes;
};
