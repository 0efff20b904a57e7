/*
 * Puts a TaxPage on the card's tax tab and moves its values into the card's load and save. The
 * page works in goods or group mode, which has to follow the kind of item shown.
 */
#include "catalog/card/pages/CardTaxes.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/TaxPage.h"
#include "core/session/ProfileValues.h"

#include <QVBoxLayout>

CardTaxes::CardTaxes(TfrmEditMaterials &card)
    : MatCardPage(card)
    , m_page(new TaxPage(card.Page(MatCardPageIndex::tsTax)))
{
    auto *layout = new QVBoxLayout(card.Page(MatCardPageIndex::tsTax));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    m_page->prepare(Profile().NDS);
    connect(m_page, &TaxPage::modified, this, &CardTaxes::pageChanged);
}

void CardTaxes::SetCaptions()
{
    m_page->SetCaptions(card().Section());
}

void CardTaxes::KindChanged()
{
    m_page->setGroupMode(!card().IsGoods());
}

void CardTaxes::Load(const MatCardLoad &load)
{
    // The list of taxes is read on the first load only; later loads of this card reuse it.
    if (!m_taxesRead) {
        m_page->GetTaxes(card().Connection());
        m_taxesRead = true;
    }
    m_page->setGroupMode(!load.isGoods);
    m_page->prepare(Profile().NDS);
    // A new item keeps the state just prepared from the profile's NDS value.
    if (load.id == 0)
        return;
    if (load.isGoods)
        m_page->loadGoods(card().Connection(), load.id);
    else
        m_page->loadGroup(card().Connection(), load.id);
}

void CardTaxes::SetCanModify(bool value)
{
    m_page->setCanModify(value);
}

void CardTaxes::RecordParams(ProviderParams &params) const
{
    const QVariant nds = m_page->ndsValue();
    for (auto &[name, value] : params) {
        // An unset rate is sent as a null of type double, so the parameter keeps its type.
        if (name == u"nds")
            value = nds.isNull() ? QVariant(QMetaType::fromType<double>()) : nds;
    }
}

void CardTaxes::SaveRules(const MatCardSave &save)
{
    m_page->saveTaxes(card().Connection(), save.id, !save.isNew);
}

void CardTaxes::pageChanged()
{
    // Changes made while the card is loading are not the user's and must not mark it modified.
    if (!card().IsLoading())
        card().DataModified();
}
