#include "documents/save/WaybillHeader.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/Rounding.h"

namespace {

template <typename T>
QVariant orNull(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant dateOrNull(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

void SendWaybillHeader(TdnSocketConnection &connection, const WaybillHeader &header, bool isNew)
{
    ProviderParams params{
        {QStringLiteral("wbillid"), header.wbillid},
        {QStringLiteral("num"), header.num},
        {QStringLiteral("defnum"), header.defnum},
        {QStringLiteral("ondate"), header.ondate},
        {QStringLiteral("kaid"), orNull(header.kaid)},
        {QStringLiteral("currid"), orNull(header.currid)},
        {QStringLiteral("onvalue"), orNull(header.onvalue)},
        {QStringLiteral("attnum"), orNull(header.attnum)},
        {QStringLiteral("attdate"), dateOrNull(header.attdate)},
        {QStringLiteral("reason"), orNull(header.reason)},
        {QStringLiteral("notes"), orNull(header.notes)},
        {QStringLiteral("personid"), orNull(header.personid)},
        {QStringLiteral("checked"), header.checked ? 1 : 0},
        {QStringLiteral("deleted"), 0},
        {QStringLiteral("summall"), RoundToDigits(-2, header.summall)},
        {QStringLiteral("summincurr"), orNull(header.summincurr)},
        {QStringLiteral("nds"), orNull(header.nds)},
        {QStringLiteral("received"), orNull(header.received)},
        {QStringLiteral("todate"), dateOrNull(header.todate)},
        {QStringLiteral("entid"), orNull(header.entid)},
    };
    if (isNew) {
        params.append({QStringLiteral("wtype"), header.wtype});
        SendProvider(connection, QStringLiteral("pWaybill_InsEx"), params);
        return;
    }
    SendProvider(connection, QStringLiteral("pWaybill_UpdEx"), params);
}
