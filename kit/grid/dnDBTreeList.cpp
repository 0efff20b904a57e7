/*
 * Shows a dataset of parent-linked rows as a tree by stacking a column-aware proxy on the tree
 * model and giving the proxy to the base view.
 */
#include "kit/grid/dnDBTreeList.h"

#include "kit/grid/TreeColumnsModel.h"
#include "kit/model/ParentLinkTreeModel.h"

TdnDBTreeList::TdnDBTreeList(QWidget *parent) : GridView(parent)
{
    setRootIsDecorated(true);
}

void TdnDBTreeList::setDataSet(TDataSet *dataSet, const QString &idFieldName, const QString &parentIdFieldName)
{
    auto *links = new ParentLinkTreeModel(dataSet, idFieldName, parentIdFieldName);
    auto *tree = new TreeColumnsModel(links, &gridColumns());
    // The proxy owns the link model, so both go together.
    links->setParent(tree);
    connect(links, &ParentLinkTreeModel::errorOccurred, this, &TdnDBTreeList::reportError);
    m_tree = tree;
    setDataModel(tree);
}

TDataSet *TdnDBTreeList::dataSet() const
{
    return m_tree ? m_tree->dataSet() : nullptr;
}
