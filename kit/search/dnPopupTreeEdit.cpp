/*
 * Completes and steps through names in a line edit by moving the current index of a tree view,
 * which sits in a popup but is used even while that popup is hidden. Typing searches the tree
 * through LocateNode, arrow keys walk a flattened node list, and Enter or a double click in the
 * popup confirms; these paths end in takeNode, which sets text and key together. A new list
 * source, key field or parent field replaces the model, while the display field only picks the
 * shown column.
 */
#include "kit/search/dnPopupTreeEdit.h"

#include "kit/model/ParentLinkTreeModel.h"
#include "platform/data/TDataSource.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int PopupHeight = 220;

bool isPlainArrow(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
           && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

TdnPopupTreeEdit::TdnPopupTreeEdit(QWidget *parent)
    : QLineEdit(parent), m_popup(new QFrame(this, Qt::Popup)), m_tree(new QTreeView(m_popup))
{
    m_popup->setObjectName(QStringLiteral("popup"));
    m_popup->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_tree);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setFont(font());
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeView::doubleClicked, this, [this] {
        takeFocusedNode();
        hidePopup();
    });

    QAction *dropDown = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("aDropDown"));
    connect(dropDown, &QAction::triggered, this, &TdnPopupTreeEdit::showPopup);
}

TdnPopupTreeEdit::~TdnPopupTreeEdit() = default;

QWidget *TdnPopupTreeEdit::popup() const
{
    return m_popup;
}

TDataSet *TdnPopupTreeEdit::listDataSet() const
{
    return m_listSource ? m_listSource->dataSet() : nullptr;
}

void TdnPopupTreeEdit::setListSource(TDataSource *source)
{
    if (source == m_listSource)
        return;
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = source;
    if (source) {
        connect(source, &TDataSource::dataChanged, this, [this] {
            // The signal alone doesn't call for a new model, only a source that now points at
            // another dataset does. Rebuilding each time would throw away the expanded branches
            // and the current node.
            if (!m_model || m_model->dataSet() != listDataSet())
                rebuildModel();
        });
    }
    rebuildModel();
}

void TdnPopupTreeEdit::setKeyField(const QString &name)
{
    m_keyField = name;
    rebuildModel();
}

void TdnPopupTreeEdit::setParentField(const QString &name)
{
    m_parentField = name;
    rebuildModel();
}

void TdnPopupTreeEdit::setDisplayField(const QString &name)
{
    m_displayField = name;
    showOnlyDisplayColumn();
}

// The view gets the new model before the old one is deleted, so it is never left with a dead one.
// The swap drops the current node, but text and m_keyValue stay.
void TdnPopupTreeEdit::rebuildModel()
{
    ParentLinkTreeModel *old = m_model;
    m_model = new ParentLinkTreeModel(listDataSet(), m_keyField, m_parentField, this);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TdnPopupTreeEdit::showOnlyDisplayColumn);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &TdnPopupTreeEdit::showOnlyDisplayColumn);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &TdnPopupTreeEdit::showOnlyDisplayColumn);
    m_tree->setModel(m_model);
    delete old;
    showOnlyDisplayColumn();
}

// Counts visible fields only, to match the numbering of the model's columns. With the fields id
// (invisible), name and code, "code" gives 1, not 2. An unknown or invisible field, or a closed
// dataset, gives -1.
int TdnPopupTreeEdit::columnOfField(const QString &name) const
{
    const TDataSet *dataSet = listDataSet();
    if (!dataSet || !dataSet->isActive())
        return -1;
    int column = 0;
    for (const TField *field : dataSet->fields()) {
        if (!field->visible())
            continue;
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return column;
        ++column;
    }
    return -1;
}

void TdnPopupTreeEdit::showOnlyDisplayColumn()
{
    if (!m_model)
        return;
    const int shown = columnOfField(m_displayField);
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_tree->setColumnHidden(column, column != shown);
    if (shown < 0)
        return;
    m_tree->header()->moveSection(m_tree->header()->visualIndex(shown), 0);
    m_tree->setTreePosition(shown);
}

QModelIndex TdnPopupTreeEdit::shownIndex(const QModelIndex &node) const
{
    return node.siblingAtColumn(qMax(0, columnOfField(m_displayField)));
}

QVariant TdnPopupTreeEdit::nodeValue(const QModelIndex &node, NodeColumn column) const
{
    const TDataSet *dataSet = listDataSet();
    const TField *field = dataSet ? dataSet->findField(column == KeyColumn ? m_keyField : m_displayField) : nullptr;
    const int row = m_model->dataSetRow(node);
    if (!field || row < 0)
        return {};
    // The field reads from the row that the reader selects, so the value has to be taken while the
    // reader is in scope.
    const TDataSet::RowReader reader(*dataSet, row);
    return column == KeyColumn ? field->value() : QVariant(field->displayText());
}

bool TdnPopupTreeEdit::nodeMatches(const QModelIndex &node, const QVariant &value, NodeColumn column,
                                   bool partial) const
{
    const QVariant own = nodeValue(node, column);
    if (partial)
        return own.toString().toLower().startsWith(value.toString().toLower());
    // A null field never matches; without the check it would equal an empty value, as both turn
    // into an empty string. Comparing as strings lets the int 7 match a key field of another
    // integer type.
    return !own.isNull() && own.toString() == value.toString();
}

bool TdnPopupTreeEdit::LocateNode(const QVariant &value, NodeColumn column, bool partial)
{
    return m_model && locateAmong(QModelIndex(), value, column, partial);
}

// Tests a node before its children and returns at the first hit, leaving the ancestors expanded.
// With the roots A (children A1 and A2) and B, a search for B visits A, A1, A2, B: A is expanded
// on the way and, by default, collapsed again before B is tried.
bool TdnPopupTreeEdit::locateAmong(const QModelIndex &parent, const QVariant &value, NodeColumn column,
                                   bool partial)
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex node = m_model->index(row, 0, parent);
        if (nodeMatches(node, value, column, partial)) {
            m_tree->setCurrentIndex(shownIndex(node));
            return true;
        }
        if (m_model->rowCount(node) == 0)
            continue;
        m_tree->expand(node);
        if (locateAmong(node, value, column, partial))
            return true;
        if (!m_showExpandedTree)
            m_tree->collapse(node);
    }
    return false;
}

void TdnPopupTreeEdit::SetKeyValue(int id)
{
    const bool found = LocateNode(id, KeyColumn, false);
    if (found || id == 0)
        m_keyValue = id;
    if (found)
        setText(nodeValue(m_tree->currentIndex(), DisplayColumn).toString());
}

// Depth first, parent before children, with collapsed branches included, because the walk asks the
// model and not the view. The indexes are in column 0.
void TdnPopupTreeEdit::appendNodes(const QModelIndex &parent, QModelIndexList &nodes) const
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex node = m_model->index(row, 0, parent);
        nodes.append(node);
        appendNodes(node, nodes);
    }
}

QModelIndexList TdnPopupTreeEdit::nodesInOrder() const
{
    QModelIndexList nodes;
    if (m_model)
        appendNodes(QModelIndex(), nodes);
    return nodes;
}

void TdnPopupTreeEdit::expandPathTo(const QModelIndex &node)
{
    for (QModelIndex up = node.parent(); up.isValid(); up = up.parent())
        m_tree->expand(up);
}

void TdnPopupTreeEdit::focusNode(const QModelIndex &node)
{
    expandPathTo(node);
    m_tree->setCurrentIndex(shownIndex(node));
    m_tree->scrollTo(shownIndex(node));
}

// An invalid node changes nothing, so confirming without a current node keeps text and key. A key
// that can't be read as a number becomes 0, the value for no node.
void TdnPopupTreeEdit::takeNode(const QModelIndex &node)
{
    if (!node.isValid())
        return;
    m_keyValue = nodeValue(node, KeyColumn).toInt();
    setText(nodeValue(node, DisplayColumn).toString());
}

void TdnPopupTreeEdit::takeFocusedNode()
{
    takeNode(m_tree->currentIndex());
}

void TdnPopupTreeEdit::showPopup()
{
    if (m_showExpandedTree)
        m_tree->expandAll();
    m_popup->resize(width() - 2, PopupHeight);
    m_popup->move(mapToGlobal(QPoint(1, height())));
    m_popup->show();
    m_tree->setFocus();
}

void TdnPopupTreeEdit::hidePopup()
{
    m_popup->hide();
}

bool TdnPopupTreeEdit::deletionAllowed() const
{
    return m_allowEmpty && !text().isEmpty() && selectedText() == text();
}

void TdnPopupTreeEdit::typeAhead(const QString &character)
{
    const QString prefix = text().left(cursorPosition()) + character;
    if (!LocateNode(prefix, DisplayColumn, true))
        return;
    takeFocusedNode();
    // The negative length selects backwards from the end, which leaves the cursor right after the
    // typed part. Typing "b" that finds "Bolts" calls setSelection(5, -4): "olts" is selected, the
    // cursor stands at 1, and a following "o" searches for "Bo".
    setSelection(text().size(), int(prefix.size() - text().size()));
}

void TdnPopupTreeEdit::stepThroughNodes(bool forward)
{
    const QModelIndexList nodes = nodesInOrder();
    if (nodes.isEmpty())
        return;
    const QModelIndex focused = m_tree->currentIndex();
    if (text().isEmpty()) {
        takeNode(focused);
        selectAll();
        return;
    }
    // The list holds column 0 indexes while the current one is in the display column, so it is
    // shifted before the search. No current node gives -1: Down then goes to the first node and Up
    // does nothing.
    const qsizetype at = nodes.indexOf(focused.siblingAtColumn(0));
    if (forward && at + 1 < nodes.size()) {
        if (focused.isValid())
            m_tree->expand(focused);
        focusNode(nodes.at(at + 1));
    } else if (!forward && at > 0) {
        focusNode(nodes.at(at - 1));
    } else {
        return;
    }
    takeFocusedNode();
    selectAll();
}

void TdnPopupTreeEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (deletionAllowed()) {
            clear();
            m_keyValue = 0;
        }
        // Both keys end here even when nothing was cleared; the base class would delete part of
        // the text and leave m_keyValue behind.
        return;
    }
    // Only the bare Space opens the popup; with Shift it reaches typeAhead, so a space inside a
    // name can still be typed.
    if (key == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        showPopup();
        return;
    }
    // The step happens on release, in keyReleaseEvent; the press is swallowed so that the base
    // class doesn't act on it.
    if (isPlainArrow(event))
        return;
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).unicode() >= 30 && typed.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeAhead(typed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TdnPopupTreeEdit::keyReleaseEvent(QKeyEvent *event)
{
    // Releases made by auto-repeat are left out, so holding an arrow moves one node, when the key
    // is let go.
    if (isPlainArrow(event) && !event->isAutoRepeat()) {
        stepThroughNodes(event->key() == Qt::Key_Down);
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

bool TdnPopupTreeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeFocusedNode();
            hidePopup();
            return true;
        }
        if (key == Qt::Key_Escape) {
            hidePopup();
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

TdnPopupTreeEdit *NewGroupTreeEdit(QWidget *parent, const QString &objectName, const QString &keyField,
                                   TDataSource *groups)
{
    auto *tree = new TdnPopupTreeEdit(parent);
    tree->setObjectName(objectName);
    tree->setKeyField(keyField);
    tree->setParentField(QStringLiteral("pid"));
    tree->setDisplayField(QStringLiteral("name"));
    // The source comes last so that the model over the real dataset is built once, with both
    // fields known; the key and parent setters above build models without a dataset.
    tree->setListSource(groups);
    return tree;
}
