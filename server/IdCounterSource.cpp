#include "server/IdCounterSource.h"

#include <QStringList>
#include <algorithm>

namespace {

// The keys the clients take new values of with GetMaxID.
const QList<KeyColumn> counterKeys{
    {QStringLiteral("accounttype"), QStringLiteral("typeid")},
    {QStringLiteral("agentaccount"), QStringLiteral("accid")},
    {QStringLiteral("agentpersons"), QStringLiteral("personid")},
    {QStringLiteral("banks"), QStringLiteral("bankid")},
    {QStringLiteral("bankspersons"), QStringLiteral("personid")},
    {QStringLiteral("cashdesks"), QStringLiteral("cashid")},
    {QStringLiteral("chargetype"), QStringLiteral("ctypeid")},
    {QStringLiteral("countries"), QStringLiteral("cid")},
    {QStringLiteral("currency"), QStringLiteral("currid")},
    {QStringLiteral("currencyrate"), QStringLiteral("rateid")},
    {QStringLiteral("disccardgrp"), QStringLiteral("grpid")},
    {QStringLiteral("disccards"), QStringLiteral("cardid")},
    {QStringLiteral("equiptype"), QStringLiteral("etypeid")},
    {QStringLiteral("expprofile"), QStringLiteral("expid")},
    {QStringLiteral("kaaddr"), QStringLiteral("addrid")},
    {QStringLiteral("kagent"), QStringLiteral("kaid")},
    {QStringLiteral("materials"), QStringLiteral("matid")},
    {QStringLiteral("matgroup"), QStringLiteral("grpid")},
    {QStringLiteral("measures"), QStringLiteral("mid")},
    {QStringLiteral("paydoc"), QStringLiteral("operid")},
    {QStringLiteral("paydoc"), QStringLiteral("paydocid")},
    {QStringLiteral("plcols"), QStringLiteral("colid")},
    {QStringLiteral("plrows"), QStringLiteral("pldetid")},
    {QStringLiteral("pricelist"), QStringLiteral("plid")},
    {QStringLiteral("pricetypes"), QStringLiteral("ptypeid")},
    {QStringLiteral("serials"), QStringLiteral("sid")},
    {QStringLiteral("services"), QStringLiteral("svcid")},
    {QStringLiteral("taxes"), QStringLiteral("taxid")},
    {QStringLiteral("taxwb"), QStringLiteral("twbid")},
    {QStringLiteral("taxwbdet"), QStringLiteral("twbdetid")},
    {QStringLiteral("usergroups"), QStringLiteral("grpid")},
    {QStringLiteral("users"), QStringLiteral("userid")},
    {QStringLiteral("warehouse"), QStringLiteral("wid")},
    {QStringLiteral("warrantydocs"), QStringLiteral("wdocid")},
    {QStringLiteral("waybilldet"), QStringLiteral("posid")},
    {QStringLiteral("waybilllist"), QStringLiteral("wbillid")},
    {QStringLiteral("waybillsvc"), QStringLiteral("posid")},
};

// Journals list goods and service positions together by posid: one counter serves both.
const QString PositionsCounter = QStringLiteral("waybilldet+waybillsvc.posid");

bool isPosition(const KeyColumn &column)
{
    return column.key == u"posid" && (column.table == u"waybilldet" || column.table == u"waybillsvc");
}

} // namespace

QString IdCounterSource::greatestKeyStatement() const
{
    QStringList selects;
    for (const KeyColumn &column : columns)
        selects.append(QStringLiteral("select max(%1) as k from %2").arg(column.key, column.table));
    return QStringLiteral("select max(k) from (%1)").arg(selects.join(QStringLiteral(" union all ")));
}

std::optional<IdCounterSource> idCounterSource(const QString &table, const QString &key)
{
    const auto found = std::find_if(counterKeys.begin(), counterKeys.end(), [&](const KeyColumn &column) {
        return column.table.compare(table, Qt::CaseInsensitive) == 0 && column.key.compare(key, Qt::CaseInsensitive) == 0;
    });
    if (found == counterKeys.end())
        return std::nullopt;
    if (!isPosition(*found))
        return IdCounterSource{found->table + u'.' + found->key, {*found}};
    IdCounterSource positions{PositionsCounter, {}};
    std::copy_if(counterKeys.begin(), counterKeys.end(), std::back_inserter(positions.columns), isPosition);
    return positions;
}
