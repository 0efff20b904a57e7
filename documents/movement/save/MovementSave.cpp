/*
 * Writes the header part of a movement's save as calls to named database procedures over the
 * caller's connection. takeIds has to run first: it puts into the shared MovementValues the ID
 * that writeHeader then uses as the key of both the document row and the warehouse row. isNew
 * travels separately because by then ID is no longer 0 and can't tell a new movement from a stored
 * one.
 */
#include "documents/movement/save/MovementSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"

namespace MovementSaveSteps {

namespace {

constexpr int MovementKind = 4;

// An id of 0 or below counts as no person, just like an empty optional: both 0 and nullopt give a
// null QVariant, 7 gives 7.
QVariant positiveOrNull(const std::optional<int> &value)
{
    return value && *value > 0 ? QVariant(*value) : QVariant();
}

// Trims before the test as well, so a text of spaces alone is stored as null.
QVariant textOrNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

} // namespace

void takeIds(TdnSocketConnection &connection, MovementValues &values)
{
    if (values.ID == 0)
        values.ID = GetMaxID(connection, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    // Tested apart from ID, so a stored movement whose sort number is still 0 gets one here too.
    if (values.defnum < 1)
        values.defnum = GetNextDefNum(connection, MovementKind);
}

void writeHeader(TdnSocketConnection &connection, const MovementValues &v, bool isNew)
{
    const QVariant none;
    ProviderParams header{
        {QStringLiteral("wbillid"), v.ID},
        {QStringLiteral("num"), v.num.trimmed()},
        {QStringLiteral("defnum"), v.defnum},
        {QStringLiteral("ondate"), v.ondate},
        {QStringLiteral("kaid"), positiveOrNull(v.personOut)},
        {QStringLiteral("currid"), none},
        {QStringLiteral("attnum"), none},
        {QStringLiteral("attdate"), none},
        {QStringLiteral("reason"), textOrNull(v.reason)},
        {QStringLiteral("notes"), textOrNull(v.notes)},
        {QStringLiteral("personid"), positiveOrNull(v.personIn)},
        {QStringLiteral("checked"), v.isPosted ? 1 : 0},
        {QStringLiteral("deleted"), 0},
        {QStringLiteral("summall"), RoundToDigits(-2, v.SummAll)},
        {QStringLiteral("nds"), none},
        {QStringLiteral("received"), none},
        {QStringLiteral("todate"), none},
    };
    const ProviderParams document{{QStringLiteral("wbillid"), v.ID}};
    if (isNew) {
        header.append({QStringLiteral("wtype"), MovementKind});
        SendProvider(connection, QStringLiteral("pWaybill_Ins"), header);
    } else {
        header.append({{QStringLiteral("onvalue"), none}, {QStringLiteral("summincurr"), none},
                       {QStringLiteral("entid"), none}});
        SendProvider(connection, QStringLiteral("pWaybill_UpdEx"), header);
        // The old warehouse row has to go first: the insert below runs for new and stored
        // movements alike and would otherwise meet the row already there.
        SendProvider(connection, QStringLiteral("pWayBillMove_Del"), document);
    }
    SendProvider(connection, QStringLiteral("pWayBillMove_Ins"),
                 {{QStringLiteral("wbillid"), v.ID}, {QStringLiteral("sourcewid"), v.sourceWid},
                  {QStringLiteral("destwid"), v.destWid},
                  {QStringLiteral("personid"), positiveOrNull(v.middlePerson)}});
}

} // namespace MovementSaveSteps
