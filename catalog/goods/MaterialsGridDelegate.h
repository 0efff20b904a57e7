#pragma once

#include "kit/grid/GridItemDelegate.h"

class TfmMaterials;

// How the goods list draws its rows: archived goods in the button-shadow
// colour, the position number small and grey, prices to the right; a
// selected row keeps the selection's colours.
class MaterialsGridDelegate : public GridItemDelegate
{
    Q_OBJECT
public:
    MaterialsGridDelegate(const TfmMaterials &list, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool isArchived(const QModelIndex &index) const;
    QString columnName(const QModelIndex &index) const;

    const TfmMaterials &m_list;
};
