#pragma once

#include "kit/forms/dnBaseFrame.h"
#include "kit/grid/GridColumns.h"

#include <QString>
#include <QStringList>
#include <functional>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TdnClientDataSet;
class TdnDBGrid;

// The server's side of one group table: the providers a group tree reads it
// and deletes from it with, each bound to its table on the server.
struct GroupTable
{
    QString rootLevelProvider;  // the top groups: id field, name
    QString levelProvider;      // the groups right under parameter pid
    QString pathProvider;       // every group with its pid (a top group is its own)
    QString childCountProvider; // first field: what lies under the group
    QString childCountParam;
    QString deleteProvider;     // refuses a group that holds anything
    QString idField;            // the key, also the parameter of the delete
};

// What a group tree shows beside the tree: the records of the selected group.
struct GroupItemsList
{
    QString dataSetName;  // the object name of the list's dataset
    QString provider;
    QString groupParam;   // the parameter that gets the selected group (-1: none)
    QString keyField;
    QList<GridColumn> columns;
};

// The edit dialog of the groups, opened by its class name through the form
// registry, and how it is set for a group.
struct GroupDialog
{
    QString className;
    QString parentName;  // the dialog's language section
    // Hands a new group the selected group as its parent.
    bool newGroupUnderSelected = true;
    // Before the dialog loads (sets it to edit a group) and after.
    std::function<void(TBaseDlg &dialog)> beforeLoad;
    std::function<void(TBaseDlg &dialog)> afterLoad;
};

// The list frame of a tree of groups (goods groups, service groups, discount
// card groups) with, beside it, the records of the selected group; also the
// picker of a group, whose answer is the selected group's id.
//
// The tree is read one level at a time: each node gets one placeholder child
// (a node without an id) that its real children replace when it is first
// expanded. A top group is its own parent in the group table. Groups are
// created and changed in the group dialog, which the frame opens by class
// name; after its save the tree is read again from the top and the saved group
// located. A group is deleted only when nothing lies under it: the frame asks
// first, and the server's delete refuses it anyway.
class GroupTreeFrame : public TdnBaseFrame
{
    Q_OBJECT
public:
    GroupTreeFrame(GroupTable table, GroupItemsList items, GroupDialog dialog, QWidget *parent = nullptr);
    ~GroupTreeFrame() override;

    QSplitter *splMain;
    QTreeWidget *tvMain;
    TdnDBGrid *grdMat;
    TdnClientDataSet *cdsItems;
    // The node last selected or right-clicked; none after a right click on
    // empty space, a rebuild, or the removal of its node.
    QTreeWidgetItem *ContextNode = nullptr;

    // Where the group dialog is looked up: the program's registry unless another
    // is given.
    void setFormRegistry(const FormRegistry &forms) { m_forms = &forms; }

    // Reads the level under `node` again, or the top level when it is null.
    void RefreshTree(QTreeWidgetItem *node);
    // Opens the tree down to group `id` and selects it; the parent's level is
    // read again first unless it is a top group. An id the tree does not hold
    // at all clears the selection; a path that breaks off leaves it.
    void LocateMatGroup(int id);
    // The node's group id; 0 for the placeholder and for null.
    static int groupOf(const QTreeWidgetItem *node);
    static bool isPending(const QTreeWidgetItem *node);

    int GetIDForUpdate() override;
    void SetCurrentID(int id) override;
    void DoActivate() override;
    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    void DoDelete() override;
    void DoInsert() override;
    void DoProperties() override;
    // A group dialog's answer (code not 0: `id` is the saved group) rebuilds
    // the tree and stands on it; code 0 rebuilds and stands where it stood.
    void DoRefresh(int id, int code) override;
    void DoShow() override;
    void SetCaptions() override;
    void UpdateActionList() override;

protected:
    // The frame's title (its language section and key).
    void setTitle(const QString &section, const QString &key) { m_titleSection = section; m_titleKey = key; }
    // Whether the host hears of the recycle bin when the user declines a delete.
    void setBinNoticeOnCancel(bool notice) { m_binNoticeOnCancel = notice; }
    // Whether an activation runs the refresh a new working date asked for.
    void setRefreshOnActivate(bool refresh) { m_refreshOnActivate = refresh; }
    // The one find field: `caption` over the name.
    void setFindCaption(const QString &section, const QString &key) { m_findSection = section; m_findKey = key; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QTreeWidgetItem *addGroupNode(QTreeWidgetItem *parent, int id, const QString &name);
    QTreeWidgetItem *topNodeOf(int id) const;
    static QTreeWidgetItem *childOf(QTreeWidgetItem *node, int id);
    // Reads the node's level when it still waits behind its placeholder.
    void loadPending(QTreeWidgetItem *node);
    void expandNode(QTreeWidgetItem *node);
    void nodeSelected(QTreeWidgetItem *node);
    void showContextMenu(const QPoint &pos);
    void openDialog(TdnFrameAction action, int id, int groupId);
    // The tree rebuilt from the top, then standing on `id`, the selection
    // handled once at the end.
    void rebuildAndLocate(int id);
    // False when the server refused the delete; why goes to the log.
    bool deleteGroup(int id);
    void forgetContextNodeIn(QTreeWidgetItem *node);
    void choose();

    const FormRegistry *m_forms;
    GroupTable m_table;
    GroupItemsList m_items;
    GroupDialog m_dialog;
    QString m_titleSection;
    QString m_titleKey;
    QString m_findSection;
    QString m_findKey;
    bool m_loaded = false;
    bool m_binNoticeOnCancel = true;
    bool m_refreshOnActivate = false;
};

// The columns of the records beside the tree: the picture of their kind
// (`image` of the program's pictures) on each row, and their texts, greyed
// where a row is not selected.
GridColumn ItemPictureColumn(const QString &fieldName, int image);
GridColumn ItemTextColumn(const QString &name, const QString &fieldName, bool visible = true);

// How a frame sets a group dialog that it knows by its class name only: by the
// object names of the dialog's controls.

// Puts the dialog's kind box cbType on its group item (1) and fixes it there.
void FixGroupKind(QWidget &dialog);
// Switches off the dialog's controls and actions of these names.
void DisableNamed(QWidget &dialog, const QStringList &names);
// Brings the dialog's page `name` to the front of the pages that hold it.
void ShowNamedPage(QWidget &dialog, const QString &name);
