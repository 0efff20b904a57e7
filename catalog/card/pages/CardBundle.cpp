/*
 * Connects the bundle page to the goods card: it passes on captions, rights, loading and saving,
 * and reports the page's edits to the card as modifications.
 */
#include "catalog/card/pages/CardBundle.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/BundlePage.h"

#include <QVBoxLayout>

CardBundle::CardBundle(TfrmEditMaterials &card)
    : MatCardPage(card)
    , m_page(new BundlePage(card.Page(MatCardPageIndex::tsBundle)))
{
    auto *layout = new QVBoxLayout(card.Page(MatCardPageIndex::tsBundle));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &BundlePage::modified, &card, &TfrmEditMaterials::DataModified);
}

void CardBundle::SetCaptions()
{
    m_page->SetCaptions(card().Section());
}

void CardBundle::Load(const MatCardLoad &load)
{
    m_page->setConnection(&card().Connection());
    // Components are read for stored goods of kind 1; id 0 has none to read. SaveItemData tests
    // the same kind before writing.
    if (load.isGoods && load.storedKind == 1 && load.id != 0)
        m_page->load(card().Connection(), load.id);
}

void CardBundle::SetCanModify(bool value)
{
    m_page->setCanModify(value);
}

bool CardBundle::Check()
{
    // The picker is closed before saving; this page has no objection to raise, so the check
    // passes.
    m_page->closePicker();
    return true;
}

void CardBundle::SaveItemData(const MatCardSave &save)
{
    if (save.isGoods && save.storedKind == 1)
        m_page->save(card().Connection(), save.id, save.isNew);
}

void CardBundle::Cancelled()
{
    m_page->closePicker();
}
