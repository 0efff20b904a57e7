#pragma once

#include <QHash>
#include <QString>
#include <optional>

// How a price type computes its price.
enum class PriceMethodKind {
    MarkupOnBase,    // a mark-up on the goods' base price
    MarkupOverType,  // a mark-up over the price of another price type
    DiscountFromType // a discount from the price of another price type
};

struct PriceMethod
{
    PriceMethodKind kind = PriceMethodKind::MarkupOnBase;
    int parent = 0;  // the other price type; 0 for the mark-up on the base price
    double percent = 0;

    bool operator==(const PriceMethod &) const = default;
};

// A price type's method as the table keeps it: no parent for the mark-up on
// the base price, extratype 2 for a mark-up over the parent, and any other
// extratype with a parent for a discount from it.
struct StoredPriceMethod
{
    std::optional<int> pptypeid;
    int extratype = 0;
    double onvalue = 0;

    bool operator==(const StoredPriceMethod &) const = default;
};

constexpr int MarkupOverParentType = 2;

StoredPriceMethod storedForm(const PriceMethod &method);
// A parent of 0 is none.
PriceMethod methodOf(const StoredPriceMethod &stored);

// Whether price type `self` taking `parent` as its parent closes a cycle:
// `parent` is `self`, or leads to it through `parents` (price type -> its parent).
bool closesCycle(const QHash<int, int> &parents, int self, int parent);
