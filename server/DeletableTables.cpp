/*
 * Finds the key column and the form class that belong to a table name, in a fixed list that also
 * decides which tables are served at all. A table becomes deletable this way only by an entry in
 * the list.
 */
#include "server/DeletableTables.h"

#include <QList>

namespace {

// The reference books whose list frames delete through the generic delete.
const QList<DeletableTable> deletableTables{
    {QStringLiteral("accounttype"), QStringLiteral("typeid"), QStringLiteral("TfmAccountType")},
    {QStringLiteral("banks"), QStringLiteral("bankid"), QStringLiteral("TfmBank")},
    {QStringLiteral("cashdesks"), QStringLiteral("cashid"), QStringLiteral("TfmCashDesks")},
    {QStringLiteral("chargetype"), QStringLiteral("ctypeid"), QStringLiteral("TfmChargeType")},
    {QStringLiteral("countries"), QStringLiteral("cid"), QStringLiteral("TfmCountries")},
    {QStringLiteral("currency"), QStringLiteral("currid"), QStringLiteral("TfmCurrency")},
    {QStringLiteral("equiptype"), QStringLiteral("etypeid"), QStringLiteral("TfmEqType")},
    {QStringLiteral("measures"), QStringLiteral("mid"), QStringLiteral("TfmMeasures")},
    {QStringLiteral("pricetypes"), QStringLiteral("ptypeid"), QStringLiteral("TfmPriceTypes")},
    {QStringLiteral("taxes"), QStringLiteral("taxid"), QStringLiteral("TfmTaxes")},
    {QStringLiteral("usergroups"), QStringLiteral("grpid"), QStringLiteral("TfmUserGroups")},
    {QStringLiteral("warehouse"), QStringLiteral("wid"), QStringLiteral("TfmWhouse")},
};

} // namespace

// Spaces around the name are ignored as well as case, so " Banks " finds the entry of "banks". The
// result carries the list's own spelling, which lets a caller build SQL without using the text it
// was given.
std::optional<DeletableTable> deletableTable(const QString &table)
{
    for (const DeletableTable &entry : deletableTables) {
        if (entry.table.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}
