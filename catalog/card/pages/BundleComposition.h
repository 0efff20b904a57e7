#pragma once

#include <QList>
#include <QString>

// What one component of a bundle is: a goods item or a service. The ids of
// the two kinds are kept apart by this kind, never by adding offsets.
enum class BundleItemKind { Goods = 0, Service = 1 };

struct BundleComponent
{
    BundleItemKind kind = BundleItemKind::Goods;
    int itemId = 0;
    QString name;
    QString model;
    QString measure;
    double quantity = 0;
    int pos = 0;

    bool operator==(const BundleComponent &) const = default;
};

// The components of a bundle in the order the card shows them: the goods
// first, then the services, each kind in its own order. Positions follow that
// order (1, 2, ...) after every change, so the stored order is the shown one.
class BundleComposition
{
public:
    const QList<BundleComponent> &components() const { return m_components; }
    int count() const { return int(m_components.size()); }
    // The components of one kind, in their order.
    QList<BundleComponent> ofKind(BundleItemKind kind) const;

    // Takes stored rows in any order; they are ordered by their positions.
    void assign(QList<BundleComponent> components);
    void clear() { m_components.clear(); }
    // Appends after the last component of its kind; answers its index.
    int append(const BundleComponent &component);
    void remove(int index);
    void setQuantity(int index, double quantity);

    // A drag of component `from` onto component `onto` (of the same kind) puts
    // it right before `onto`; onto -1 (a drop on the kind's root) moves it after
    // the last of its kind.
    // Answers the component's new index; -1, changing nothing, for a drag the
    // card refuses: onto itself or onto a component of the other kind.
    int move(int from, int onto);

private:
    void sortByKind();
    void renumber();

    QList<BundleComponent> m_components;
};
