/*
 * Maps a document header to the parameters of one provider call, an insert or an update, and sends
 * it.
 */
#include "documents/save/WaybillHeader.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/Rounding.h"
#include "documents/save/ProviderRows.h"

void SendWaybillHeader(TdnSocketConnection &connection, const WaybillHeader &header, bool isNew)
{
    // The columns both calls share. The whole set goes each time, so an optional left empty
    // overwrites a stored value with null instead of keeping it. `wbillid` must hold the real key
    // by now, for a new document too. The sum is rounded to cents here: 10.004 goes as 10.00.
    ProviderParams params{
        {QStringLiteral("wbillid"), header.wbillid},
        {QStringLiteral("num"), header.num},
        {QStringLiteral("defnum"), header.defnum},
        {QStringLiteral("ondate"), header.ondate},
        {QStringLiteral("kaid"), paramOrNull(header.kaid)},
        {QStringLiteral("currid"), paramOrNull(header.currid)},
        {QStringLiteral("onvalue"), paramOrNull(header.onvalue)},
        {QStringLiteral("attnum"), paramOrNull(header.attnum)},
        {QStringLiteral("attdate"), paramOrNull(header.attdate)},
        {QStringLiteral("reason"), paramOrNull(header.reason)},
        {QStringLiteral("notes"), paramOrNull(header.notes)},
        {QStringLiteral("personid"), paramOrNull(header.personid)},
        {QStringLiteral("checked"), header.checked ? 1 : 0},
        {QStringLiteral("deleted"), 0},
        {QStringLiteral("summall"), RoundToDigits(-2, header.summall)},
        {QStringLiteral("summincurr"), paramOrNull(header.summincurr)},
        {QStringLiteral("nds"), paramOrNull(header.nds)},
        {QStringLiteral("received"), paramOrNull(header.received)},
        {QStringLiteral("entid"), paramOrNull(header.entid)},
        {QStringLiteral("shipdocid"), paramOrNull(header.shipdocid)},
        {QStringLiteral("todate"), paramOrNull(header.todate)},
    };
    // The kind goes with the insert alone; an update leaves out `wtype`, so a changed
    // `header.kind` has no effect on a stored document.
    if (isNew) {
        params.append({QStringLiteral("wtype"), wtypeOf(header.kind)});
        SendProvider(connection, QStringLiteral("pWaybill_InsEx"), params);
        return;
    }
    SendProvider(connection, QStringLiteral("pWaybill_UpdEx"), params);
}
