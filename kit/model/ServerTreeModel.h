#pragma once

#include <QAbstractItemModel>

class TkxTree;
class TkxTreeNode;

// The nodes of a server-stored tree under a view: the tree's top-level nodes
// are the roots, a node shows its name, and nodes marked deleted are left out
// with their subtrees. The model keeps no copy of the tree: after the tree
// changes (loaded again, nodes added, deleted or freed) its owner calls
// setTree() again.
class ServerTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ServerTreeModel(QObject *parent = nullptr);

    // Not owned; null shows nothing.
    void setTree(TkxTree *tree);
    TkxTree *tree() const { return m_tree; }
    // Null for an invalid index.
    TkxTreeNode *nodeAt(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const TkxTreeNode *nodeOrRoot(const QModelIndex &index) const;

    TkxTree *m_tree = nullptr;
};
