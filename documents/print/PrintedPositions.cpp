/*
 * Gives the prints a private copy of a document's positions and the arithmetic, item text, sorting
 * and name lookup that work on it. CopyPositions comes first, since price changes and sorting are
 * then made on the copy. Lookups go through PrintedValue, which asks the caller for a value of the
 * current row and falls back to HeaderValue.
 */
#include "documents/print/PrintedPositions.h"

#include "core/rules/InWords.h"
#include "core/rules/Rounding.h"
#include "platform/data/TMemoryDataSet.h"

double NetUnitPrice(double price, double nds)
{
    double net = 0;
    double tax = 0;
    NDSCalc(1, net, tax, 1, price, nds);
    // The tax is taken off unrounded, so net price and VAT add up to whole cents: 10.004 at 20%
    // gives 10.00 - 1.66733 = 8.33267.
    return RoundToDigits(-2, net + tax) - tax;
}

void CopyPositions(const TDataSet &source, TMemoryDataSet &target, const QStringList &addedFields)
{
    target.copyFrom(source);
    DataPacket packet = target.toPacket();
    for (const QString &name : addedFields) {
        // A field the source already has keeps its values, and a name listed twice is added once.
        if (packet.fieldIndex(name) >= 0)
            continue;
        packet.fields.append(FieldDef{.name = name, .type = TFieldType::Float});
        // Every row needs a cell for the new field, or its values would no longer match the field
        // list.
        for (DataRow &row : packet.rows)
            row.append(QVariant());
    }
    target.loadPacket(std::move(packet));
}

QString PrintedItem(const TDataSet &positions, int showModel)
{
    const QString matname = positions.fieldByName(u"matname")->asString();
    const QString artikul = positions.fieldByName(u"artikul")->asString();
    if (showModel == 1)
        return artikul;
    if (showModel == 2)
        return matname + QStringLiteral("\r\n(") + artikul + QStringLiteral(")");
    return matname;
}

void SortPrintedPositions(TMemoryDataSet &positions, int sortField, bool descending)
{
    static const QString sortFields[] = {QString(), QStringLiteral("matname"), QStringLiteral("artikul")};
    // The cast keeps the comparison signed. Index 0 is in range but names no field, so like -1 or
    // 3 it leaves the order alone.
    const bool known = sortField >= 0 && sortField < int(std::size(sortFields));
    const QString field = known ? sortFields[sortField] : QString();
    if (!field.isEmpty())
        positions.setIndexFieldNames(descending ? field + QStringLiteral(" DESC") : field);
}

std::optional<QVariant> HeaderValue(const QHash<QString, QVariant> &values, const QString &lowerName)
{
    // Words of the session's report language, asked for once per print.
    if (lowerName == u"propis")
        return MoneyToStr(values.value(QStringLiteral("sumall")).toDouble());
    // "propis" never gets here, so an entry of that name in the values would be ignored.
    const auto found = values.constFind(lowerName);
    return found == values.constEnd() ? std::nullopt : std::optional<QVariant>(*found);
}

PrintedSums PrintedPositionSums(double amount, double price, double onvalue, double nds)
{
    double net = 0;
    double tax = 0;
    NDSCalc(1, net, tax, amount, price * onvalue, nds);
    const double withVAT = RoundToDigits(-2, net + tax);
    // Both parts are rounded before subtracting, so the result is in whole cents: 1 x 10.00 at 20%
    // gives 10.00 - 1.67 = 8.33, while tax stays 1.6667.
    return {.withVAT = withVAT, .tax = tax, .withoutVAT = withVAT - RoundToDigits(-2, tax)};
}

double PrintedFloat(const TDataSet &positions, QStringView field)
{
    return positions.fieldByName(field)->asFloat();
}

std::optional<QVariant> PrintedValue(const QString &name, const std::function<QVariant(const QString &)> &positionValue,
                                     const QHash<QString, QVariant> &headerValues)
{
    const QString lower = name.toLower();
    // A row value hides a header value of the same name, even when it is an empty string; an
    // invalid QVariant is what passes the name on.
    const QVariant found = positionValue(lower);
    return found.isValid() ? std::optional<QVariant>(found) : HeaderValue(headerValues, lower);
}
