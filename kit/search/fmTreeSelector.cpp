/*
 * Shows the rows of one provider in a panel over the owner and reports a double-clicked row by its
 * record number. Rows are read through cdsMain and copied into mdMain, which feeds both the tree
 * and the list; one page of pcMain is current at a time, and column layout, width and focus follow
 * that page. Provider, mode and context come first, then columns, types and parameters, then
 * ShowSelector. Whether cdsMain is open decides if ShowSelector loads rows, and closing the panel
 * closes it.
 */
#include "kit/search/fmTreeSelector.h"

#include "common/LangText.h"
#include "core/data/DataSetHelpers.h"
#include "kit/model/DataSetCursorLink.h"
#include "kit/model/DataSetTableModel.h"
#include "kit/model/ParentLinkTreeModel.h"
#include "kit/style/TColor.h"
#include "kit/widgets/dnGradientPanel.h"
#include "kit/widgets/dnSpeedButton.h"
#include "kit/widgets/ImageList.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int SelectorDelay = 1000;
constexpr int ExtraWidth = 20;
constexpr int NarrowestWidth = 300;
constexpr int OwnerMargin = 50;
constexpr int LargestSide = 500;
constexpr int TitleBarHeight = 20;
constexpr int TitleGlyphSize = 14;

// Gives the position among the visible fields, which is how the models number their columns: with
// id, pid, type and name, where type is invisible, "name" is column 2. Without such a visible
// field the result is -1.
int fieldColumn(const TDataSet &dataSet, const QString &name)
{
    int column = 0;
    for (const TField *field : dataSet.fields()) {
        if (!field->visible())
            continue;
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return column;
        ++column;
    }
    return -1;
}

QString descendingNames(const QString &sortFields)
{
    QStringList names = sortFields.split(u';', Qt::SkipEmptyParts);
    for (QString &name : names)
        name = name.trimmed() + QStringLiteral(" DESC");
    return names.join(u';');
}

} // namespace

TfmTreeSelector::TfmTreeSelector(TdnSocketConnection &connection, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("fmTreeSelector"));
    cdsMain.setObjectName(QStringLiteral("cdsMain"));
    cdsMain.setConnection(&connection);
    mdMain.setObjectName(QStringLiteral("mdMain"));
    srcMain.setObjectName(QStringLiteral("srcMain"));
    srcMain.SetChangeDelay(SelectorDelay);
    srcMain.setDataSet(&mdMain);
    buildParts();
    hide();
}

// The datasets and m_columns are members and die before QObject deletes the child models, so a
// late modelReset would run applyColumns on members that are gone.
TfmTreeSelector::~TfmTreeSelector()
{
    // The models outlive the datasets they show, which reset them as they go.
    disconnect(m_treeModel, nullptr, this, nullptr);
    disconnect(m_listModel, nullptr, this, nullptr);
}

void TfmTreeSelector::buildParts()
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(3);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(buildTitleBar());

    lHint = new QLabel(this);
    lHint->setObjectName(QStringLiteral("lHint"));
    lHint->setWordWrap(true);
    layout->addWidget(lHint);

    pcMain = new QStackedWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsTree = new QWidget(pcMain);
    tsTree->setObjectName(QStringLiteral("tsTree"));
    Tree = new QTreeView(tsTree);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeModel = new ParentLinkTreeModel(&mdMain, IdField, ParentField, this);
    Tree->setModel(m_treeModel);
    // rowDoubleClicked reads mdMain's current record, so it depends on this link keeping the
    // cursor on the row that is current in the view.
    new DataSetCursorLink(Tree);
    (new QVBoxLayout(tsTree))->addWidget(Tree);
    tsTree->layout()->setContentsMargins(0, 0, 0, 0);

    tsList = new QWidget(pcMain);
    tsList->setObjectName(QStringLiteral("tsList"));
    List = new QTableView(tsList);
    List->setObjectName(QStringLiteral("List"));
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listModel = new DataSetTableModel(&mdMain, this);
    List->setModel(m_listModel);
    new DataSetCursorLink(List);
    (new QVBoxLayout(tsList))->addWidget(List);
    tsList->layout()->setContentsMargins(0, 0, 0, 0);

    pcMain->addWidget(tsTree);
    pcMain->addWidget(tsList);
    layout->addWidget(pcMain, 1);
    auto *grip = new QSizeGrip(this);
    layout->addWidget(grip, 0, Qt::AlignRight | Qt::AlignBottom);

    connect(Tree, &QAbstractItemView::doubleClicked, this, &TfmTreeSelector::rowDoubleClicked);
    connect(List, &QAbstractItemView::doubleClicked, this, &TfmTreeSelector::rowDoubleClicked);
    for (QAbstractItemModel *model : std::initializer_list<QAbstractItemModel *>{m_treeModel, m_listModel})
        connect(model, &QAbstractItemModel::modelReset, this, &TfmTreeSelector::applyColumns);

    aClose = new QAction(this);
    aClose->setObjectName(QStringLiteral("aClose"));
    aClose->setShortcut(Qt::Key_Escape);
    // Escape closes the selector only while the focus is inside it; elsewhere in the owner the key
    // keeps its own meaning.
    aClose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(aClose, &QAction::triggered, this, &TfmTreeSelector::btnTBCloseClick);
    addAction(aClose);
}

QWidget *TfmTreeSelector::buildTitleBar()
{
    panTitleBar = new TdnGradientPanel(this);
    panTitleBar->setObjectName(QStringLiteral("panTitleBar"));
    panTitleBar->setBevelOuter(BevelPanel::Bevel::None);
    panTitleBar->setAlignment(Qt::AlignLeft);
    panTitleBar->setGrStartColor(TColors::clActiveCaption);
    panTitleBar->setGrEndColor(TColors::clGradientActiveCaption);
    panTitleBar->setFixedHeight(TitleBarHeight);
    QFont bold = panTitleBar->font();
    bold.setBold(true);
    panTitleBar->setFont(bold);
    QPalette white = panTitleBar->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    panTitleBar->setPalette(white);
    panTitleBar->installEventFilter(this);
    auto *bar = new QHBoxLayout(panTitleBar);
    bar->setContentsMargins(0, 0, 3, 0);
    bar->addStretch(1);
    auto *glyphs = new ImageList(TitleGlyphSize, TitleGlyphSize, this);
    glyphs->add(style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(TitleGlyphSize, TitleGlyphSize));
    btnTBClose = new TdnSpeedButton(panTitleBar);
    btnTBClose->setObjectName(QStringLiteral("btnTBClose"));
    btnTBClose->setImages(glyphs);
    btnTBClose->setImageIndex(0);
    btnTBClose->setAlignment(Qt::AlignHCenter);
    btnTBClose->setFixedSize(TitleGlyphSize + 4, TitleGlyphSize + 4);
    connect(btnTBClose, &TdnSpeedButton::clicked, this, &TfmTreeSelector::btnTBCloseClick);
    bar->addWidget(btnTBClose);
    return panTitleBar;
}

void TfmTreeSelector::SetProviderName(const QString &providerName)
{
    // The name has to be set first, since the parameters and macros fetched next are those of the
    // current provider.
    cdsMain.setProviderName(providerName);
    cdsMain.fetchParams();
    cdsMain.FetchMacros();
}

// Call it before AddColumn and ShowSelector: switching the page applies no columns by itself, and
// applyColumns and columnsWidth go by the page current at that moment.
void TfmTreeSelector::SetTreeMode(bool tree)
{
    pcMain->setCurrentWidget(tree ? tsTree : tsList);
}

bool TfmTreeSelector::isTreeMode() const
{
    return pcMain->currentWidget() == tsTree;
}

void TfmTreeSelector::SetContextID(int id)
{
    // The same context again keeps columns, types and loaded rows, so a caller needs to add
    // columns only after a change of context.
    if (id == m_contextId)
        return;
    cdsMain.close();
    mdMain.close();
    m_columns.clear();
    m_selectableTypes.clear();
    for (const QString &hidden : {IdField, ParentField, TypeField})
        m_columns.append({hidden, hidden, 0, false});
    m_contextId = id;
}

void TfmTreeSelector::AddSelectableType(int typeValue)
{
    m_selectableTypes.append(typeValue);
}

void TfmTreeSelector::AddColumn(const QString &fieldName, const QString &caption, int width, bool visible)
{
    m_columns.append({fieldName, caption, width, visible});
    applyColumns();
}

int TfmTreeSelector::columnsWidth() const
{
    int width = 0;
    for (const Column &column : m_columns) {
        // In tree mode hidden columns count as well: widths of 200 (visible) and 80 (hidden) give
        // 280 for the tree and 200 for the list.
        if (isTreeMode() || column.visible)
            width += column.width;
    }
    return width;
}

// A width too small, or too large for the owner, is replaced by the owner's width less 50, and
// both sides end at 500 at most. In an owner 800 wide, columns of 200 give 220, which is below
// 300, so 750, cut to 500; columns of 350 give 370 and stay.
QSize TfmTreeSelector::sizeWithin(const QSize &ownerSize) const
{
    int width = ExtraWidth + columnsWidth();
    if (width < NarrowestWidth || width > ownerSize.width() - OwnerMargin)
        width = ownerSize.width() - OwnerMargin;
    return {qMin(width, LargestSide), qMin(ownerSize.height() - OwnerMargin, LargestSide)};
}

void TfmTreeSelector::ShowSelector(QWidget *owner, const QString &sortFields, bool descending)
{
    // A new parent hides the widget, hence the show() below, and makes the geometry relative to
    // the owner.
    setParent(owner);
    const QSize size = sizeWithin(owner->size());
    setGeometry(owner->width() / 2 - size.width() / 2, owner->height() / 2 - size.height() / 2, size.width(),
                size.height());
    // A call while the selector is still open skips the load and the sort arguments; it only
    // places, raises and focuses.
    if (!cdsMain.isActive())
        loadRows(sortFields, descending);
    lHint->setText(GetLangText(objectName(), QStringLiteral("lhint")));
    show();
    raise();
    (isTreeMode() ? static_cast<QWidget *>(Tree) : List)->setFocus();
}

void TfmTreeSelector::loadRows(const QString &sortFields, bool descending)
{
    cdsMain.open();
    CopyDataSet(mdMain, cdsMain);
    if (!sortFields.isEmpty())
        mdMain.setIndexFieldNames(descending ? descendingNames(sortFields) : sortFields);
    applyColumns();
    // Depth 0 opens the top nodes only, so their children show and deeper branches stay closed. It
    // comes last because a model reset would collapse them again.
    Tree->expandToDepth(0);
}

// Hides all sections of the current view, then shows the columns in the order of m_columns,
// passing over those without a visible field or marked invisible. The counter place grows only for
// shown ones, so they fill the visual positions from 0 without gaps.
void TfmTreeSelector::applyColumns()
{
    for (const Column &column : m_columns) {
        if (TField *field = mdMain.findField(column.fieldName))
            field->setDisplayLabel(column.caption);
    }
    const bool tree = isTreeMode();
    QAbstractItemView *view = tree ? static_cast<QAbstractItemView *>(Tree) : List;
    QHeaderView *header = tree ? Tree->header() : List->horizontalHeader();
    const int count = view->model()->columnCount();
    for (int section = 0; section < count; ++section)
        header->setSectionHidden(section, true);
    int place = 0;
    for (const Column &column : m_columns) {
        const int section = fieldColumn(mdMain, column.fieldName);
        if (section < 0 || !column.visible)
            continue;
        header->setSectionHidden(section, false);
        header->moveSection(header->visualIndex(section), place++);
        header->resizeSection(section, column.width);
    }
    // Branch lines and expand arrows go to whichever column stands first, not to logical column 0,
    // which may be hidden.
    if (tree && place > 0)
        Tree->setTreePosition(header->logicalIndex(0));
}

void TfmTreeSelector::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        panTitleBar->setCaption(windowTitle());
}

void TfmTreeSelector::btnTBCloseClick()
{
    // mdMain keeps its rows, but a closed cdsMain makes the next ShowSelector read and copy
    // afresh.
    cdsMain.close();
    hide();
}

void TfmTreeSelector::rowDoubleClicked()
{
    // An empty type list means that no row can be picked, not that every row can.
    if (m_selectableTypes.isEmpty() || !mdMain.isActive() || mdMain.isEmpty())
        return;
    const TField *type = mdMain.findField(TypeField);
    if (type && m_selectableTypes.contains(type->asInteger()))
        emit WMTreeSelect(mdMain.recNo());
}

bool TfmTreeSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != panTitleBar)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Stores the gap between the mouse and the selector's position, which a move subtracts
        // again. A press at (500, 300) with the selector at (150, 100) stores (350, 200), so
        // dragging to (520, 310) puts it at (170, 110).
        if (mouse->button() == Qt::LeftButton)
            m_dragStart = mouse->globalPosition().toPoint() - pos();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton)
            move(mouse->globalPosition().toPoint() - m_dragStart);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
