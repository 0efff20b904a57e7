/*
 * Loads a discount card's values from one row through the column map, then reopens its
 * accumulation data set with the same card id. Without a connection, Load returns before it
 * touches any of them.
 */
#include "core/objects/vtDiscCard.h"

#include "core/data/dnClientDataSet.h"

namespace {

using DiscCardValues = TvtDiscCard::Values;

const QString CardIdParam = QStringLiteral("cardid");

// The opened row must have a column for each name here, since a missing one makes the read throw.
constexpr MappedColumn<DiscCardValues> CardColumns[] = {
    {u"num", &DiscCardValues::num},
    {u"notes", &DiscCardValues::notes},
    {u"name", &DiscCardValues::name},
    {u"onvalue", &DiscCardValues::onvalue},
    {u"disctype", &DiscCardValues::disctype},
    {u"kaid", &DiscCardValues::kaid},
    {u"poscount", &DiscCardValues::poscount},
    {u"expiredate", &DiscCardValues::expiredate},
    {u"total", &DiscCardValues::total},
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
