#include "core/objects/vtDiscCard.h"

#include "core/data/dnClientDataSet.h"

namespace {

using Values = TvtDiscCard::Values;

const QString CardIdParam = QStringLiteral("cardid");

constexpr MappedColumn<Values> CardColumns[] = {
    {u"num", &Values::num},
    {u"notes", &Values::notes},
    {u"name", &Values::name},
    {u"onvalue", &Values::onvalue},
    {u"disctype", &Values::disctype},
    {u"kaid", &Values::kaid},
    {u"poscount", &Values::poscount},
    {u"expiredate", &Values::expiredate},
    {u"total", &Values::total},
};

} // namespace

TvtDiscCard::TvtDiscCard(QObject *parent)
    : TvtObject(parent), m_accumulation(makeOwnedDataSet(QStringLiteral("pDiscCards_AccumGet")))
{
}

void TvtDiscCard::Load(int cardId)
{
    const auto trace = traceScope(QStringLiteral("TvtDiscCard.Load"));
    if (!RemoteServer())
        return;
    m_id = cardId;
    readColumns(*openWithId(QStringLiteral("pDiscCards_GetEx"), CardIdParam, cardId), CardColumns, m_values);
    reopenWithId(*m_accumulation, CardIdParam, cardId);
}
