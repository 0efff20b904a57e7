/*
 * Searches business partners by name, among all of them or only the own enterprises. The mode
 * decides the search parameter, the caption of the reference button and the list that button
 * opens. Hits and SetID both store the previous partner in LastID before the new one replaces it.
 */
#include "kit/search/vtKASearchEdit.h"

#include "common/LangText.h"

TvtKASearchEdit::TvtKASearchEdit(QWidget *parent)
    : ObjectSearchEdit(new TvtKAgent, QStringLiteral("kaid"), parent), m_kagent(findChild<TvtKAgent *>())
{
    setSearchNames({QStringLiteral("Name;name")});
    SetCaptions();
}

void TvtKASearchEdit::setSearchMode(TvtKASearchMode mode)
{
    m_searchMode = mode;
    // The caption of the reference button depends on the mode, so it is set again.
    SetCaptions();
}

void TvtKASearchEdit::SetCaptions()
{
    TvtSearchEdit::SetCaptions();
    if (!LangManager())
        return;
    setSearchNames({GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("Name")) + QStringLiteral(";name")});
    setCapRef(m_searchMode == smOwnFirms ? GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("EntsRef"))
                                         : GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("KAAdd")));
}

void TvtKASearchEdit::setSearchParams(TParams &params) const
{
    params.createParam(TFieldType::Integer, QStringLiteral("ownfirms")).setValue(m_searchMode == smOwnFirms ? 1 : 0);
}

void TvtKASearchEdit::takeHit(const TDataSet &row)
{
    LastID = GetID();
    ObjectSearchEdit::takeHit(row);
}

void TvtKASearchEdit::SetID(int id)
{
    if (id == GetID())
        return;
    LastID = GetID();
    loadRecord(id);
    // The name is shown only while the first search field is chosen; OnChange goes out either way.
    if (SearchIndex() == 0)
        showName();
    emit OnChange();
}

void TvtKASearchEdit::showName()
{
    showText(m_kagent->values().name);
}

// The base class switches the field first, then the editor gets the name of the current partner
// again.
void TvtKASearchEdit::SearchNameClick(QAction *item)
{
    TvtSearchEdit::SearchNameClick(item);
    showName();
}

void TvtKASearchEdit::RefButtonClick()
{
    if (hasRefButtonHandler()) {
        TvtSearchEdit::RefButtonClick();
        return;
    }
    pickFromList(m_searchMode == smOwnFirms ? OwnFirmsFrameKind : PartnersFrameKind, PartnersViewType,
                 QStringLiteral("TfmKAgent"));
}
