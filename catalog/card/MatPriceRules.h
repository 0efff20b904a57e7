#pragma once

#include <QString>

class TDataSet;
class TMemoryDataSet;
class TdnSocketConnection;

// The price rules of one goods item or group per price type, as the goods
// card keeps them in its table mdPrices: one row per price type with the rule
// in force and where it comes from. A rule set on the item (Def 0) wins over
// its group's, which wins over the price type's own.

// What a rule's OnValue means (ExtraType).
enum MatPriceExtraType {
    // Per cent over the base price, or, with a pptypeid of 1 or more, a
    // discount in per cent from that price type's price.
    petPercent = 0,
    petFixed = 1,         // a fixed price in CurrID
    petOverPriceType = 2, // per cent over the price of pptypeid
};

// Where the rule in force comes from (Src).
enum MatPriceSource { psPriceType = 0, psGroup = 1, psOwn = 2 };

namespace MatPriceRules {

// The fields of the table; it is opened empty.
void CreateTable(TMemoryDataSet &table);

// Appends the row of the price type on the current row of `priceTypes`
// (pPriceTypes_List): its own rule, not set on the item.
void AppendPriceType(TDataSet &table, const TDataSet &priceTypes);

// The group's rules (pMatPrices_GetFromGroup) replace the price types' ones;
// the rows stay not set on the item.
void ApplyGroupRules(TDataSet &table, TDataSet &rules);

// The item's own rules (pMatPrices_Get, pMatGroupPrices_Get): the rows become
// set on the item; an empty dis counts as applying.
void ApplyOwnRules(TDataSet &table, TDataSet &rules);

// The name of the first rule set on the item whose price type is computed,
// directly or through other price types, from itself; empty when none is.
QString FindCycle(TDataSet &table);

// The name of the first rule set on the item that is computed from another
// price type but names none (a discount or a mark-up over a type left
// unchosen, which the table keeps as pptypeid -1); empty when none is.
QString FindMissingBase(TDataSet &table);

// Replaces the stored rules of goods or group `id` with those set on the
// item; a new item has none stored to drop. Inside the caller's transaction;
// throws on failure.
void Save(TdnSocketConnection &connection, bool isGoods, bool isNew, int id, TDataSet &table);

} // namespace MatPriceRules
