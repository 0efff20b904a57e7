#pragma once

#include "catalog/card/MatCardPage.h"

class BundlePage;

// The bundle page on the goods card: the components of a bundle, written
// right after the bundle's own row.
class CardBundle : public MatCardPage
{
    Q_OBJECT
public:
    explicit CardBundle(TfrmEditMaterials &card);

    BundlePage *page() const { return m_page; }

    void SetCaptions() override;
    void Load(const MatCardLoad &load) override;
    void SetCanModify(bool value) override;
    bool Check() override;
    void SaveItemData(const MatCardSave &save) override;
    void Cancelled() override;

private:
    BundlePage *m_page;
};
