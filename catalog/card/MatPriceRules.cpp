/*
 * Builds the table of price rules, overlays more specific rules on it, checks it and stores the
 * item's own rules through providers. The calls go in order: CreateTable, AppendPriceType once per
 * price type, ApplyGroupRules, then ApplyOwnRules, since an overlay only edits rows that are there
 * and a later one overwrites an earlier one. Def ties the steps together: 0 marks a rule set on
 * the item, and only such rows are named by FindCycle and FindMissingBase or written by Save.
 */
#include "catalog/card/MatPriceRules.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QHash>
#include <QSet>

namespace {

TField *field(const TDataSet &dataSet, QStringView name)
{
    return dataSet.fieldByName(name);
}

int intOf(const TDataSet &dataSet, QStringView name)
{
    return field(dataSet, name)->asInteger();
}

// pptypeid as the table keeps it: 0 for none.
int parentTypeOf(const TDataSet &rules)
{
    const TField *parent = field(rules, u"pptypeid");
    return parent->isNull() ? 0 : parent->asInteger();
}

// Puts the table on the row of price type `ptypeid`; false when it has none.
bool locateType(TDataSet &table, int ptypeid)
{
    return table.locate(QStringLiteral("PTypeID"), {ptypeid});
}

// The rule values every kind of source row carries.
void takeRule(TDataSet &table, const TDataSet &rules)
{
    // Expects the table in edit state. Def, Src, en and withnds are left to the caller, because
    // group rules and own rules treat them differently.
    field(table, u"OnValue")->setAsFloat(field(rules, u"onvalue")->asFloat());
    field(table, u"CurrID")->setValue(field(rules, u"currid")->value());
    field(table, u"CurrName")->setAsString(field(rules, u"shortname")->asString());
    field(table, u"ExtraType")->setAsInteger(intOf(rules, u"extratype"));
    field(table, u"pptypeid")->setAsInteger(parentTypeOf(rules));
}

// Walks `apply` over the rows of `rules` whose price type the table has.
template<typename Apply>
void forEachMatchingRule(TDataSet &table, TDataSet &rules, Apply apply)
{
    // locateType moves the current row, so the place is kept here and restored once the rules are
    // through.
    const TBookmark kept = table.bookmark();
    for (rules.first(); !rules.eof(); rules.next()) {
        // A rule for a price type without a row is dropped, not appended. When two rules name the
        // same type, the later one wins.
        if (!locateType(table, intOf(rules, u"ptypeid")))
            continue;
        table.edit();
        apply();
        table.post();
    }
    if (table.bookmarkValid(kept))
        table.gotoBookmark(kept);
}

// The price type each rule in force is computed from (none for a rule on the
// base price or a fixed price).
QHash<int, int> parentsInForce(const TDataSet &table)
{
    QHash<int, int> parents;
    for (int row = 0; row < table.recordCount(); ++row) {
        const TDataSet::RowReader reader(table, row);
        const int parent = field(table, u"pptypeid")->asInteger();
        // Parents 0 and -1 stay out, and so does a fixed price, which may carry a pptypeid but
        // isn't computed from it.
        if (parent >= 1 && field(table, u"ExtraType")->asInteger() != petFixed)
            parents.insert(field(table, u"PTypeID")->asInteger(), parent);
    }
    return parents;
}

bool reachesItself(const QHash<int, int> &parents, int ptypeid)
{
    QSet<int> seen;
    // Follows the chain until a type without a parent gives 0. With parents 1 to 2, 2 to 3 and 3
    // to 1, type 1 visits 2, 3, 1 and gives true. Type 4 with parent 1 visits 1, 2, 3, meets 1
    // again and gives false; without `seen` it would loop forever.
    for (int step = parents.value(ptypeid, 0); step != 0; step = parents.value(step, 0)) {
        if (step == ptypeid)
            return true;
        if (seen.contains(step))
            return false;  // a circle further up that does not pass through this type
        seen.insert(step);
    }
    return false;
}

QVariant integerOrNull(int value)
{
    // The null keeps the integer type. Both 0 (none) and -1 (not chosen) become null, as does the
    // 0 Save passes when no currency applies.
    return value >= 1 ? QVariant(value) : QVariant(QMetaType::fromType<int>());
}

} // namespace

namespace MatPriceRules {

void CreateTable(TMemoryDataSet &table)
{
    table.close();
    table.addField(QStringLiteral("PTypeID"), TFieldType::Integer);
    table.addField(QStringLiteral("Name"), TFieldType::String, 64);
    table.addField(QStringLiteral("OnValue"), TFieldType::Float);
    table.addField(QStringLiteral("CurrID"), TFieldType::Integer);
    table.addField(QStringLiteral("ExtraType"), TFieldType::Integer);
    table.addField(QStringLiteral("CurrName"), TFieldType::String, 24);
    table.addField(QStringLiteral("Def"), TFieldType::Integer);
    table.addField(QStringLiteral("Src"), TFieldType::Integer);
    table.addField(QStringLiteral("en"), TFieldType::Integer);
    table.addField(QStringLiteral("valuemodified"), TFieldType::Integer);
    table.addField(QStringLiteral("currmodified"), TFieldType::Integer);
    table.addField(QStringLiteral("withnds"), TFieldType::Integer);
    table.addField(QStringLiteral("pptypeid"), TFieldType::Integer);
    table.createDataSet();
}

void AppendPriceType(TDataSet &table, const TDataSet &priceTypes)
{
    table.append();
    field(table, u"Def")->setAsInteger(1);
    field(table, u"PTypeID")->setAsInteger(intOf(priceTypes, u"ptypeid"));
    // Anything but petOverPriceType becomes petPercent, so a price type's row never starts as a
    // fixed price.
    field(table, u"ExtraType")->setAsInteger(intOf(priceTypes, u"extratype") == petOverPriceType ? petOverPriceType : petPercent);
    field(table, u"Name")->setAsString(field(priceTypes, u"name")->asString());
    field(table, u"OnValue")->setAsFloat(field(priceTypes, u"onvalue")->asFloat());
    field(table, u"Src")->setAsInteger(psPriceType);
    field(table, u"en")->setAsInteger(1);
    field(table, u"withnds")->setAsInteger(0);
    field(table, u"valuemodified")->setAsInteger(0);
    field(table, u"pptypeid")->setAsInteger(parentTypeOf(priceTypes));
    table.post();
}

void ApplyGroupRules(TDataSet &table, TDataSet &rules)
{
    forEachMatchingRule(table, rules, [&] {
        takeRule(table, rules);
        field(table, u"Src")->setAsInteger(psGroup);
    });
}

void ApplyOwnRules(TDataSet &table, TDataSet &rules)
{
    forEachMatchingRule(table, rules, [&] {
        takeRule(table, rules);
        const TField *dis = field(rules, u"dis");
        field(table, u"Def")->setAsInteger(0);
        field(table, u"Src")->setAsInteger(psOwn);
        // The table keeps the opposite sense of dis: 1 gives en 0, while 0 or null gives en 1.
        // Save turns it back.
        field(table, u"en")->setAsInteger(dis->isNull() ? 1 : 1 - dis->asInteger());
        field(table, u"withnds")->setAsInteger(field(rules, u"withnds")->asInteger());
    });
}

QString FindCycle(TDataSet &table)
{
    // Built from all rows, inherited ones too, so a circle closed by an inherited rule is found:
    // an own rule 1 to 2 with an inherited 2 to 1 reports the row of type 1.
    const QHash<int, int> parents = parentsInForce(table);
    for (int row = 0; row < table.recordCount(); ++row) {
        const TDataSet::RowReader reader(table, row);
        if (field(table, u"Def")->asInteger() == 0 && reachesItself(parents, field(table, u"PTypeID")->asInteger()))
            return field(table, u"Name")->asString();
    }
    return QString();
}

QString FindMissingBase(TDataSet &table)
{
    for (int row = 0; row < table.recordCount(); ++row) {
        const TDataSet::RowReader reader(table, row);
        // 0 passes here, since it names no other price type; only a negative value marks one still
        // to be chosen.
        if (field(table, u"Def")->asInteger() == 0 && field(table, u"pptypeid")->asInteger() < 0)
            return field(table, u"Name")->asString();
    }
    return QString();
}

void Save(TdnSocketConnection &connection, bool isGoods, bool isNew, int id, TDataSet &table)
{
    const QString key = isGoods ? QStringLiteral("matid") : QStringLiteral("grpid");
    const QString prefix = isGoods ? QStringLiteral("pMatPrices_") : QStringLiteral("pMatGroupPrices_");
    // The stored rules go first, so a rule no longer set on the item vanishes simply by not being
    // inserted again.
    if (!isNew)
        ExecuteProvider(connection, prefix + QStringLiteral("Del"), {{key, id}});
    for (int row = 0; row < table.recordCount(); ++row) {
        const TDataSet::RowReader reader(table, row);
        if (field(table, u"Def")->asInteger() != 0)
            continue;
        // The currency is sent only with a fixed price. An own 10 per cent rule with pptypeid 0
        // and en 1 goes out with extratype 0, pptypeid null, dis 0 and currid null.
        const int extraType = field(table, u"ExtraType")->asInteger();
        ExecuteProvider(connection, prefix + QStringLiteral("Ins"),
                        {{key, id},
                         {QStringLiteral("ptypeid"), field(table, u"PTypeID")->asInteger()},
                         {QStringLiteral("onvalue"), field(table, u"OnValue")->asFloat()},
                         {QStringLiteral("extratype"), extraType},
                         {QStringLiteral("pptypeid"), integerOrNull(field(table, u"pptypeid")->asInteger())},
                         {QStringLiteral("withnds"), field(table, u"withnds")->asInteger()},
                         {QStringLiteral("dis"), 1 - field(table, u"en")->asInteger()},
                         {QStringLiteral("currid"),
                          integerOrNull(extraType == petFixed ? field(table, u"CurrID")->asInteger() : 0)}});
    }
}

} // namespace MatPriceRules
