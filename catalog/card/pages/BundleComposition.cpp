/*
 * Edits a bundle's component list while keeping goods before services and positions counted from
 * 1. Every change of order or number ends in renumber, so a component's pos is its index plus 1.
 * Indexes outside the list change nothing.
 */
#include "catalog/card/pages/BundleComposition.h"

#include <algorithm>

QList<BundleComponent> BundleComposition::ofKind(BundleItemKind kind) const
{
    QList<BundleComponent> found;
    for (const BundleComponent &component : m_components) {
        if (component.kind == kind)
            found.append(component);
    }
    return found;
}

void BundleComposition::assign(QList<BundleComponent> components)
{
    // Sorted by pos first and by kind second; the second sort is stable, so pos order survives
    // within a kind. Goods at 3, a service at 1 and goods at 2 end as goods, goods, service,
    // renumbered 1, 2, 3.
    std::stable_sort(components.begin(), components.end(),
                     [](const BundleComponent &a, const BundleComponent &b) { return a.pos < b.pos; });
    m_components = std::move(components);
    sortByKind();
    renumber();
}

int BundleComposition::append(const BundleComponent &component)
{
    // Finds the first component of a later kind; with none, the new one goes to the end.
    const auto after = std::find_if(m_components.cbegin(), m_components.cend(), [&](const BundleComponent &c) {
        return c.kind > component.kind;
    });
    const int index = int(after - m_components.cbegin());
    m_components.insert(index, component);
    renumber();
    return index;
}

void BundleComposition::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    m_components.removeAt(index);
    renumber();
}

void BundleComposition::setQuantity(int index, double quantity)
{
    if (index >= 0 && index < count())
        m_components[index].quantity = quantity;
}

int BundleComposition::move(int from, int onto)
{
    if (from < 0 || from >= count() || from == onto || onto >= count())
        return -1;
    const BundleItemKind kind = m_components.at(from).kind;
    if (onto >= 0 && m_components.at(onto).kind != kind)
        return -1;
    const BundleComponent moved = m_components.takeAt(from);
    // Counted in the list without the moved row. With goods A, B, C, D, move(0, 2) takes A out, C
    // slides to index 1, and inserting there gives B, A, C, D. Dragging upwards needs no shift.
    int target = onto;
    if (onto < 0) {
        const auto after = std::find_if(m_components.cbegin(), m_components.cend(),
                                        [&](const BundleComponent &c) { return c.kind > kind; });
        target = int(after - m_components.cbegin());
    } else if (onto > from) {
        // Taking the dragged row out moved the target up by one.
        target = onto - 1;
    }
    m_components.insert(target, moved);
    renumber();
    return target;
}

void BundleComposition::sortByKind()
{
    std::stable_sort(m_components.begin(), m_components.end(),
                     [](const BundleComponent &a, const BundleComponent &b) { return a.kind < b.kind; });
}

void BundleComposition::renumber()
{
    int pos = 0;
    for (BundleComponent &component : m_components)
        component.pos = ++pos;
}
