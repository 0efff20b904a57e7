/*
 * Hosts a PicturesPage on the card's image tab and forwards the card's calls to it. Load fills the
 * page, SaveItemData writes it under the saved id, and Saved lets it finish once the save is
 * through.
 */
#include "catalog/card/pages/CardPictures.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/PicturesPage.h"

#include <QVBoxLayout>

CardPictures::CardPictures(TfrmEditMaterials &card)
    : MatCardPage(card)
    , m_page(new PicturesPage(card.Page(MatCardPageIndex::tsImages)))
{
    auto *layout = new QVBoxLayout(card.Page(MatCardPageIndex::tsImages));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &PicturesPage::modified, &card, &TfrmEditMaterials::DataModified);
}

void CardPictures::Load(const MatCardLoad &load)
{
    // Id 0 is an item not stored yet, so it has no pictures to read.
    if (load.isGoods && load.id != 0)
        m_page->load(card().Connection(), load.id, load.isCopy);
}

void CardPictures::SetCanModify(bool value)
{
    m_page->setCanModify(value);
}

void CardPictures::SaveItemData(const MatCardSave &save)
{
    card().SaveProgress(QStringLiteral("Saving Images"));
    m_page->save(card().Connection(), save.id);
}

void CardPictures::Saved(int)
{
    m_page->saveCommitted();
}
