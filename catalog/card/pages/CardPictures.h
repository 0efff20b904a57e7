#pragma once

#include "catalog/card/MatCardPage.h"

class PicturesPage;

// The pictures page on the goods card, for goods and bundles.
class CardPictures : public MatCardPage
{
    Q_OBJECT
public:
    explicit CardPictures(TfrmEditMaterials &card);

    PicturesPage *page() const { return m_page; }

    void Load(const MatCardLoad &load) override;
    void SetCanModify(bool value) override;
    // The pictures are a stage of the save's progress of their own.
    int SaveSteps() const override { return 1; }
    void SaveItemData(const MatCardSave &save) override;
    void Saved(int id) override;

private:
    PicturesPage *m_page;
};
