/*
 * Finds documents by number and keeps the chosen one as a plain set of values. A search hit and
 * SetID both fill that set through readValues, so the row of either provider must carry the same
 * fields. Only SetID also shows the number and emits OnChange here.
 */
#include "kit/search/vtDocSearchEdit.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"

TvtDocSearchEdit::TvtDocSearchEdit(QWidget *parent) : TvtSearchEdit(parent)
{
    setSearchNames({QStringLiteral("Number;num")});
    SetCaptions();
}

void TvtDocSearchEdit::SetCaptions()
{
    if (LangManager())
        setSearchNames({GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DocNum")) + QStringLiteral(";num")});
}

void TvtDocSearchEdit::setSearchParams(TParams &params) const
{
    params.createParam(TFieldType::Integer, QStringLiteral("wtype")).setValue(m_wtype);
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(m_filterKaid);
}

void TvtDocSearchEdit::readValues(const TDataSet &row)
{
    m_values.wbillid = row.fieldByName(u"wbillid")->asInteger();
    m_values.num = row.fieldByName(u"num")->asString();
    m_values.ondate = row.fieldByName(u"ondate")->asDateTime();
    m_values.summall = row.fieldByName(u"summall")->asFloat();
    m_values.summpay = row.fieldByName(u"summpay")->asFloat();
    m_values.balance = m_values.summall - m_values.summpay;
    m_values.kaid = row.fieldByName(u"kaid")->asInteger();
}

void TvtDocSearchEdit::takeHit(const TDataSet &row)
{
    readValues(row);
}

void TvtDocSearchEdit::clearChoice()
{
    m_values = {};
}

void TvtDocSearchEdit::SetID(int id)
{
    // Setting the current ID again causes no server call and no signal.
    if (id == GetID())
        return;
    const auto document =
        OpenProvider(server(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), id}});
    m_values = {};
    if (!document->isEmpty())
        readValues(*document);
    // The ID asked for is kept even when no document came back: the number is then empty and the
    // sums are 0, but GetID returns the ID.
    m_values.wbillid = id;
    showText(m_values.num);
    emit OnChange();
}
