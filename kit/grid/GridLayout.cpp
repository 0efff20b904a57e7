/*
 * Converts a grid's layout to and from the user's settings and merges a stored column order into
 * the present one. Reading checks each column's text and sorts the columns by place; writing
 * clears the old column values before it stores the new ones. The grouping columns and the panel
 * switch are optional, and their absence survives a round trip.
 */
#include "kit/grid/GridLayout.h"

#include "common/Trace.h"
#include "platform/settings/SettingsStore.h"

#include <QSet>
#include <algorithm>

namespace {

const QString ColumnsKey = QStringLiteral("Columns");
const QString GroupColumnsValue = QStringLiteral("GroupColumns");
const QString AutoHideGroupPanelValue = QStringLiteral("AutoHideGroupPanel");

QString columnsKeyOf(const QString &key)
{
    return key + u'\\' + ColumnsKey;
}

// "3,120,1" gives place 3, width 120, visible. A last number other than 1 reads as hidden, while a
// missing part, a non-number or a negative place or width rejects the whole text.
std::optional<StoredColumn> storedColumn(const QString &name, const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 3)
        return std::nullopt;
    bool positionRead = false;
    bool widthRead = false;
    bool visibleRead = false;
    StoredColumn column{name, parts[0].toInt(&positionRead), parts[1].toInt(&widthRead), parts[2].toInt(&visibleRead) == 1};
    if (!positionRead || !widthRead || !visibleRead || column.position < 0 || column.width < 0)
        return std::nullopt;
    return column;
}

} // namespace

GridLayout ReadGridLayout(const QString &key)
{
    const SettingsStore store(SettingsScope::User);
    GridLayout layout;
    const QString columnsKey = columnsKeyOf(key);
    for (const QString &name : store.valueNames(columnsKey)) {
        if (const auto column = storedColumn(name, store.value(columnsKey, name).toString()))
            layout.columns.append(*column);
    }
    // Columns stored with the same place keep the order in which the store listed them.
    std::stable_sort(layout.columns.begin(), layout.columns.end(),
                     [](const StoredColumn &a, const StoredColumn &b) { return a.position < b.position; });
    if (store.valueExists(key, GroupColumnsValue))
        layout.groupColumns = store.value(key, GroupColumnsValue).toString().split(u';', Qt::SkipEmptyParts);
    const QVariant autoHide = store.value(key, AutoHideGroupPanelValue);
    if (autoHide.typeId() == QMetaType::Int)
        layout.autoHideGroupPanel = autoHide.toInt() == 1;
    return layout;
}

void WriteGridLayout(const QString &key, const GridLayout &layout)
{
    SettingsStore store(SettingsScope::User);
    const QString columnsKey = columnsKeyOf(key);
    // Without this, columns that have left the layout would keep their old values and come back at
    // the next read.
    store.removeKey(columnsKey);
    for (const StoredColumn &column : layout.columns) {
        store.setValue(columnsKey, column.name,
                       QStringLiteral("%1,%2,%3").arg(column.position).arg(column.width).arg(column.visible ? 1 : 0));
    }
    // An empty list is stored as an empty text and stays distinct from an absent one, which
    // removes the value.
    if (layout.groupColumns)
        store.setValue(key, GroupColumnsValue, layout.groupColumns->join(u';'));
    else
        store.removeValue(key, GroupColumnsValue);
    if (layout.autoHideGroupPanel)
        store.setValue(key, AutoHideGroupPanelValue, *layout.autoHideGroupPanel ? 1 : 0);
    else
        store.removeValue(key, AutoHideGroupPanelValue);
    // A failure is logged here; the caller gets no result to test.
    if (!store.sync())
        WriteToLog(QStringLiteral("The layout of grid %1 could not be stored: %2").arg(key, store.lastError()));
}

QStringList MergedColumnOrder(const QStringList &current, const QList<StoredColumn> &stored)
{
    const QSet<QString> present(current.begin(), current.end());
    QStringList storedOrder;
    for (const StoredColumn &column : stored) {
        if (present.contains(column.name) && !storedOrder.contains(column.name))
            storedOrder.append(column.name);
    }
    const QSet<QString> known(storedOrder.begin(), storedOrder.end());
    QStringList merged;
    qsizetype next = 0;
    // With current A, X, B, C and stored order C, A, B, the result is C, X, A, B: X is unknown and
    // stays second. The names in `current` must be distinct, since storedOrder holds one entry per
    // known name and `next` advances at each occurrence.
    for (const QString &name : current)
        merged.append(known.contains(name) ? storedOrder[next++] : name);
    return merged;
}
