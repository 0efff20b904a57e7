/*
 * Translates a price type's method to and from its stored columns, and checks a new parent for
 * cycles.
 */
#include "refbooks/PriceMethod.h"

#include <QSet>

StoredPriceMethod storedForm(const PriceMethod &method)
{
    switch (method.kind) {
    case PriceMethodKind::MarkupOnBase:
        return {std::nullopt, 0, method.percent};
    case PriceMethodKind::MarkupOverType:
        return {method.parent, MarkupOverParentType, method.percent};
    case PriceMethodKind::DiscountFromType:
        return {method.parent, 0, method.percent};
    }
    return {};
}

PriceMethod methodOf(const StoredPriceMethod &stored)
{
    // A stored parent of 0 counts as none, whatever extratype says.
    if (!stored.pptypeid || *stored.pptypeid == 0)
        return {PriceMethodKind::MarkupOnBase, 0, stored.onvalue};
    const PriceMethodKind kind = stored.extratype == MarkupOverParentType ? PriceMethodKind::MarkupOverType
                                                                          : PriceMethodKind::DiscountFromType;
    return {kind, *stored.pptypeid, stored.onvalue};
}

bool closesCycle(const QHash<int, int> &parents, int self, int parent)
{
    // Guards against a loop already in `parents` that does not contain `self`, which would
    // otherwise be walked forever. With 2 -> 1 stored, giving type 1 the parent 2 visits 2, then
    // 1, and reports a cycle.
    QSet<int> seen;
    for (int type = parent; type != 0 && !seen.contains(type); type = parents.value(type, 0)) {
        if (type == self)
            return true;
        seen.insert(type);
    }
    return false;
}
