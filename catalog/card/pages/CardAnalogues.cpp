/*
 * Keeps the analogues of one goods item in step in three places: rows of the in-memory table mdMC,
 * child nodes of the card's analogues node, and the page that edits the current row. The key
 * rowkey ties a row to its node: selecting a node moves the table to its row, and that scroll
 * refills the page. While m_ready is false, the handlers of the page's inputs ignore changes, so
 * filling the page from code is not taken for an edit. Edits go into the table at once and set
 * m_changed, and SaveRules then replaces the stored list as a whole.
 */
#include "catalog/card/pages/CardAnalogues.h"

#include "catalog/card/EditMaterials.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/FrameKinds.h"
#include "kit/grid/GridColumns.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/vtMatSearchEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString framedAnalogues(const QString &text)
{
    return u' ' + text + u' ';
}

// The shortcut context is the widget itself, so Insert or Ctrl+Delete pressed in another input of
// the card does not reach these actions. The grid's context menu is built from the same actions,
// in the order they are added here.
QAction *gridAction(QWidget *grid, const char *name, const QKeySequence &key)
{
    auto *action = new QAction(grid);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(action);
    return action;
}

} // namespace

CardAnalogues::CardAnalogues(TfrmEditMaterials &card)
    : MatCardPage(card)
    , gbMCList(new QGroupBox(card.Page(MatCardPageIndex::tsMatChangeList)))
    , grdMC(new TdnDBGrid(gbMCList))
    , gbMC(new QGroupBox(card.Page(MatCardPageIndex::tsMatChange)))
    , edMCMat(new TvtMatSearchEdit(gbMC))
    , btnMCLevelUp(new QToolButton(gbMC))
    , lMCNotes(new QLabel(gbMC))
    , memMCNotes(new QPlainTextEdit(gbMC))
    , mdMC(std::make_unique<TMemoryDataSet>())
{
    mdMC->addField(QStringLiteral("matid"), TFieldType::Integer);
    mdMC->addField(QStringLiteral("name"), TFieldType::String, 255);
    mdMC->addField(QStringLiteral("artikul"), TFieldType::String, 255);
    mdMC->addField(QStringLiteral("notes"), TFieldType::String, 255);
    mdMC->addField(QStringLiteral("rowkey"), TFieldType::Integer);
    // The fields are declared before the table is created, and the table exists before the pages
    // are built, because the grid and the afterScroll connection need it. updateActions comes last
    // since buildListPage makes the actions it switches.
    mdMC->createDataSet();
    buildListPage();
    buildAnaloguePage();
    updateActions();
}

CardAnalogues::~CardAnalogues() = default;

void CardAnalogues::buildListPage()
{
    gbMCList->setObjectName(QStringLiteral("gbMCList"));
    grdMC->setObjectName(QStringLiteral("grdMC"));
    grdMC->setDataSet(mdMC.get());
    // Rows are told apart by rowkey, as matid is 0 in a row whose goods is not chosen yet.
    grdMC->setKeyFieldName(QStringLiteral("rowkey"));
    grdMC->setColumns({{.name = QStringLiteral("colMCName"), .fieldName = QStringLiteral("name"), .width = 300},
                       {.name = QStringLiteral("colMCArtikul"), .fieldName = QStringLiteral("artikul"), .width = 150}});
    grdMC->setContextMenuPolicy(Qt::ActionsContextMenu);
    aMCNew = gridAction(grdMC, "aMCNew", QKeySequence(Qt::Key_Insert));
    aMCDel = gridAction(grdMC, "aMCDel", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aMCProps = gridAction(grdMC, "aMCProps", QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(aMCNew, &QAction::triggered, this, &CardAnalogues::aMCNewExecute);
    connect(aMCDel, &QAction::triggered, this, &CardAnalogues::aMCDelExecute);
    connect(aMCProps, &QAction::triggered, this, &CardAnalogues::aMCPropsExecute);
    connect(grdMC, &QAbstractItemView::doubleClicked, this, &CardAnalogues::aMCPropsExecute);
    auto *inner = new QVBoxLayout(gbMCList);
    inner->addWidget(grdMC);
    auto *layout = new QVBoxLayout(card().Page(MatCardPageIndex::tsMatChangeList));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbMCList);
}

void CardAnalogues::buildAnaloguePage()
{
    gbMC->setObjectName(QStringLiteral("gbMC"));
    edMCMat->setObjectName(QStringLiteral("edMCMat"));
    btnMCLevelUp->setObjectName(QStringLiteral("btnMCLevelUp"));
    btnMCLevelUp->setArrowType(Qt::UpArrow);
    lMCNotes->setObjectName(QStringLiteral("lMCNotes"));
    memMCNotes->setObjectName(QStringLiteral("memMCNotes"));
    edMCMat->setSearchNames({QStringLiteral("Name;name"), QStringLiteral("Model;artikul"), QStringLiteral("Barcode;barcode")});
    edMCMat->setAllowZeroRest(true);
    // The search edit places its parts itself and offers the layout no size.
    edMCMat->setMinimumHeight(edMCMat->height());
    lMCNotes->setBuddy(memMCNotes);
    auto *top = new QHBoxLayout;
    top->addWidget(edMCMat, 1);
    top->addWidget(btnMCLevelUp);
    auto *inner = new QVBoxLayout(gbMC);
    inner->addLayout(top);
    inner->addWidget(lMCNotes);
    inner->addWidget(memMCNotes, 1);
    auto *layout = new QVBoxLayout(card().Page(MatCardPageIndex::tsMatChange));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbMC);
    connect(edMCMat, &TvtMatSearchEdit::OnChange, this, &CardAnalogues::goodsChosen);
    connect(memMCNotes, &QPlainTextEdit::textChanged, this, &CardAnalogues::memMCNotesPropertiesChange);
    connect(btnMCLevelUp, &QToolButton::clicked, this, &CardAnalogues::btnMCLevelUpClick);
    // Each move of the current row refills the analogue page, whether it comes from the grid, from
    // a tree node or from code.
    connect(mdMC.get(), &TDataSet::afterScroll, this, &CardAnalogues::showCurrentRow);
}

void CardAnalogues::SetCaptions()
{
    const QString section = card().Section();
    gbMCList->setTitle(framedAnalogues(GetLangText(section, QStringLiteral("MatChange"))));
    grdMC->setColumnCaption(QStringLiteral("colMCName"), GetLangText(section, QStringLiteral("MCName")));
    grdMC->setColumnCaption(QStringLiteral("colMCArtikul"), GetLangText(section, QStringLiteral("Artikul")));
    aMCNew->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Add")));
    aMCDel->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Del")));
    aMCProps->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Properties")));
    btnMCLevelUp->setToolTip(GetLangText(QStringLiteral("Common"), QStringLiteral("LevelUp")));
    lMCNotes->setText(GetLangText(section, QStringLiteral("Notes")) + u':');
}

void CardAnalogues::KindChanged()
{
    if (!card().IsGoods() && !mdMC->isEmpty())
        removeAllRows();
}

// Replaces what is shown with the stored analogues; an item with id 0 or one that is not goods
// ends up with an empty list. The search edit gets its connection first, because filling the table
// can scroll it and so call SetID on that edit through showCurrentRow.
void CardAnalogues::Load(const MatCardLoad &load)
{
    edMCMat->SetRemoteServer(&card().Connection());
    removeAllRows();
    if (load.isGoods && load.id != 0) {
        auto rows = OpenProvider(card().Connection(), QStringLiteral("pMatChange_Get"),
                                 {{QStringLiteral("matid"), load.id}});
        for (rows->first(); !rows->eof(); rows->next())
            appendRow(rows->fieldByName(u"id")->asInteger(), rows->fieldByName(u"name")->asString(),
                      rows->fieldByName(u"artikul")->asString(), rows->fieldByName(u"notes")->asString());
    }
    // A copy stores the analogues of the item it was copied from as its own.
    m_changed = load.isCopy && !mdMC->isEmpty();
    updateActions();
}

// The notes become read-only rather than disabled, so their text can still be selected and copied.
void CardAnalogues::SetCanModify(bool value)
{
    m_canModify = value;
    edMCMat->setEnabled(value);
    memMCNotes->setReadOnly(!value);
    updateActions();
}

QTreeWidgetItem *CardAnalogues::analoguesNode() const
{
    return card().Node(MatCardNode::Analogues);
}

bool CardAnalogues::isAnalogueNode(const QTreeWidgetItem *node) const
{
    return node && node->parent() && node->parent() == analoguesNode();
}

// Finds the tree node of the table's current row by comparing the node's ncID text with rowkey.
// Gives null when the table is empty or the card has no analogues node, so callers must check the
// result.
QTreeWidgetItem *CardAnalogues::nodeOfRow() const
{
    QTreeWidgetItem *parent = analoguesNode();
    if (!parent || mdMC->isEmpty())
        return nullptr;
    const QString key = mdMC->fieldByName(u"rowkey")->asString();
    for (int child = 0; child < parent->childCount(); ++child) {
        if (parent->child(child)->text(ncID) == key)
            return parent->child(child);
    }
    return nullptr;
}

// Adds the node and the row under one fresh key. The counter is not reset when the list is
// emptied: two analogues loaded first get keys 1 and 2, and after a reload they get 3 and 4, so a
// key is not reused while the page lives. It does not set m_changed; that is left to the caller,
// since loading uses it too.
void CardAnalogues::appendRow(int matid, const QString &name, const QString &artikul, const QString &notes)
{
    const int key = m_nextKey++;
    if (QTreeWidgetItem *parent = analoguesNode())
        card().AddNode(parent, name, key, MatCardPageIndex::tsMatChange);
    const QScopedValueRollback<bool> quiet(m_ready, false);
    mdMC->append();
    mdMC->fieldByName(u"matid")->setAsInteger(matid);
    mdMC->fieldByName(u"name")->setAsString(name);
    mdMC->fieldByName(u"artikul")->setAsString(artikul);
    mdMC->fieldByName(u"notes")->setAsString(notes);
    mdMC->fieldByName(u"rowkey")->setAsInteger(key);
    mdMC->post();
}

// takeChildren hands the nodes over to the caller, so they have to be deleted here. m_ready is off
// while the table empties, so that inputs changed along the way write nothing back.
void CardAnalogues::removeAllRows()
{
    if (QTreeWidgetItem *parent = analoguesNode())
        qDeleteAll(parent->takeChildren());
    const QScopedValueRollback<bool> quiet(m_ready, false);
    mdMC->emptyDataSet();
}

void CardAnalogues::updateActions()
{
    const bool hasRows = !mdMC->isEmpty();
    aMCDel->setEnabled(hasRows && m_canModify);
    // Properties leads from the list to the analogue's node, so it is off when the tree already
    // stands on such a node. With no rows the test stops before it reads the tree, as happens in
    // the constructor.
    aMCProps->setEnabled(hasRows && m_canModify && !isAnalogueNode(card().tvMain->currentItem()));
}

// Looks at the current row alone: an empty table passes, and a row with matid 0 fails.
bool CardAnalogues::CheckMC() const
{
    return mdMC->isEmpty() || mdMC->fieldByName(u"matid")->asInteger() > 0;
}

// Tells whether some row already has this goods. goodsChosen goes on to edit the current row after
// this call, so the search must not move it; that is why it uses lookup and not locate.
bool CardAnalogues::LocateMC(int matid) const
{
    return !mdMC->lookup(QStringLiteral("matid"), {matid}, QStringLiteral("matid")).isNull();
}

void CardAnalogues::aMCNewExecute()
{
    // A second row is refused while the current one still has no goods.
    if (!CheckMC()) {
        ShowMessageDlg(GetLangText(card().Section(), QStringLiteral("EmptyMCError")), mdkError, mdbOk);
        return;
    }
    // The new row starts with matid 0, and goodsChosen fills it in once goods are picked.
    // m_changed stays as it was, since a row without goods is not stored.
    appendRow(0, QString(), QString(), QString());
    if (QTreeWidgetItem *node = nodeOfRow())
        card().tvMain->setCurrentItem(node);
    gbMC->setTitle(QStringLiteral(" "));
    edMCMat->setFocus();
    updateActions();
}

void CardAnalogues::aMCDelExecute()
{
    if (mdMC->isEmpty() || !m_canModify)
        return;
    if (ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirm")), mdkConfirmation,
                       mdbYes | mdbNo)
        != mrYes)
        return;
    // The row goes first: focusing another node moves the current row.
    QTreeWidgetItem *node = nodeOfRow();
    // The node was looked up before this line because nodeOfRow reads the current row's key, which
    // is another row's, or none, after the deletion.
    mdMC->deleteRecord();
    // The tree moves off the node before it is deleted. Deleting the first analogue leads to the
    // analogues node above it, deleting the third leads to the second.
    if (node && card().tvMain->currentItem() == node)
        card().tvMain->setCurrentItem(card().tvMain->itemAbove(node));
    delete node;
    card().DataModified();
    markChanged();
    updateActions();
}

void CardAnalogues::aMCPropsExecute()
{
    // A double click can arrive when there is no row to open; nodeOfRow then gives null and
    // nothing happens.
    QTreeWidgetItem *node = nodeOfRow();
    if (!node)
        return;
    analoguesNode()->setExpanded(true);
    card().tvMain->setCurrentItem(node);
    if (edMCMat->isEnabled())
        edMCMat->setFocus();
}

void CardAnalogues::btnMCLevelUpClick()
{
    // From an analogue this leads back to the list page; on a top-level node it does nothing.
    QTreeWidgetItem *current = card().tvMain->currentItem();
    if (current && current->parent())
        card().tvMain->setCurrentItem(current->parent());
}

void CardAnalogues::NodeSelected()
{
    QTreeWidgetItem *current = card().tvMain->currentItem();
    // The node's key picks the row, and the scroll that follows fills the page through
    // showCurrentRow. For other nodes the current row stays where it was.
    if (isAnalogueNode(current))
        mdMC->locate(QStringLiteral("rowkey"), {current->text(ncID).toInt()});
    updateActions();
}

void CardAnalogues::showCurrentRow()
{
    if (mdMC->isEmpty())
        return;
    gbMC->setTitle(framedAnalogues(mdMC->fieldByName(u"name")->asString()));
    // SetID and setPlainText can raise the same signals as the user's input. Without this guard,
    // merely looking at a row would write it back and mark the list as changed.
    const QScopedValueRollback<bool> quiet(m_ready, false);
    edMCMat->SetID(mdMC->fieldByName(u"matid")->asInteger());
    memMCNotes->setPlainText(mdMC->fieldByName(u"notes")->asString());
}

bool CardAnalogues::PickAnswered(int id, int frameKind)
{
    // Answers for other kinds of frames are left to other pages by returning false. m_ready is not
    // switched off here, so a change signal raised by SetID is handled by goodsChosen as the
    // user's own choice.
    if (frameKind != fkGoods)
        return false;
    edMCMat->SetID(id);
    return true;
}

// Takes the goods chosen in the search edit into the current row, its node and the page title. An
// item cannot be its own analogue, and the same goods cannot stand in two rows; in both cases a
// message is shown and the row keeps its old values.
void CardAnalogues::goodsChosen()
{
    const int matid = edMCMat->GetID();
    if (!m_ready || matid <= 0 || mdMC->isEmpty())
        return;
    card().DataModified();
    const QScopedValueRollback<bool> quiet(m_ready, false);
    if (matid == card().ID) {
        ShowMessageDlg(GetLangText(card().Section(), QStringLiteral("MCSameMat")), mdkError, mdbOk);
        return;
    }
    // Choosing the row's own goods again is no duplicate. With rows 12 and 15, picking 12 in the
    // first passes, while picking 15 there finds the second row and is refused.
    if (matid != mdMC->fieldByName(u"matid")->asInteger() && LocateMC(matid)) {
        ShowMessageDlg(GetLangText(card().Section(), QStringLiteral("MCMatExists")).arg(card().edName->text()),
                       mdkError, mdbOk);
        return;
    }
    const QString name = edMCMat->values().name;
    if (QTreeWidgetItem *node = nodeOfRow())
        node->setText(ncCaption, name);
    gbMC->setTitle(framedAnalogues(name));
    mdMC->edit();
    mdMC->fieldByName(u"matid")->setAsInteger(matid);
    mdMC->fieldByName(u"name")->setAsString(name);
    mdMC->fieldByName(u"artikul")->setAsString(edMCMat->values().artikul);
    mdMC->post();
    markChanged();
}

void CardAnalogues::memMCNotesPropertiesChange()
{
    if (!m_ready || mdMC->isEmpty())
        return;
    // Keeps a refill of the page during the write from coming back into this handler.
    const QScopedValueRollback<bool> quiet(m_ready, false);
    mdMC->edit();
    mdMC->fieldByName(u"notes")->setAsString(memMCNotes->toPlainText());
    mdMC->post();
    card().DataModified();
    markChanged();
}

void CardAnalogues::markChanged()
{
    m_changed = true;
}

// Drops the stored analogues and inserts the rows of the table again, so removed and edited rows
// need no tracking of their own. An unchanged list is left alone, and a new item has nothing
// stored to drop.
void CardAnalogues::SaveRules(const MatCardSave &save)
{
    if (!save.isGoods || !m_changed)
        return;
    if (!save.isNew)
        ExecuteProvider(card().Connection(), QStringLiteral("pMatChange_Del"), {{QStringLiteral("matid"), save.id}});
    const int matidField = mdMC->fieldByName(u"matid")->index();
    const int notesField = mdMC->fieldByName(u"notes")->index();
    // Rows are read by index, which leaves the current row, and with it the analogue page, in
    // place.
    for (int row = 0; row < mdMC->recordCount(); ++row) {
        // A row whose goods was never chosen names nothing to store.
        const int changeid = mdMC->valueAt(row, matidField).toInt();
        if (changeid > 0)
            ExecuteProvider(card().Connection(), QStringLiteral("pMatChange_Ins"),
                            {{QStringLiteral("matid"), save.id},
                             {QStringLiteral("changeid"), changeid},
                             {QStringLiteral("notes"), mdMC->valueAt(row, notesField)}});
    }
}

void CardAnalogues::Clear()
{
    removeAllRows();
    // Without this reset, a save after clearing would drop the stored analogues and insert none.
    m_changed = false;
    updateActions();
}
