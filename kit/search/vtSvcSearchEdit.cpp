/*
 * Holds one chosen service in m_values and shows either its name or its article in the editor. A
 * search hit arrives through takeHit, while SetID fetches the record from the server by id and
 * raises OnChange itself. Both paths save the outgoing id in LastID before the values are
 * overwritten.
 */
#include "kit/search/vtSvcSearchEdit.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"

TvtSvcSearchEdit::TvtSvcSearchEdit(QWidget *parent) : TvtSearchEdit(parent)
{
    // The order matters: showNameOrArticle takes index 0 for the name and 1 for the article. These
    // captions remain when there is no language manager.
    setSearchNames({QStringLiteral("Name;name"), QStringLiteral("Article;artikul")});
    SetCaptions();
}

void TvtSvcSearchEdit::SetCaptions()
{
    TvtSearchEdit::SetCaptions();
    if (!LangManager())
        return;
    const QString waybill = QStringLiteral("fmWaybill");
    setSearchNames({GetLangText(waybill, QStringLiteral("Name")) + QStringLiteral(";name"),
                    GetLangText(waybill, QStringLiteral("Artikul")) + QStringLiteral(";artikul")});
    setCapRef(GetLangText(waybill, QStringLiteral("SvcRef")));
}

void TvtSvcSearchEdit::readValues(const TDataSet &row)
{
    m_values.svcid = row.fieldByName(u"svcid")->asInteger();
    m_values.name = row.fieldByName(u"name")->asString();
    m_values.artikul = row.fieldByName(u"artikul")->asString();
    m_values.msrname = row.fieldByName(u"msrname")->asString();
    m_values.price = row.fieldByName(u"price")->asFloat();
    m_values.currid = row.fieldByName(u"currid")->asInteger();
    m_values.norm = row.fieldByName(u"norm")->asFloat();
    m_values.istransport = row.fieldByName(u"istransport")->asInteger() == 1;
    m_values.isnormed = row.fieldByName(u"isnormed")->asInteger() == 1;
}

void TvtSvcSearchEdit::takeHit(const TDataSet &row)
{
    // GetID reads m_values.svcid, so the old id has to be saved before readValues replaces it.
    LastID = GetID();
    readValues(row);
}

void TvtSvcSearchEdit::clearChoice()
{
    m_values = {};
}

void TvtSvcSearchEdit::SetID(int id)
{
    if (id == GetID())
        return;
    LastID = GetID();
    // The query runs before the values are cleared, so when server() throws for want of a
    // connection, m_values still holds the previous service.
    const auto service = OpenProvider(server(), QStringLiteral("pSvc_Get"), {{QStringLiteral("svcid"), id}});
    m_values = {};
    if (!service->isEmpty())
        readValues(*service);
    // The id is kept even when no row came back: SetID(42) without a record leaves GetID() at 42
    // with an empty name.
    m_values.svcid = id;
    showNameOrArticle();
    emit OnChange();
}

void TvtSvcSearchEdit::showNameOrArticle()
{
    // Index -1, no field chosen, falls back to the name just as 0 does.
    showText(SearchIndex() > 0 ? m_values.artikul : m_values.name);
}

void TvtSvcSearchEdit::SearchNameClick(QAction *item)
{
    TvtSearchEdit::SearchNameClick(item);
    showNameOrArticle();
}

void TvtSvcSearchEdit::RefButtonClick()
{
    if (hasRefButtonHandler()) {
        TvtSearchEdit::RefButtonClick();
        return;
    }
    pickFromList(ServicesFrameKind, ServicesViewType, QStringLiteral("TfmServices"));
}
