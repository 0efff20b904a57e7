/*
 * Searches discount cards by number, remembering the previous card in LastID whether the new one
 * comes from a search or from SetID.
 */
#include "kit/search/vtDiscCardSearchEdit.h"

#include "common/LangText.h"

TvtDiscCardSearchEdit::TvtDiscCardSearchEdit(QWidget *parent)
    : ObjectSearchEdit(new TvtDiscCard, QStringLiteral("cardid"), parent), m_card(findChild<TvtDiscCard *>())
{
    setSearchNames({QStringLiteral("Card number;num")});
    SetCaptions();
}

void TvtDiscCardSearchEdit::SetCaptions()
{
    if (!LangManager())
        return;
    const QString cards = QStringLiteral("fmDiscCards");
    setSearchNames({GetLangText(cards, QStringLiteral("Num")) + QStringLiteral(";num")});
    setCapRef(GetLangText(cards, QStringLiteral("Ref")));
}

void TvtDiscCardSearchEdit::takeHit(const TDataSet &row)
{
    // Read before the base class takes the row, because afterwards GetID would give the new card.
    LastID = GetID();
    ObjectSearchEdit::takeHit(row);
}

void TvtDiscCardSearchEdit::SetID(int id)
{
    LastID = GetID();
    loadRecord(id);
    // The number shown next was not typed, so the last successful search no longer belongs to it.
    clearLastGood();
    showText(m_card->values().num);
    changeBySettingId();
}

void TvtDiscCardSearchEdit::RefButtonClick()
{
    if (hasRefButtonHandler()) {
        TvtSearchEdit::RefButtonClick();
        return;
    }
    pickFromList(CardsFrameKind, CardsViewType, QStringLiteral("TfmDiscCards"));
}
