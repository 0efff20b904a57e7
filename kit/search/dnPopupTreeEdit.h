#pragma once

#include <QLineEdit>
#include <QModelIndex>
#include <QPointer>

class ParentLinkTreeModel;
class QFrame;
class QTreeView;
class TDataSet;
class TDataSource;

// An edit whose drop-down is the tree of a self-referencing dataset (a row's
// ParentField names its parent's KeyField): the user picks a node there, or
// types the beginning of a name and the edit completes it from the first
// matching node. The form reads the chosen node's key as KeyValue.
class TdnPopupTreeEdit : public QLineEdit
{
    Q_OBJECT
public:
    // The columns LocateNode compares: the shown text, or the key.
    enum NodeColumn { DisplayColumn = 0, KeyColumn = 1 };

    explicit TdnPopupTreeEdit(QWidget *parent = nullptr);
    ~TdnPopupTreeEdit() override;

    TDataSource *ListSource() const { return m_listSource; }
    void setListSource(TDataSource *source);
    const QString &KeyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    const QString &ParentField() const { return m_parentField; }
    void setParentField(const QString &name);
    const QString &DisplayField() const { return m_displayField; }
    void setDisplayField(const QString &name);
    bool AllowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool allow) { m_allowEmpty = allow; }
    bool ShowExpandedTree() const { return m_showExpandedTree; }
    void setShowExpandedTree(bool show) { m_showExpandedTree = show; }

    int KeyValue() const { return m_keyValue; }
    // Chooses the node whose key is `id`; a key that is in no node changes
    // nothing, except 0, which means no node.
    void SetKeyValue(int id);
    // Focuses the first node, in depth-first order, whose column equals `value`
    // (or, with `partial`, whose text begins with it, letter case aside). The
    // path to it stays expanded; branches searched in vain close again unless
    // ShowExpandedTree.
    bool LocateNode(const QVariant &value, NodeColumn column, bool partial);

    QTreeView *tree() const { return m_tree; }
    QWidget *popup() const;
    void showPopup();
    void hidePopup();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDataSet *listDataSet() const;
    void rebuildModel();
    void showOnlyDisplayColumn();
    int columnOfField(const QString &name) const;
    // The item of a node in the shown column.
    QModelIndex shownIndex(const QModelIndex &node) const;
    QVariant nodeValue(const QModelIndex &node, NodeColumn column) const;
    bool nodeMatches(const QModelIndex &node, const QVariant &value, NodeColumn column, bool partial) const;
    bool locateAmong(const QModelIndex &parent, const QVariant &value, NodeColumn column, bool partial);
    QModelIndexList nodesInOrder() const;
    void appendNodes(const QModelIndex &parent, QModelIndexList &nodes) const;
    void expandPathTo(const QModelIndex &node);
    void focusNode(const QModelIndex &node);
    void takeNode(const QModelIndex &node);
    void takeFocusedNode();
    bool deletionAllowed() const;
    void typeAhead(const QString &character);
    void stepThroughNodes(bool forward);

    QPointer<TDataSource> m_listSource;
    QString m_keyField;
    QString m_parentField;
    QString m_displayField;
    bool m_allowEmpty = true;
    bool m_showExpandedTree = false;
    int m_keyValue = 0;
    QFrame *m_popup;
    QTreeView *m_tree;
    ParentLinkTreeModel *m_model = nullptr;
};

// A picker of the groups of `groups`, whose rows are keyed by `keyField`, name
// their parent group in "pid" and show their "name".
TdnPopupTreeEdit *NewGroupTreeEdit(QWidget *parent, const QString &objectName, const QString &keyField,
                                   TDataSource *groups);
