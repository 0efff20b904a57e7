/*
 * Ties together three views of one table in memory: a grid on the list page, a page of editors for
 * the current row, and a tree entry per row below the card's list entry. A row and its entry are
 * matched by key, which the entry keeps as its tag. Choosing an entry moves the table to its row
 * and shows it; edits go through writeFields, which marks the unit and the card as changed.
 * Subclasses supply the fields, the editors and what adding or deleting a row means. updateActions
 * has to run after rows or focus change, as it derives the actions' state from both.
 */
#include "partners/card/pages/KAgentRowsUnit.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "kit/forms/InputValues.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QWidget *pageOf(const QTreeWidgetItem *item)
{
    // An item without a stored page yields 0 and so a null pointer, the same as no item at all.
    return item ? reinterpret_cast<QWidget *>(item->data(0, KAgentCardHost::PageRole).value<quintptr>()) : nullptr;
}

void setPageOf(QTreeWidgetItem *item, QWidget *page)
{
    item->setData(0, KAgentCardHost::PageRole, QVariant::fromValue(reinterpret_cast<quintptr>(page)));
}

QAction *gridAction(QWidget *grid, const QKeySequence &key)
{
    auto *action = new QAction(grid);
    action->setShortcut(key);
    // The keys act only while the grid itself has the focus, so Insert and Ctrl+Delete keep their
    // usual meaning in the editors.
    action->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(action);
    return action;
}

// Ctrl+Up (back) and Ctrl+Down (forward) on a control that move through the
// card's tree in place of the dialog's move to the neighbouring control.
class TreeKeys : public QObject
{
public:
    TreeKeys(KAgentCardHost &card, bool back, bool forward, QObject *parent)
        : QObject(parent), m_card(card), m_back(back), m_forward(forward)
    {
    }

protected:
    // Ctrl has to be the sole modifier. On the entry editor, which is set up for back only,
    // Ctrl+Up moves through the tree, while Ctrl+Down returns false and goes on as usual;
    // returning true ends the event here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool forward = key->key() == Qt::Key_Down;
        if (key->modifiers() != Qt::ControlModifier || (key->key() != Qt::Key_Up && !forward)
            || !(forward ? m_forward : m_back))
            return false;
        m_card.FocusNextEntry(forward);
        return true;
    }

private:
    KAgentCardHost &m_card;
    bool m_back;
    bool m_forward;
};

} // namespace

QString framedCaption(const QString &text)
{
    return u' ' + text + u' ';
}

KAgentRowsUnit::KAgentRowsUnit(KAgentCardHost &card, int entryTag, const QString &keyField)
    : KAgentCardPage(card), listPage(new QWidget), gbList(new QGroupBox(listPage)), grid(new TdnDBGrid(gbList)),
      editPage(new QWidget), gbEdit(new QGroupBox(editPage)), btnLevelUp(new QToolButton(gbEdit)),
      table(std::make_unique<TMemoryDataSet>()), m_entryTag(entryTag), m_keyField(keyField),
      m_editLayout(new QVBoxLayout)
{
    buildListPage();
    buildEditPage();
    card.AddPage(listPage);
    card.AddPage(editPage);
    // The tree is reached through the list entry, so nothing is connected if the card has no such
    // entry at this point.
    if (QTreeWidget *cardTree = tree())
        connect(cardTree, &QTreeWidget::currentItemChanged, this, &KAgentRowsUnit::entryFocused);
    connect(table.get(), &TDataSet::afterScroll, this, [this] {
        if (!table->isEmpty())
            showRow();
    });
}

KAgentRowsUnit::~KAgentRowsUnit()
{
    // The grid goes with its page here, before the table it shows, which as a member is destroyed
    // only after this body.
    delete listPage;
    delete editPage;
}

void KAgentRowsUnit::buildListPage()
{
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    moveToTreeOnCtrl(grid, true, true);
    aNew = gridAction(grid, QKeySequence(Qt::Key_Insert));
    aProps = gridAction(grid, QKeySequence(Qt::CTRL | Qt::Key_Return));
    aDel = gridAction(grid, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    SetActionProgramImage(aNew, piAdd);
    SetActionProgramImage(aProps, piProperties);
    SetActionProgramImage(aDel, piDelete);
    connect(aNew, &QAction::triggered, this, &KAgentRowsUnit::aNewExecute);
    connect(aProps, &QAction::triggered, this, &KAgentRowsUnit::aPropsExecute);
    connect(aDel, &QAction::triggered, this, &KAgentRowsUnit::aDelExecute);
    connect(grid, &QAbstractItemView::doubleClicked, this, &KAgentRowsUnit::aPropsExecute);
    auto *buttons = new QHBoxLayout;
    for (QAction *action : {aNew, aProps, aDel}) {
        auto *button = new QToolButton(gbList);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *inner = new QVBoxLayout(gbList);
    inner->addLayout(buttons);
    inner->addWidget(grid, 1);
    auto *layout = new QVBoxLayout(listPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbList);
}

void KAgentRowsUnit::buildEditPage()
{
    btnLevelUp->setArrowType(Qt::UpArrow);
    btnLevelUp->setFocusPolicy(Qt::NoFocus);
    connect(btnLevelUp, &QToolButton::clicked, this, &KAgentRowsUnit::btnLevelUpClick);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(btnLevelUp);
    auto *inner = new QVBoxLayout(gbEdit);
    inner->addLayout(top);
    // Still empty here; a subclass puts its form into it through editLayout(), and the form then
    // stands between the button and the stretch.
    inner->addLayout(m_editLayout);
    inner->addStretch();
    auto *layout = new QVBoxLayout(editPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbEdit);
}

void KAgentRowsUnit::fillWidthWith(const QString &column)
{
    m_fillColumn = column;
    grid->viewport()->installEventFilter(this);
    connect(grid, &GridView::needAdjust, this, [this] { grid->FitColumn(m_fillColumn); });
}

bool KAgentRowsUnit::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is watched rather than the grid, since its width is what the columns have to
    // fill. The event itself goes on unchanged.
    if (watched == grid->viewport() && event->type() == QEvent::Resize)
        grid->FitColumn(m_fillColumn);
    return KAgentCardPage::eventFilter(watched, event);
}

void KAgentRowsUnit::moveToTreeOnCtrl(QWidget *control, bool back, bool forward)
{
    control->installEventFilter(new TreeKeys(card(), back, forward, this));
}

void KAgentRowsUnit::setEntryEditor(QLineEdit *editor, const QString &field)
{
    m_entryEditor = editor;
    moveToTreeOnCtrl(editor, true, false);
    connect(editor, &QLineEdit::textEdited, this, [this, field](const QString &text) {
        // writeFields makes the same test, but the renaming has to be skipped as well. The write
        // comes first because entryText reads the name from the table.
        if (m_showing || table->isEmpty())
            return;
        writeFields({{field, text}});
        renameEntryOfRow();
    });
}

QWidget *KAgentRowsUnit::pageOfEntry(int tag) const
{
    return pageOf(card().Entry(tag));
}

QTreeWidget *KAgentRowsUnit::tree() const
{
    const QTreeWidgetItem *entry = listEntry();
    return entry ? entry->treeWidget() : nullptr;
}

void KAgentRowsUnit::SetCaptions()
{
    const QString common = QStringLiteral("Common");
    aNew->setText(GetLangText(common, QStringLiteral("Add")));
    aProps->setText(GetLangText(common, QStringLiteral("Properties")));
    aDel->setText(GetLangText(common, QStringLiteral("Del")));
    btnLevelUp->setToolTip(GetLangText(common, QStringLiteral("LevelUp")));
    // The card builds its tree anew with its texts.
    if (QTreeWidgetItem *entry = listEntry())
        setPageOf(entry, listPage);
    // The rows stay in the table when the tree is built anew, so their entries can be made again
    // from it.
    rebuildEntries();
}

int KAgentRowsUnit::rowKey() const
{
    // 0 stands for an empty table, so a row's own key must not be 0.
    return table->isEmpty() ? 0 : table->fieldByName(m_keyField)->asInteger();
}

QTreeWidgetItem *KAgentRowsUnit::entryOf(int key) const
{
    QTreeWidgetItem *parent = listEntry();
    for (int child = 0; parent && child < parent->childCount(); ++child) {
        if (parent->child(child)->data(0, KAgentCardHost::TagRole).toInt() == key)
            return parent->child(child);
    }
    return nullptr;
}

// The new row has to be the current record already, because newEntry takes its key and text from
// there. Selecting the entry then runs entryFocused, which brings up the row.
void KAgentRowsUnit::addEntryOfRow()
{
    QTreeWidgetItem *parent = listEntry();
    if (!parent)
        return;
    QTreeWidgetItem *entry = newEntry(parent);
    parent->setExpanded(true);
    tree()->setCurrentItem(entry);
}

QTreeWidgetItem *KAgentRowsUnit::newEntry(QTreeWidgetItem *parent)
{
    auto *entry = new QTreeWidgetItem(parent, {entryText()});
    entry->setData(0, KAgentCardHost::TagRole, rowKey());
    entry->setIcon(0, ProgramIcon(piListEntry));
    setPageOf(entry, editPage);
    return entry;
}

void KAgentRowsUnit::renameEntryOfRow()
{
    if (QTreeWidgetItem *entry = entryOf(rowKey()))
        entry->setText(0, entryText());
    gbEdit->setTitle(framedCaption(entryText()));
}

void KAgentRowsUnit::dropEntryOf(int key)
{
    QTreeWidgetItem *entry = entryOf(key);
    if (!entry)
        return;
    // The selection moves before the entry is deleted, to the row above or, for the first row, to
    // the list entry. entryFocused then takes the table along to the row chosen.
    if (tree()->currentItem() == entry)
        tree()->setCurrentItem(tree()->itemAbove(entry));
    delete entry;
    updateActions();
}

void KAgentRowsUnit::rebuildEntries()
{
    QTreeWidgetItem *parent = listEntry();
    if (!parent)
        return;
    qDeleteAll(parent->takeChildren());
    for (int row = 0; row < table->recordCount(); ++row) {
        // While the reader exists, fields are read from this row, which is how newEntry gets the
        // key and text of each one.
        const TDataSet::RowReader reader(*table, row);
        newEntry(parent);
    }
    parent->setExpanded(true);
    updateActions();
}

// The entries go before the rows, so that none stands for a row that is gone. The changed mark is
// left as it is, for the caller to set.
void KAgentRowsUnit::removeAllRows()
{
    if (QTreeWidgetItem *parent = listEntry())
        qDeleteAll(parent->takeChildren());
    table->emptyDataSet();
    updateActions();
}

void KAgentRowsUnit::markChanged()
{
    m_changed = true;
    card().SetModified();
    updateActions();
}

// Values that belong together, such as a job and its post, go into the row in one edit and post.
// While m_showing is set the controls only repeat what the row holds, so nothing is written or
// marked.
void KAgentRowsUnit::writeFields(const QList<std::pair<QString, QVariant>> &values)
{
    if (m_showing || table->isEmpty())
        return;
    table->edit();
    for (const auto &[field, value] : values)
        table->fieldByName(field)->setValue(value);
    table->post();
    markChanged();
}

QWidget *KAgentRowsUnit::shownPage() const
{
    return tree() ? pageOf(tree()->currentItem()) : nullptr;
}

bool KAgentRowsUnit::offersAddOn(QWidget *page) const
{
    Q_UNUSED(page);
    return false;
}

void KAgentRowsUnit::entryFocused(QTreeWidgetItem *current)
{
    // A top-level item has no parent and listEntry() may be null; without the middle test two
    // nulls would count as a match.
    if (current && current->parent() && current->parent() == listEntry()) {
        const int key = current->data(0, KAgentCardHost::TagRole).toInt();
        if (key != rowKey())
            table->locate(m_keyField, {key});
        // If the table stands on this row already, locate is skipped and no scroll comes, so the
        // editors are filled here in either case.
        showRow();
        gbEdit->setTitle(framedCaption(current->text(0)));
    }
    updateActions();
}

void KAgentRowsUnit::updateActions()
{
    QWidget *shown = shownPage();
    // On the list page with rows all three actions are on. On the edit page aProps is off, since
    // it would lead to where the user is already, and on a page of another unit that offers no
    // adding all three are off.
    const bool onOwnPages = shown == listPage || shown == editPage || offersAddOn(shown);
    const bool hasRows = !table->isEmpty();
    aNew->setEnabled(onOwnPages);
    aProps->setEnabled(onOwnPages && hasRows && shown != editPage);
    aDel->setEnabled(onOwnPages && hasRows);
}

QVariantList KAgentRowsUnit::Content() const
{
    return RowValues(*table);
}

bool KAgentRowsUnit::TreeActionsApply(QTreeWidgetItem *item) const
{
    return item && item->parent() && item->parent() == listEntry()
           && treeServesKey(item->data(0, KAgentCardHost::TagRole).toInt());
}

void KAgentRowsUnit::TreeAdd(QTreeWidgetItem *item)
{
    Q_UNUSED(item);
    aNewExecute();
}

void KAgentRowsUnit::TreeDelete(QTreeWidgetItem *item)
{
    // aDelExecute deletes the table's current row, so the entry is selected first and entryFocused
    // moves the table to its row.
    tree()->setCurrentItem(item);
    aDelExecute();
}

void KAgentRowsUnit::aNewExecute()
{
    addRow();
    updateActions();
}

void KAgentRowsUnit::aPropsExecute()
{
    // An empty table gives key 0, for which there is no entry, so a double click or shortcut then
    // does nothing.
    QTreeWidgetItem *entry = entryOf(rowKey());
    if (!entry)
        return;
    listEntry()->setExpanded(true);
    tree()->setCurrentItem(entry);
    if (m_entryEditor)
        m_entryEditor->setFocus();
}

void KAgentRowsUnit::aDelExecute()
{
    if (table->isEmpty())
        return;
    if (ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirm")), mdkConfirmation,
                       mdbYes | mdbNo)
        != mrYes)
        return;
    deleteRow();
    updateActions();
}

void KAgentRowsUnit::btnLevelUpClick()
{
    // Going up only changes the selection; the table stays on its row, so aProps leads back to the
    // same one.
    if (QTreeWidgetItem *entry = listEntry())
        tree()->setCurrentItem(entry);
}
