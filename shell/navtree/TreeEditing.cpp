/*
 * Carries out the editing commands of the navigation tree: adding, renaming, deleting, pasting and
 * moving groups and rows, from the popup menu or by drag and drop. A command checks the kind of
 * the node, has the server or the web-catalogue node make the change, and brings the tree items in
 * line after the answer, so a refused move or delete leaves the node in place. Providers refuse by
 * exception, which the move helpers turn into result codes. Changes to items and selection run
 * under setChangeLock, and signals then tell the rest of the program.
 */
#include "shell/navtree/TreeEditing.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/TreeLinks.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProgressScope.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "core/trees/kxTree.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/GroupModeDialog.h"
#include "shell/navtree/NavDragRecord.h"
#include "shell/navtree/NavigationTree.h"
#include "platform/data/TField.h"
#include "platform/rpc/RpcError.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWidgetAction>

namespace {

bool editingTrace = false;
const int EditingUnit = RegisterUnit(QStringLiteral("TreeEditing"), editingTrace,
                                    QStringLiteral("editing groups in the navigation tree"));

// Nodes of this class get neither Rename nor Refresh in the popup menu.
const QString OptionsClass = QStringLiteral("TfrmOptions");
// The section of the language texts that holds this code's own messages and some of its menu
// captions.
const QString TreeSection = QStringLiteral("TfrmCCMain");
const QString TreeNodeMimeType = QStringLiteral("application/x-velto-tree-node");

// More than deleting depends on this list: pmTreePopup also offers Paste by it, and tlMainEdited
// uses it to decide whether a failed rename is reported. A kind added here without its own case in
// deleteGroup would reach the default branch there and be deleted as a goods group.
bool isDeletableKind(int kind)
{
    return kind == nkGoodsGroup || kind == nkWebCatalogGroup || kind == nkServiceGroup || kind == nkCardGroup;
}

void showError(const QString &text)
{
    ShowMessageDlg(text, mdkError, mdbOk);
}

void showLangError(const QString &section, const QString &key)
{
    showError(GetLangText(section, key));
}

// The function whose rights the tree's own edits of a node need (the server
// checks the same); empty where the tree leaves the check to the server alone.
QString editRightsClass(const TTreeItemInfo &info, bool cardsNode)
{
    // The cards node is tested first because it is recognised by its place in the tree, not by its
    // Kind, so the tests below could miss it.
    if (cardsNode || info.Kind == nkCardGroup)
        return QStringLiteral("TfmDiscCards");
    if (info.Kind == nkGoodsGroup || info.GType == 101)
        return QStringLiteral("TfmMaterials");
    if (info.Kind == nkServiceGroup || info.GType == 400)
        return QStringLiteral("TfmServices");
    return QString();
}

bool mayEdit(const TTreeItemInfo &info, bool cardsNode, AccessRight right)
{
    const QString rightsClass = editRightsClass(info, cardsNode);
    // No class means the edit is allowed here. A web-catalogue group whose GType is neither 101
    // nor 400 passes this way.
    return rightsClass.isEmpty() || GetUserAccessByClass(rightsClass, right);
}

// Names of the navigation tree itself belong to the administrator.
bool mayRename(const TTreeItemInfo &info)
{
    if (info.Kind == nkFunction || info.Kind == nkGroup || info.Kind == nkFunctionOnce)
        return Profile().UserID == 0;
    return mayEdit(info, false, arModify);
}

bool isServicesNode(const TTreeItemInfo &info)
{
    return info.Kind == nkServiceGroup || info.GType == 400;
}

const QString ServiceCardClass = QStringLiteral("TfrmEditServices");

bool hasServiceCard()
{
    // Asked before the service card is offered or opened, so a program without that form
    // registered shows no command for a new service.
    return Forms().find(ServiceCardClass) != nullptr;
}

// The service group a node stands for; 0 for the services node itself.
int serviceGroupOf(const TTreeItemInfo &info)
{
    return info.Kind == nkServiceGroup ? info.ID : 0;
}

bool confirmed(const QString &section, const QString &key, const QString &source, const QString &target)
{
    // Both captions are filled in by one arg call. Two chained calls would treat a "%2" inside the
    // first caption as a placeholder.
    const QString text = GetLangText(section, key).arg(source, target);
    return ShowMessageDlg(text, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

QString bracketed(const QString &caption)
{
    return u'<' + caption + u'>';
}

// Why the server refused a change, in the user's words.
QString refusalWords(const std::exception &error)
{
    // The cast gives null for an exception of another type, which is then shown with its own text.
    // A refusal for missing rights gets the program's standard wording instead of the server's.
    const auto *remote = dynamic_cast<const rpc::RemoteError *>(&error);
    if (remote && remote->category() == rpc::ErrorCategory::AccessDenied)
        return AccessDeniedText();
    return QString::fromUtf8(error.what());
}

// One parent change on the server; pcFailed when the server refuses it, with
// its words in `refusal` when one is given.
int runParentChange(TdnSocketConnection &connection, const QString &provider, const ProviderParams &params,
                    QString *refusal = nullptr)
{
    // Turning the exception into a result code lets a caller that works through several rows, such
    // as DropRecord, go on after a refused one.
    try {
        ExecuteProvider(connection, provider, params);
        return pcDone;
    } catch (const std::exception &error) {
        if (refusal)
            *refusal = refusalWords(error);
        return pcFailed;
    }
}

int groupParentChange(TdnSocketConnection &connection, const QString &table, const QString &idField,
                      const QString &provider, int id, int pid, QString *refusal = nullptr)
{
    // A group is at the top when its parent is itself or 0. Such a move cannot close a loop, so
    // the cycle query is left out: id 12 with pid 12 or pid 0 goes straight to the provider, while
    // id 12 with pid 5 is checked first.
    const bool atTop = pid == id || pid == 0;
    try {
        // The check has to come before the update, since a group placed below one of its own
        // descendants would cut that branch off from the top. A cycle leaves `refusal` untouched,
        // so the caller gets the code without words. A failure of the query itself counts as a
        // refused change.
        if (!atTop && IsCyclingRef(connection, table, idField, QStringLiteral("pid"), id, pid))
            return pcCycle;
    } catch (const std::exception &error) {
        if (refusal)
            *refusal = refusalWords(error);
        return pcFailed;
    }
    return runParentChange(connection, provider, {{idField, id}, {QStringLiteral("pid"), pid}}, refusal);
}

QVariant groupOrNone(int grpId)
{
    // "No group" travels as an empty value, because 0 would be sent as the id of a group.
    return grpId == 0 ? QVariant() : QVariant(grpId);
}

// Whether `parent` has a child other than `except` named `name`, without regard to case.
bool hasChildNamed(TkxTreeNode *parent, const QString &name, const TkxTreeNode *except = nullptr)
{
    // A null parent ends the loop at once and gives false. Children marked as deleted are passed
    // over, so their names can be used again, and `except` lets a node keep its own name when just
    // the case of the letters changes.
    for (int i = 0; parent && i < parent->getItemsCount(); ++i) {
        const TkxTreeNode *child = parent->getItems(i);
        if (child && child != except && !child->isDeleted() && child->Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// All or nothing: one bad piece rejects the whole text, so a paste does not start on half a list.
// After the prefix, "12;7;" loses its last semicolon and gives 12 and 7, while "12;;7" has an
// empty piece and gives none. A bare prefix also splits into one empty piece, so a list that is
// returned holds at least one id.
std::optional<QList<int>> ParseClipboardIds(const QString &text, const QString &prefix)
{
    if (!text.startsWith(prefix))
        return std::nullopt;
    QString body = text.mid(prefix.size());
    if (body.endsWith(u';'))
        body.chop(1);
    // Nine digits at most keep the number within an int, as 999999999 is below 2147483647. A
    // leading zero, a sign or 0 itself does not match.
    static const QRegularExpression positiveNumber(QStringLiteral("^[1-9][0-9]{0,8}$"));
    QList<int> ids;
    for (const QString &piece : body.split(u';')) {
        if (!positiveNumber.match(piece).hasMatch())
            return std::nullopt;
        ids.append(piece.toInt());
    }
    return ids;
}

int SetNewMatGroupParent(TdnSocketConnection &connection, int grpId, int pid)
{
    return groupParentChange(connection, QStringLiteral("matgroup"), QStringLiteral("grpid"),
                             QStringLiteral("pMatGroup_UpdParent"), grpId, pid);
}

int SetNewMatParent(TdnSocketConnection &connection, int matId, int grpId, QString *refusal)
{
    return runParentChange(connection, QStringLiteral("pMaterials_UpdParent"),
                           {{QStringLiteral("matid"), matId}, {QStringLiteral("grpid"), groupOrNone(grpId)}}, refusal);
}

// Also moves single services: moveRow and MoveRowsIntoGroup pass their ids here, as services and
// their groups share one table and one id field. A service therefore goes through the cycle check
// too.
int SetNewSvcGroupParent(TdnSocketConnection &connection, int svcId, int pid, QString *refusal)
{
    return groupParentChange(connection, QStringLiteral("services"), QStringLiteral("svcid"),
                             QStringLiteral("pSvcGroup_UpdParent"), svcId, pid, refusal);
}

int SetNewDCGParent(TdnSocketConnection &connection, int grpId, int pid)
{
    return groupParentChange(connection, QStringLiteral("disccardgrp"), QStringLiteral("grpid"),
                             QStringLiteral("pDCG_UpdParent"), grpId, pid);
}

int SetNewDCParent(TdnSocketConnection &connection, int cardId, int grpId)
{
    return runParentChange(connection, QStringLiteral("pDC_UpdParent"),
                           {{QStringLiteral("cardid"), cardId}, {QStringLiteral("grpid"), groupOrNone(grpId)}});
}

// Gives nothing on success and the words of the refusal otherwise, which may be an empty string.
// The first refused row ends the work, and the rows before it stay moved: if the third of five is
// refused, two have moved and two were not tried. DropRecord, in contrast, tries them all.
std::optional<QString> MoveRowsIntoGroup(TdnSocketConnection &connection, PastedRows rows, int grpId,
                                         const QList<int> &ids)
{
    ProgressScope progress(GetLangText(QStringLiteral("Common"), QStringLiteral("Moving")), int(ids.size()));
    for (const int id : ids) {
        progress.step();
        QString refusal;
        const int result = rows == PastedRows::Goods ? SetNewMatParent(connection, id, grpId, &refusal)
                                                     : SetNewSvcGroupParent(connection, id, grpId, &refusal);
        if (result != pcDone)
            return refusal;
    }
    return std::nullopt;
}

// --- the popup menu -------------------------------------------------------------

void NavigationTree::createActions()
{
    // The object name is the key to an action from here on. treeAction, SetCaptions and
    // pmTreePopup find actions by it, so a name changed here must be changed there as well.
    auto action = [this](const char *name) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    m_pmTree = new QMenu(this);
    m_pmTree->setObjectName(QStringLiteral("pmTree"));
    QAction *colExp = action("aTreeColExp");
    connect(colExp, &QAction::triggered, this, &NavigationTree::aTreeColExpExecute);
    m_pmTree->addAction(colExp);
    m_pmTree->setDefaultAction(colExp);
    m_pmTree->addSeparator();

    auto *newMenu = new QMenu(m_pmTree);
    newMenu->setObjectName(QStringLiteral("mnuTreeNew"));
    // The submenu is reached through its menu action, which gets a name like the others, so hiding
    // or captioning aTreeNew acts on the whole submenu.
    QAction *treeNew = newMenu->menuAction();
    treeNew->setObjectName(QStringLiteral("aTreeNew"));
    QAction *webCatLabel = newMenu->addAction(QString());
    webCatLabel->setObjectName(QStringLiteral("miNewWebCatLabel"));
    webCatLabel->setEnabled(false);
    // A widget action puts the line edit straight into the menu, so a catalogue group can be named
    // without a dialog. The action takes ownership of the edit.
    auto *webCatEntry = new QWidgetAction(newMenu);
    webCatEntry->setObjectName(QStringLiteral("miNewWebCat"));
    auto *webCatEdit = new QLineEdit(newMenu);
    webCatEdit->setObjectName(QStringLiteral("edNewWebCat"));
    webCatEntry->setDefaultWidget(webCatEdit);
    connect(webCatEdit, &QLineEdit::returnPressed, this, [this, webCatEdit, newMenu] {
        // When the name is not accepted the menus stay open with the text in place, ready to be
        // corrected. Exceptions are caught here because they must not pass through Qt's signal
        // delivery. After success the handler clears the edit and closes both menus itself.
        try {
            if (!miNewWebCatAcceptText(webCatEdit->text()))
                return;
        } catch (const std::exception &e) {
            showError(QString::fromUtf8(e.what()));
            return;
        }
        webCatEdit->clear();
        m_pmTree->close();
        newMenu->close();
    });
    newMenu->addAction(webCatEntry);
    QAction *webCatSeparator = newMenu->addSeparator();
    webCatSeparator->setObjectName(QStringLiteral("sepNewWebCat"));
    QAction *svcNew = action("aTreeSvcNew");
    connect(svcNew, &QAction::triggered, this, [this] {
        if (const TTreeItemInfo *info = ItemInfo(currentItem()))
            openServiceCard(serviceGroupOf(*info), false);
    });
    newMenu->addAction(svcNew);
    QAction *grpNew = action("aTreeGrpNew");
    // The list of the node's level makes the group, as its own command does;
    // without the services list the service card makes it.
    const auto newGroup = [this] {
        const TTreeItemInfo *info = ItemInfo(currentItem());
        if (!info)
            return;
        // The callback that names the shown frame may be unset, so it is tested before the call.
        // An unset one counts as a list that is not shown.
        const bool listShown = m_currentFrameClass && m_currentFrameClass() == info->ClassName;
        if (isServicesNode(*info) && !listShown && hasServiceCard())
            openServiceCard(serviceGroupOf(*info), true);
        else
            emit newGroupRequested(info->ClassName);
    };
    connect(grpNew, &QAction::triggered, this, newGroup);
    newMenu->addAction(grpNew);
    QAction *dcGroupNew = action("aNewDCGroup");
    // Card groups share the handler of the other groups, since the class name sent with the signal
    // tells which list has to act.
    connect(dcGroupNew, &QAction::triggered, this, newGroup);
    newMenu->addAction(dcGroupNew);
    m_pmTree->addAction(treeNew);

    QAction *rename = action("aTreeRename");
    connect(rename, &QAction::triggered, this, &NavigationTree::aTreeRenameExecute);
    m_pmTree->addAction(rename);
    QAction *refresh = action("aTreeRefresh");
    connect(refresh, &QAction::triggered, this, &NavigationTree::aTreeRefreshExecute);
    m_pmTree->addAction(refresh);
    // The separator is named so that pmTreePopup can hide it together with the command below it;
    // sepClip is treated alike.
    m_pmTree->addSeparator()->setObjectName(QStringLiteral("sepDel"));
    QAction *del = action("aTreeDel");
    connect(del, &QAction::triggered, this, &NavigationTree::aTreeDelExecute);
    m_pmTree->addAction(del);
    m_pmTree->addSeparator();
    QAction *paste = action("aPaste");
    connect(paste, &QAction::triggered, this, &NavigationTree::aPasteExecute);
    m_pmTree->addAction(paste);
    m_pmTree->addSeparator()->setObjectName(QStringLiteral("sepClip"));
    QAction *props = action("aTreeProps");
    connect(props, &QAction::triggered, this, &NavigationTree::aTreePropsExecute);
    m_pmTree->addAction(props);
    // This has to stay last: SetCaptions uses the actions it looks up without a null test, so they
    // must exist by then.
    SetCaptions();
}

QAction *NavigationTree::treeAction(const QString &name) const
{
    // findChild searches the whole subtree, which is how actions owned by the nested menu are
    // found too.
    return findChild<QAction *>(name);
}

QList<QAction *> NavigationTree::treeActions() const
{
    QList<QAction *> actions;
    for (const char *name : {"aTreeColExp", "aTreeNew", "aTreeSvcNew", "aTreeGrpNew", "aNewDCGroup", "aTreeRename",
                             "aTreeRefresh", "aTreeDel", "aPaste", "aTreeProps"}) {
        if (QAction *a = treeAction(QString::fromLatin1(name)))
            actions.append(a);
    }
    return actions;
}

void NavigationTree::SetCaptions()
{
    const QString common = QStringLiteral("Common");
    treeAction(QStringLiteral("aTreeNew"))->setText(GetLangText(common, QStringLiteral("Add")));
    treeAction(QStringLiteral("aTreeRename"))->setText(GetLangText(common, QStringLiteral("Rename")));
    treeAction(QStringLiteral("aTreeRefresh"))->setText(GetLangText(common, QStringLiteral("Refresh")));
    treeAction(QStringLiteral("aTreeDel"))->setText(GetLangText(common, QStringLiteral("Del")));
    treeAction(QStringLiteral("aPaste"))->setText(GetLangText(common, QStringLiteral("Paste")));
    treeAction(QStringLiteral("aTreeProps"))->setText(GetLangText(common, QStringLiteral("Properties")) + QStringLiteral("..."));
    treeAction(QStringLiteral("aTreeSvcNew"))->setText(GetLangText(QStringLiteral("fmServices"), QStringLiteral("Svc"))
                                                       + QStringLiteral("..."));
    treeAction(QStringLiteral("aNewDCGroup"))->setText(GetLangText(QStringLiteral("fmDiscCards"),
                                                                   QStringLiteral("DCGroupD")) + QStringLiteral("..."));
    treeAction(QStringLiteral("miNewWebCatLabel"))->setText(GetLangText(TreeSection, QStringLiteral("miNewWebCat")));
    if (auto *edit = findChild<QLineEdit *>(QStringLiteral("edNewWebCat")))
        edit->setToolTip(GetLangText(TreeSection, QStringLiteral("miNewWebCatHint")));
    // The captions of Expand or Collapse and of the new-group command depend on the current node,
    // so pmTreePopup sets them. Calling it here brings them into a newly chosen language as well.
    pmTreePopup();
}

// Sets what a right click would set. pmTreePopup needs a popup node before it shows Refresh or
// Add, and aPasteExecute makes that node current.
void NavigationTree::setPopupNode(QTreeWidgetItem *node)
{
    m_popupNode = node;
}

void NavigationTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    // The node is stored even in the two pick modes that show no menu. A click on empty space
    // stores null.
    m_popupNode = itemAt(event->position().toPoint());
    if (m_pickMode == 8 || m_pickMode == 41)
        return;
    // The commands work on the current item, so the clicked node has to become current before the
    // menu is worked out. After a click on empty space the former current node stays the subject,
    // but Refresh and Add are hidden.
    if (m_popupNode)
        setCurrentItem(m_popupNode);
    pmTreePopup();
    m_pmTree->popup(event->globalPosition().toPoint());
}

void NavigationTree::pmTreePopup()
{
    QTreeWidgetItem *node = currentItem();
    const TTreeItemInfo empty;
    // An empty record takes the place of a missing one, so the tests below can read its fields
    // freely. `known` still tells the two cases apart where the difference counts.
    const TTreeItemInfo &info = ItemInfo(node) ? *ItemInfo(node) : empty;
    const bool known = ItemInfo(node) != nullptr;
    const QString common = QStringLiteral("Common");
    treeAction(QStringLiteral("aTreeColExp"))
        ->setText(GetLangText(common, node && node->isExpanded() ? QStringLiteral("Collapse") : QStringLiteral("Expand")));
    // The first test is needed because both pointers may be null, and two nulls would otherwise
    // pass as the cards node.
    const bool cardsNode = m_popupNode && m_popupNode == m_cardsNode;
    treeAction(QStringLiteral("aTreeRename"))
        ->setVisible(known && info.ID > 0 && info.ClassName != OptionsClass && info.CanView && mayRename(info));
    treeAction(QStringLiteral("aTreeRefresh"))
        ->setVisible(m_popupNode && known && info.ClassName != OptionsClass && info.CanView);
    const bool deletable = known && isDeletableKind(info.Kind);
    const bool mayDelete = deletable && mayEdit(info, cardsNode, arDelete);
    // Paste is offered for the same kinds as Delete but asks for the right to modify, because it
    // changes the group of existing rows. The two can therefore be visible independently.
    const bool mayPaste = deletable && mayEdit(info, cardsNode, arModify);
    treeAction(QStringLiteral("aTreeDel"))->setVisible(mayDelete);
    findChild<QAction *>(QStringLiteral("sepDel"))->setVisible(mayDelete);
    treeAction(QStringLiteral("aPaste"))->setVisible(mayPaste);
    treeAction(QStringLiteral("aPaste"))->setEnabled(mayPaste);
    findChild<QAction *>(QStringLiteral("sepClip"))->setVisible(mayPaste);
    treeAction(QStringLiteral("aTreeProps"))->setVisible(known && info.CanView);
    const bool newVisible = m_popupNode && known
                            && (info.Kind == nkGoodsGroup || info.Kind == nkServiceGroup || info.Kind == nkCardGroup
                                || cardsNode || info.GType == 400 || info.GType == 101)
                            && mayEdit(info, cardsNode, arInsert);
    treeAction(QStringLiteral("aTreeNew"))->setVisible(newVisible);
    // The card-group command and the general group command exclude each other, so Add does not
    // list two ways to make a group for one node.
    const bool cardGroupNew = newVisible && (cardsNode || info.Kind == nkCardGroup);
    const bool webCatalog = known && (info.Kind == nkWebShop || info.Kind == nkWebCatalogGroup);
    treeAction(QStringLiteral("aNewDCGroup"))->setVisible(cardGroupNew);
    treeAction(QStringLiteral("aTreeSvcNew"))->setVisible(newVisible && isServicesNode(info) && hasServiceCard());
    QAction *groupNew = treeAction(QStringLiteral("aTreeGrpNew"));
    groupNew->setVisible(newVisible && !cardGroupNew && !webCatalog);
    // The general command serves goods and services, so its caption follows the node. Whatever is
    // not on the goods side is worded as a service group.
    groupNew->setText(info.Kind == nkGoodsGroup || info.GType == 101
                          ? GetLangText(TreeSection, QStringLiteral("MatGroupD"))
                          : GetLangText(QStringLiteral("fmServices"), QStringLiteral("SvcGroupD")));
    for (const char *name : {"miNewWebCatLabel", "miNewWebCat", "sepNewWebCat"})
        findChild<QAction *>(QString::fromLatin1(name))->setVisible(webCatalog);
}

void NavigationTree::aTreeColExpExecute()
{
    if (QTreeWidgetItem *node = currentItem())
        node->setExpanded(!node->isExpanded());
}

void NavigationTree::aTreeRefreshExecute()
{
    QTreeWidgetItem *node = currentItem();
    // A node without children has no level to reload, so the command does nothing there.
    if (!node || node->childCount() == 0)
        return;
    try {
        RefreshNode(node);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// --- renaming ---------------------------------------------------------------------

void NavigationTree::aTreeRenameExecute()
{
    QTreeWidgetItem *node = currentItem();
    const TTreeItemInfo *info = ItemInfo(node);
    // The goods group with id -1 and the web shop node keep their captions. This is tested again
    // here although the menu hides some of these cases, because an action can be triggered without
    // the menu.
    if (!info || (info->Kind == nkGoodsGroup && info->ID == -1) || info->Kind == nkWebShop)
        return;
    {
        // Changing the flags of an item makes the tree emit itemChanged. The blocker keeps that
        // from being taken for a finished edit, while the model still repaints the row.
        const QSignalBlocker quiet(this);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    // Must be set before the editor opens, since commitEdit ignores a change to another node.
    m_editingNode = node;
    editItem(node, 0);
}

void NavigationTree::commitEdit(QTreeWidgetItem *node, int column)
{
    if (node != m_editingNode || column != 0)
        return;
    // Cleared before the name is saved, so that changes made to the item from here on are not
    // handled as a second edit. The editable flag goes too, which limits editing to the rename
    // command.
    m_editingNode = nullptr;
    {
        const QSignalBlocker quiet(this);
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    }
    tlMainEdited(node, node->text(0));
}

// The editor has already written the new text into the item when this runs, so the caption is set
// again in either case: to the trimmed name after a successful save, or back to info->Name. Typing
// " Tools " thus saves and shows "Tools".
bool NavigationTree::tlMainEdited(QTreeWidgetItem *node, const QString &text)
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.tlMainEdited");
    TTreeItemInfo *info = ItemInfo(node);
    if (!info)
        return false;
    const QString name = text.trimmed();
    bool saved = false;
    QString refusal;
    try {
        // An empty name is turned down without asking the server. Three outcomes leave this block:
        // saved, refused with words by exception, or simply not saved.
        saved = !name.isEmpty() && saveNodeName(node, *info, name);
    } catch (const std::exception &e) {
        refusal = refusalWords(e);
    }
    {
        const QSignalBlocker quiet(this);
        // The caption is put right before a message opens, so the tree does not show an unsaved
        // name behind it.
        node->setText(0, saved ? name : info->Name);
    }
    if (!refusal.isEmpty()) {
        showError(refusal);
        return false;
    }
    if (!saved) {
        // Kinds that have nothing to save take their caption back quietly.
        if (isServerKind(info->Kind) || isDeletableKind(info->Kind))
            showLangError(TreeSection, QStringLiteral("ErrorValue"));
        return false;
    }
    // The record is updated before the signal, so a receiver reads the new name from the node.
    info->Name = name;
    emit nodeRenamed(node);
    return true;
}

bool NavigationTree::isServerKind(int kind)
{
    return kind == nkFunction || kind == nkGroup;
}

// A provider that refuses throws, so `true` is reached after success alone. `false` covers kinds
// that have nothing to save and catalogue groups that were turned down; tlMainEdited tells these
// apart when it picks a message.
bool NavigationTree::saveNodeName(QTreeWidgetItem *, const TTreeItemInfo &info, const QString &name)
{
    const QString nameParam = QStringLiteral("name");
    switch (info.Kind) {
    case nkFunction:
    case nkGroup:
        // The interface language goes along with the names of functions and groups of the tree.
        // The goods, service and card groups below send just the name.
        ExecuteProvider(connection(), QStringLiteral("pUserTreeView_UpdName"),
                        {{QStringLiteral("id"), info.ID}, {nameParam, name},
                         {QStringLiteral("shortname"), interfaceLanguage()}});
        return true;
    case nkGoodsGroup:
        ExecuteProvider(connection(), QStringLiteral("pMatGroup_UpdName"), {{QStringLiteral("grpid"), info.ID}, {nameParam, name}});
        return true;
    case nkServiceGroup:
        ExecuteProvider(connection(), QStringLiteral("pSvcGroup_UpdName"), {{QStringLiteral("svcid"), info.ID}, {nameParam, name}});
        return true;
    case nkCardGroup:
        ExecuteProvider(connection(), QStringLiteral("pDCG_UpdName"), {{QStringLiteral("grpid"), info.ID}, {nameParam, name}});
        return true;
    case nkWebCatalogGroup: {
        TkxTreeNode *catalogNode = info.WebNode;
        // Two groups under one parent may not share a name, whatever the case of the letters. The
        // node itself is left out of the comparison, so "tools" can become "Tools".
        if (!catalogNode || hasChildNamed(catalogNode->Parent(), name, catalogNode))
            return false;
        catalogNode->setName(name);
        return catalogNode->Save(false);
    }
    default:
        return false;
    }
}

// --- deleting ---------------------------------------------------------------------

void NavigationTree::aTreeDelExecute()
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.aTreeDelExecute");
    QTreeWidgetItem *node = currentItem();
    const TTreeItemInfo *found = ItemInfo(node);
    if (!found || !isDeletableKind(found->Kind))
        return;
    // A copy, because RemoveNode destroys the node while its kind and id are still needed for the
    // signals that follow.
    const TTreeItemInfo info = *found;
    // A first child with an empty caption does not count as a subgroup. This looks at the tree
    // alone; for service and card groups deleteGroup also asks the server, which knows of children
    // the tree does not hold.
    if (node->childCount() > 0 && !node->child(0)->text(0).isEmpty()) {
        showLangError(TreeSection, QStringLiteral("DelDependentGroups"));
        return;
    }
    try {
        if (!deleteGroup(info))
            return;
        // The node goes after the delete has succeeded. An exception from the server skips this
        // line and leaves the node in the tree.
        RemoveNode(node);
        if (info.Kind == nkGoodsGroup || info.Kind == nkServiceGroup)
            emit stockTreesChanged();
        emit nodeDeleted(info.Kind, info.ID);
    } catch (const std::exception &e) {
        showError(GetLangText(TreeSection, QStringLiteral("ErrDelGrp")) + QStringLiteral("\n\r")
                  + QString::fromUtf8(e.what()));
    }
}

// False when the user or a check stopped the delete before the server was asked.
bool NavigationTree::deleteGroup(const TTreeItemInfo &info)
{
    switch (info.Kind) {
    case nkWebCatalogGroup:
        // This is the one kind that asks for confirmation in this function. The question comes
        // before Delete, since Delete already changes the catalogue node.
        if (ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirm")), mdkConfirmation,
                           mdbYes | mdbNo) != mrYes || !info.WebNode)
            return false;
        info.WebNode->Delete();
        // Save reports failure by its result, not by an exception. Throwing here brings it to the
        // same handler in aTreeDelExecute that shows the server's refusals.
        if (!info.WebNode->Save(true))
            throw std::runtime_error(info.WebNode->ErrorText().toStdString());
        return true;
    case nkServiceGroup:
    case nkCardGroup: {
        const bool services = info.Kind == nkServiceGroup;
        const QString key = services ? QStringLiteral("svcid") : QStringLiteral("grpid");
        const auto count = OpenProvider(connection(),
                                        services ? QStringLiteral("pSvcGroup_ChildCount") : QStringLiteral("pDCG_ChildCount"),
                                        {{key, info.ID}});
        // The first field of the answer is the number of children. A group that has some is kept,
        // and the user is told why.
        if (count->field(0)->asInteger() > 0) {
            showLangError(QStringLiteral("fmServices"), QStringLiteral("GrpHaveChildren"));
            return false;
        }
        ExecuteProvider(connection(), services ? QStringLiteral("pSvcGroup_Del") : QStringLiteral("pDCG_Del"),
                        {{key, info.ID}});
        return true;
    }
    // Goods groups end up here, as aTreeDelExecute lets no kind through that has neither a case
    // above nor this meaning.
    default:
        ExecuteProvider(connection(), QStringLiteral("pMatGroup_Del"), {{QStringLiteral("grpid"), info.ID}});
        return true;
    }
}

void NavigationTree::RemoveNode(QTreeWidgetItem *node)
{
    {
        // Deleting items can move the current item several times. The lock spans the whole
        // removal, and reselect then deals once with the node that ended up current. The children
        // and the node are dropped from the tree's own records before the item is destroyed,
        // because those records refer to it.
        setChangeLock(true);
        removeChildren(node);
        forgetNode(node);
        delete node;
        setChangeLock(false);
    }
    reselect(currentItem());
}

// --- properties -------------------------------------------------------------------

void NavigationTree::setOnDate(const QDateTime &onDate)
{
    // The date given to the dialogs opened from the tree. While it is not valid, they get the
    // current time at the moment of opening.
    m_onDate = onDate;
}

void NavigationTree::aTreePropsExecute()
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.aTreePropsExecute");
    const TTreeItemInfo *info = ItemInfo(currentItem());
    if (!info || (info->Kind != nkGoodsGroup && info->Kind != nkCardGroup))
        return;
    const FormInfo *list = Forms().find(info->ClassName);
    // The dialog is found in steps: the node's class gives the list, the list's frame gives the
    // name of the group dialog, and that must be registered too. If a step fails, the command ends
    // without a message.
    if (!list || !list->frame || !Forms().find(list->frame->groupDialog))
        return;
    DialogRequest request;
    request.dialogClass = dialogClassOf(list->frame->groupDialog);
    request.action = faProperties;
    request.id = info->ID;
    // The dialog's opener is the list, named as the section of its texts.
    request.parentName = list->captionSection;
    request.onDate = m_onDate.isValid() ? m_onDate : QDateTime::currentDateTime();
    request.connection = &connection();
    // Copied because the save callback can run after this function has returned, when the local
    // pointer to the record is gone.
    const int kind = info->Kind;
    // The card dialog edits a card unless it is told it edits a group.
    if (kind == nkCardGroup)
        request.beforeLoad = [](TBaseDlg &dialog) { FormInterface<IGroupModeDialog>(dialog).setGroupMode(true); };
    request.onSaved = [this, kind](int id, int) { GroupSaved(kind, id); };
    OpenEditDialog(request);
}

// The service card makes a new service, or a new service group, in `groupId`
// (0: at the top); a new group shows under its parent's node at once.
void NavigationTree::openServiceCard(int groupId, bool asGroup)
{
    // No id is set, in contrast to aTreePropsExecute; the request carries just the group in which
    // the new entry is placed.
    DialogRequest request;
    request.dialogClass = dialogClassOf(ServiceCardClass);
    request.grpId = groupId;
    request.parentName = QStringLiteral("fmServices");
    request.onDate = m_onDate.isValid() ? m_onDate : QDateTime::currentDateTime();
    request.connection = &connection();
    if (asGroup) {
        request.beforeLoad = [](TBaseDlg &dialog) {
            // Entry 1 of the type box makes the card create a group. The box is then disabled, so
            // the user cannot turn the new group back into a service and the refresh below fits
            // what was saved.
            auto *type = dialog.findChild<QComboBox *>(QStringLiteral("cbType"));
            type->setCurrentIndex(1);
            type->setEnabled(false);
        };
        // The parent is taken when the dialog opens, so the refresh goes to the node the command
        // was given on, even if another one is current by the time of saving.
        QTreeWidgetItem *parent = currentItem();
        request.onSaved = [this, parent](int, int) {
            RefreshNode(parent);
            emit stockTreesChanged();
        };
    }
    OpenEditDialog(request);
}

void NavigationTree::GroupSaved(int kind, int groupId)
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.GroupSaved");
    QTreeWidgetItem *node = currentItem();
    TTreeItemInfo *info = ItemInfo(node);
    if (!info)
        return;
    // The name is read back from the server, so the caption shows what was stored. The provider
    // follows the kind, as card groups and goods groups are read by different ones. An empty
    // answer leaves the caption alone.
    const auto group = OpenProvider(connection(), kind == nkCardGroup ? QStringLiteral("pDCG_Get") : QStringLiteral("pMatGroup_Get"),
                                    {{QStringLiteral("grpid"), groupId}});
    if (group->isEmpty())
        return;
    info->Name = group->fieldByName(u"name")->asString();
    // Setting the text makes the tree emit itemChanged, which must not be taken for a rename by
    // the user.
    const QSignalBlocker quiet(this);
    node->setText(0, info->Name);
}

// --- moving -------------------------------------------------------------------------

void NavigationTree::moveNodeUnder(QTreeWidgetItem *node, QTreeWidgetItem *target)
{
    setChangeLock(true);
    if (!target->isExpanded())
        target->setExpanded(true);
    QTreeWidgetItem *parent = node->parent();
    if (parent)
        parent->takeChild(parent->indexOfChild(node));
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    target->addChild(node);
    setCurrentItem(node);
    setChangeLock(false);
    emit nodeMoved(node, target);
}

void NavigationTree::ItemMoved(int groupId)
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.ItemMoved");
    QTreeWidgetItem *selected = currentItem();
    const TTreeItemInfo *info = ItemInfo(selected);
    if (!info)
        return;
    // The first goods group with this id decides: the search ends there whether or not the server
    // accepts the change. A refusal leaves the selected node where it was, and an unknown id
    // changes nothing.
    for (QTreeWidgetItem *node : NodesInIndexOrder()) {
        const TTreeItemInfo *group = ItemInfo(node);
        if (!group || group->Kind != nkGoodsGroup || group->ID != groupId)
            continue;
        BuildPendingLevel(node);
        if (SetNewMatGroupParent(connection(), info->ID, groupId) == pcDone)
            moveNodeUnder(selected, node);
        return;
    }
}

bool NavigationTree::CanDropNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target) const
{
    const TTreeItemInfo *d = ItemInfo(dragged);
    const TTreeItemInfo *t = ItemInfo(target);
    if (!d || !t || d->Kind == nkWebShop || target == dragged)
        return false;
    // Catalogue groups move within the web catalogue alone, and the test after this one keeps
    // other groups out of it. The rules below can therefore leave the catalogue aside.
    if (d->Kind == nkWebCatalogGroup)
        return t->Kind == nkWebShop || t->Kind == nkWebCatalogGroup;
    if (t->Kind == nkWebShop || t->Kind == nkWebCatalogGroup)
        return false;
    struct GroupRule
    {
        int kind;
        TreeLevel level;
    };
    for (const GroupRule &rule : {GroupRule{nkGoodsGroup, TreeLevel::GoodsGroups},
                                  GroupRule{nkServiceGroup, TreeLevel::ServiceGroups},
                                  GroupRule{nkCardGroup, TreeLevel::CardGroups}}) {
        if (d->Kind != rule.kind)
            continue;
        // The present parent is no target, as the drop would change nothing.
        if ((rule.kind == nkGoodsGroup && d->ID == -1) || target == dragged->parent())
            return false;
        // Two sorts of target fit: a group of the same kind with a positive id, or a node whose
        // class lists that level, which puts the group at the top. A service group can thus go
        // onto service group 5 or onto the services node, but not onto a goods group.
        return (t->Kind == rule.kind && t->ID > 0) || (t->ID != -1 && Forms().treeLevelOf(t->ClassName) == rule.level);
    }
    return false;
}

bool NavigationTree::CanDropRecord(const GoodsDragRecord &record, QTreeWidgetItem *target) const
{
    const TTreeItemInfo *t = ItemInfo(target);
    if (!t)
        return false;
    // Goods can go into a catalogue group or a goods group, but the ids -1 and 0 are no groups
    // that could receive them.
    if (record.isGoods())
        return t->Kind == nkWebCatalogGroup || (t->Kind == nkGoodsGroup && t->ID != -1 && t->ID != 0);
    const int groupKind = record.FrameKind == fkServices        ? nkServiceGroup
                          : record.FrameKind == fkDiscountCards ? nkCardGroup
                                                                : 0;
    // A kind of 0 means the record comes from a list whose rows the tree does not take. Dropping
    // onto the group the rows came from is turned down, and so is a record that is itself a group.
    return groupKind != 0 && t->Kind == groupKind && t->ID != record.SourceGroupID && t->ID != -1 && !record.IsGroup;
}

int NavigationTree::moveGroup(const TTreeItemInfo &dragged, QTreeWidgetItem *target)
{
    const TTreeItemInfo &t = *ItemInfo(target);
    switch (Forms().treeLevelOf(t.ClassName)) {
    case TreeLevel::GoodsGroups:
        // Catalogue nodes are handled under the goods level but are moved through their own node
        // objects. The conditions run in order, so nothing is saved unless the new parent was
        // accepted.
        if (t.Kind == nkWebShop || t.Kind == nkWebCatalogGroup) {
            const bool moved = dragged.WebNode && t.WebNode && dragged.WebNode->setParentNode(t.WebNode)
                               && dragged.WebNode->Save(false);
            return moved ? pcDone : pcFailed;
        }
        // When the target is not a goods group, the dragged group becomes its own parent, which
        // places it at the top: group 12 dropped on the goods node is sent with pid 12. Cards and
        // services below follow the same rule.
        return SetNewMatGroupParent(connection(), dragged.ID, t.Kind == nkGoodsGroup ? t.ID : dragged.ID);
    case TreeLevel::CardGroups:
        return SetNewDCGParent(connection(), dragged.ID, t.Kind == nkCardGroup ? t.ID : dragged.ID);
    case TreeLevel::ServiceGroups:
        return SetNewSvcGroupParent(connection(), dragged.ID, t.Kind == nkServiceGroup ? t.ID : dragged.ID);
    default:
        return pcFailed;
    }
}

void NavigationTree::DropNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.DropNode");
    // Tested again here although the drop event has done so, because the method can be called
    // directly and moveGroup relies on both nodes having a record.
    if (!CanDropNode(dragged, target))
        return;
    if (!confirmed(TreeSection, QStringLiteral("OkToMoveMat"), bracketed(dragged->text(0)), bracketed(target->text(0))))
        return;
    // The target's level is built before the server changes anything. Built afterwards, it could
    // already contain the moved group, and moveNodeUnder would add it a second time.
    BuildPendingLevel(target);
    if (moveGroup(*ItemInfo(dragged), target) != pcDone) {
        showLangError(TreeSection, QStringLiteral("UpdParentError"));
        return;
    }
    moveNodeUnder(dragged, target);
}

int NavigationTree::moveRow(const GoodsDragRecord &record, int rowId, QTreeWidgetItem *target)
{
    const TTreeItemInfo &t = *ItemInfo(target);
    if (record.isGoods()) {
        if (t.Kind == nkWebCatalogGroup) {
            if (!t.WebNode)
                return pcFailed;
            // This just marks the row as belonging to the catalogue group. DropRecord writes the
            // marks with one SaveData call after the loop, so the result here says nothing about
            // saving.
            t.WebNode->FindData(rowId, -1, true)->setBool(true);
            return pcDone;
        }
        return SetNewMatParent(connection(), rowId, t.Kind == nkGoodsGroup ? t.ID : 0);
    }
    if (record.FrameKind == fkServices)
        return SetNewSvcGroupParent(connection(), rowId, t.Kind == nkServiceGroup ? t.ID : 0);
    // Cards remain for this line, since CanDropRecord lets no other kind of row through. A parent
    // of 0 means no group.
    return SetNewDCParent(connection(), rowId, t.Kind == nkCardGroup ? t.ID : 0);
}

void NavigationTree::DropRecord(const GoodsDragRecord &record, QTreeWidgetItem *target)
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.DropRecord");
    if (!CanDropRecord(record, target))
        return;
    const TTreeItemInfo &t = *ItemInfo(target);
    // Goods dropped on a catalogue group are added to it and keep their goods group. That is why
    // no question is asked and the progress text speaks of copying.
    const bool catalogTarget = record.isGoods() && t.Kind == nkWebCatalogGroup;
    const QString source = bracketed(record.Caption);
    const QString targetText = bracketed(target->text(0));
    if (record.isGoods() && !catalogTarget && !confirmed(TreeSection, QStringLiteral("OkToMoveMatEx"), source, targetText))
        return;
    if (record.FrameKind == fkServices && !record.isGoods()
        && !confirmed(QStringLiteral("fmServices"), QStringLiteral("OkToMoveSvc"), source, targetText))
        return;
    if (record.FrameKind == fkDiscountCards && !record.isGoods()
        && !confirmed(QStringLiteral("fmDiscCards"), QStringLiteral("OkToMoveGrp"), source, targetText))
        return;
    BuildPendingLevel(target);
    // Every row is tried; any refused row is reported, not only the last one.
    bool anyFailed = false;
    {
        // The inner block ends the progress display before an error message can open.
        ProgressScope progress(GetLangText(QStringLiteral("Common"), catalogTarget ? QStringLiteral("Copying")
                                                                                   : QStringLiteral("Moving")),
                               int(record.Rows.size()));
        for (const GoodsDragRecord::Row &row : record.Rows) {
            progress.step(row.caption);
            // moveRow stands on the left of the "or" on purpose. With anyFailed first, the
            // evaluation would stop after one refusal and the remaining rows would not be tried.
            anyFailed = moveRow(record, row.id, target) != pcDone || anyFailed;
        }
        if (catalogTarget && !t.WebNode->SaveData(-1, false))
            anyFailed = true;
    }
    // Rows that were accepted stay moved even when others were refused. In that case the selection
    // does not change and rowsMoved is not sent.
    if (anyFailed) {
        showLangError(TreeSection, QStringLiteral("UpdGrpError"));
        return;
    }
    setCurrentItem(target);
    // The id is passed on for a single row only; 0 tells the receiver that there were several.
    emit rowsMoved(target, record.Rows.size() == 1 ? record.ID : 0);
}

// --- pasting ------------------------------------------------------------------------

void NavigationTree::aPasteExecute()
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.aPasteExecute");
    // The lock covers the change of the current node and the moves. It is released before a
    // message opens, and reselect then handles the selection once, after all rows are in their
    // group.
    setChangeLock(true);
    if (m_popupNode)
        setCurrentItem(m_popupNode);
    QTreeWidgetItem *node = currentItem();
    const TTreeItemInfo *info = ItemInfo(node);
    const int kind = info ? info->Kind : 0;
    // Kinds other than goods and service groups have no prefix, so they end with the clipboard
    // error and the clipboard is not read for them. The separate prefixes also keep copied
    // services from being pasted as goods with the same ids.
    const QString prefix = kind == nkGoodsGroup     ? GoodsClipboardPrefix
                           : kind == nkServiceGroup ? ServicesClipboardPrefix
                                                    : QString();
    const std::optional<QList<int>> ids =
        prefix.isEmpty() ? std::nullopt : ParseClipboardIds(QApplication::clipboard()->text(), prefix);
    if (!ids) {
        setChangeLock(false);
        showLangError(QStringLiteral("Common"), QStringLiteral("ClipboardError"));
        return;
    }
    const PastedRows rows = kind == nkGoodsGroup ? PastedRows::Goods : PastedRows::Services;
    // `info` cannot be null here: ids are parsed for two kinds of node alone, and both come from
    // an existing record.
    const std::optional<QString> refusal = MoveRowsIntoGroup(connection(), rows, info->ID, *ids);
    setChangeLock(false);
    if (refusal) {
        // A group pasted under itself has no words from the server.
        showError(refusal->isEmpty() ? GetLangText(TreeSection, QStringLiteral("UpdParentError")) : *refusal);
        return;
    }
    reselect(currentItem());
}


// --- new web-catalogue groups ---------------------------------------------------------

bool NavigationTree::miNewWebCatAcceptText(const QString &text)
{
    TDEBUG_SCOPE(editingTrace, EditingUnit, "TfrmCCMain.miNewWebCatAcceptText");
    QTreeWidgetItem *node = currentItem();
    const TTreeItemInfo *info = ItemInfo(node);
    const QString name = text.trimmed();
    if (!info || name.isEmpty() || (info->Kind != nkWebShop && info->Kind != nkWebCatalogGroup))
        return false;
    BuildPendingLevel(node);
    // The record is asked for again after the level was built, instead of relying on the pointer
    // fetched before it.
    TkxTreeNode *catalog = ItemInfo(node)->WebNode;
    if (!catalog || hasChildNamed(catalog, name))
        return false;
    // The group is created under the catalogue node and saved first; the tree item follows after
    // success. A `false` from here keeps the menu open with the typed name.
    TkxTreeNode *group = catalog->AddChild(name, 0);
    if (!group->Save(false))
        return false;
    TTreeItemInfo record;
    // Read after Save, when the new group has been stored.
    record.ID = group->ID();
    record.Name = name;
    record.FunID = 6;
    record.Kind = nkWebCatalogGroup;
    // Class and GType come from the parent, so rights and drop targets are worked out for the new
    // node as for its parent.
    record.ClassName = ItemInfo(node)->ClassName;
    record.ImageIndex = 45;
    record.GType = ItemInfo(node)->GType;
    // This link is what later renames, deletes and drops work through; without it they would turn
    // the node down.
    record.WebNode = group;
    AddNode(node, name, record, false);
    return true;
}

// --- drag and drop ---------------------------------------------------------------------

void NavigationTree::startDrag(Qt::DropActions)
{
    const TTreeItemInfo *info = ItemInfo(currentItem());
    if (!info)
        return;
    auto *data = new QMimeData;
    // The format is what marks the drag as a tree node. The id is not read on the drop side, which
    // takes the current item as the dragged one. The drag object owns the data, and exec returns
    // when the drag has ended.
    data->setData(TreeNodeMimeType, QByteArray::number(info->ID));
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

bool NavigationTree::acceptsDrop(const QDropEvent *event) const
{
    try {
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        // The source is tested besides the format, because another tree may offer the same format,
        // and its node is not the current item of this one.
        if (event->source() == this && event->mimeData()->hasFormat(TreeNodeMimeType))
            return CanDropNode(currentItem(), target);
        const std::optional<GoodsDragRecord> record = GoodsDragRecord::fromMimeData(event->mimeData());
        return record && CanDropRecord(*record, target);
    } catch (const std::exception &) {
        // This runs on every mouse move of a drag, so data that cannot be read counts as not
        // acceptable and opens no message.
        return false;
    }
}

void NavigationTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the format is judged on entry. The target changes as the mouse moves, and Qt sends move
    // events just to a widget that accepted the entry, so refusing here would rule out all later
    // targets.
    const bool ours = event->mimeData()->hasFormat(TreeNodeMimeType)
                      || event->mimeData()->hasFormat(GoodsDragRecord::mimeType());
    if (ours)
        event->acceptProposedAction();
    else
        event->ignore();
}

void NavigationTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NavigationTree::dropEvent(QDropEvent *event)
{
    // The last move event may have judged another position, so the drop is tested again at its
    // own.
    if (!acceptsDrop(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    try {
        // acceptsDrop has already settled that a drag from this tree carries a node, so the source
        // is enough to choose the path. Exceptions are shown here because they must not leave a Qt
        // event handler.
        if (event->source() == this)
            DropNode(currentItem(), target);
        else if (const std::optional<GoodsDragRecord> record = GoodsDragRecord::fromMimeData(event->mimeData()))
            DropRecord(*record, target);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}
