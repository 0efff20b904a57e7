#pragma once

#include "kit/grid/GridItemDelegate.h"

#include <functional>

class TDataSet;

// The editor of a pick-list cell that names a record of another list (the
// row's price type, its warehouse): a drop-down of that list's names. The
// choice is handed to `chosen` with the grid's row and the chosen key instead
// of being written as text; the edit ends as soon as something is chosen. The
// cell is drawn as every cell of the pick list.
class PickChoiceDelegate : public GridItemDelegate
{
    Q_OBJECT
public:
    using Chosen = std::function<void(const QModelIndex &cell, int key)>;

    PickChoiceDelegate(const TDataSet &choices, const QString &keyField, const QString &nameField, Chosen chosen,
                       QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const TDataSet &m_choices;
    QString m_keyField;
    QString m_nameField;
    Chosen m_chosen;
};
