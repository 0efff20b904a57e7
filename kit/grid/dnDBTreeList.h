#pragma once

#include "kit/grid/GridView.h"

class TDataSet;
class TreeColumnsModel;

// The tree list of the client: a dataset whose rows name their parent row
// shown as a tree (see ParentLinkTreeModel), with the grid's named columns,
// hints, layouts and column options; it does not group.
//
// Use:
//   tree->setColumns({...});
//   tree->setDataSet(&cdsGroups, "grpid", "pid");
//   tree->setKeyFieldName("grpid");
class TdnDBTreeList : public GridView
{
    Q_OBJECT

public:
    explicit TdnDBTreeList(QWidget *parent = nullptr);

    // Not owned; null shows nothing.
    void setDataSet(TDataSet *dataSet, const QString &idFieldName, const QString &parentIdFieldName);
    TDataSet *dataSet() const;

private:
    TreeColumnsModel *m_tree = nullptr;
};
