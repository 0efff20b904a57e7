#pragma once

#include "catalog/card/MatCardPage.h"

class TaxPage;

// The tax page on the goods card: the VAT rule written with the item row, the
// further taxes of a group written after the price rules.
class CardTaxes : public MatCardPage
{
    Q_OBJECT
public:
    explicit CardTaxes(TfrmEditMaterials &card);

    TaxPage *page() const { return m_page; }

    void SetCaptions() override;
    void KindChanged() override;
    void Load(const MatCardLoad &load) override;
    void SetCanModify(bool value) override;
    void RecordParams(ProviderParams &params) const override;
    void SaveRules(const MatCardSave &save) override;

private:
    void pageChanged();

    TaxPage *m_page;
    bool m_taxesRead = false;
};
