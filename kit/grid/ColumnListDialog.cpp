/*
 * Lets the user reorder a list of columns and switch their visibility, working on rows in a memory
 * data set and not on the edited grid itself. A descendant fills the rows with appendColumn; Up,
 * Down and clicks on the check marks then change them through edit and post, and the list grid
 * shows the result. A successful click or a press of a move button ends in setChanged, which
 * records the change and lets the descendant refresh its actions. Errors of the data set are shown
 * in a message and leave the dialog open. What becomes of the edited rows is left to
 * FormCloseQuery, which OK asks before closing.
 */
#include "kit/grid/ColumnListDialog.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientSession.h"
#include "core/session/ReportFiles.h"
#include "kit/grid/GroupingModel.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetColumns.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/ScreenLock.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// These names tie the column declarations to the code that sets captions, fits widths and
// recognises a click on the check mark, so all of them go through the constants.
const QString CaptionColumn = QStringLiteral("colName");
const QString VisibleColumn = QStringLiteral("colVisible");

} // namespace

// The order matters. All fields, the descendant's included, are added before the set is created;
// the actions exist before the buttons that are built on them; and the list grid is attached to a
// set that already has its fields and its index.
ColumnListDialog::ColumnListDialog(const Shape &shape, QWidget *parent) : QDialog(parent), m_helpTopic(shape.helpTopic)
{
    mdCols = new TMemoryDataSet(this);
    mdCols->setObjectName(QStringLiteral("mdCols"));
    mdCols->addField(QStringLiteral("name"), TFieldType::String, 48);
    mdCols->addField(QStringLiteral("colname"), TFieldType::String, 48);
    mdCols->addField(QStringLiteral("vis"), TFieldType::Integer);
    mdCols->addField(QStringLiteral("en"), TFieldType::Integer);
    mdCols->addField(QStringLiteral("colindex"), TFieldType::Integer);
    for (const QString &field : shape.moreFields)
        mdCols->addField(field, TFieldType::String, 48);
    mdCols->createDataSet();
    mdCols->setIndexFieldNames(QStringLiteral("colindex"));
    createActions();
    createControls(shape);
    resize(503, 522);
}

// Left to QObject, the children would be deleted in the order they were added, and mdCols was the
// first of them.
ColumnListDialog::~ColumnListDialog()
{
    // The grid goes before the rows it shows.
    delete m_listGrid;
}

void ColumnListDialog::createActions()
{
    // Serves the actions whose handler is a method without arguments; those that need an argument,
    // such as the step of a move, are connected one by one with a lambda.
    const auto action = [this](const QString &name, const QString &text, void (ColumnListDialog::*run)(),
                               const QIcon &glyph) {
        QAction *created = NewFormAction(this, name, text, glyph);
        connect(created, &QAction::triggered, this, run);
        return created;
    };
    aCancel = action(QStringLiteral("aCancel"), QStringLiteral("Cancel"), &ColumnListDialog::reject, {});
    aOK = action(QStringLiteral("aOK"), QStringLiteral("OK"), &ColumnListDialog::aOKExecute, {});
    aUp = NewFormAction(this, QStringLiteral("aUp"), QString(), ProgramIcon(piUp));
    connect(aUp, &QAction::triggered, this, [this] { moveCurrent(-1); });
    aDown = NewFormAction(this, QStringLiteral("aDown"), QString(), ProgramIcon(piDown));
    connect(aDown, &QAction::triggered, this, [this] { moveCurrent(1); });
    aHelp = NewFormAction(this, QStringLiteral("aHelp"), QStringLiteral("Help"), HelpGlyph());
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(aHelp, &QAction::triggered, this, [this] { ShowHelpTopic(m_helpTopic); });
    aLockScreen = action(QStringLiteral("aLockScreen"), QStringLiteral("Lock"), &ColumnListDialog::aLockScreenExecute,
                         LockGlyph());
    aSendErrMessage = NewFormAction(this, QStringLiteral("aSendErrMessage"), QStringLiteral("Send an error report"),
                                    SendErrMessageGlyph());
    connect(aSendErrMessage, &QAction::triggered, this, [] { ShowSendMsg(QString()); });
}

void ColumnListDialog::createControls(const Shape &shape)
{
    imgFun = new QLabel(this);
    imgFun->setObjectName(QStringLiteral("imgFun"));
    imgFun->setFixedSize(32, 32);
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    // The title in the program's main font.
    QFont bold = QApplication::font();
    // Without a session there is no profile to ask, so the application's font family stays and
    // only the weight changes.
    if (ClientSession::exists())
        bold.setFamily(Profile().UserMainFont.Name);
    bold.setBold(true);
    lName->setFont(bold);
    bvlMain = new QFrame(this);
    bvlMain->setObjectName(QStringLiteral("bvlMain"));
    bvlMain->setFrameShape(QFrame::HLine);
    bvlMain->setFrameShadow(QFrame::Sunken);

    m_listGrid = new TdnDBGrid(this);
    m_listGrid->setObjectName(shape.listName);
    m_listGrid->setAllowSorting(false);
    declareListColumns();
    m_listGrid->setDataSet(mdCols);
    m_listGrid->setKeyFieldName(QStringLiteral("colname"));
    // A scrolling view gets its mouse and resize events on the viewport, so the filter has to sit
    // there and not on the grid.
    m_listGrid->viewport()->installEventFilter(this);
    btnUp = NewActionToolButton(this, QStringLiteral("btnUp"), *aUp);
    btnDown = NewActionToolButton(this, QStringLiteral("btnDown"), *aDown);
    // Unlike the bar's tool buttons, the moves are reached with Tab.
    btnUp->setFocusPolicy(Qt::TabFocus);
    btnDown->setFocusPolicy(Qt::TabFocus);
    m_box = new QCheckBox(this);
    m_box->setObjectName(shape.boxName);

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    btnLock = NewActionToolButton(panButtons, QStringLiteral("btnLock"), *aLockScreen);
    btnSendErrMessage = NewActionToolButton(panButtons, QStringLiteral("btnSendErrMessage"), *aSendErrMessage);
    btnHelp = NewActionToolButton(panButtons, QStringLiteral("btnHelp"), *aHelp);
    btnOK = NewActionButton(panButtons, QStringLiteral("btnOK"), *aOK, QSize(98, 0));
    // The default button is the one Enter presses.
    btnOK->setDefault(true);
    btnCancel = NewActionButton(panButtons, QStringLiteral("btnCancel"), *aCancel, QSize(98, 0));

    auto *title = new QHBoxLayout;
    title->addWidget(imgFun);
    title->addWidget(lName, 1);
    auto *moves = new QVBoxLayout;
    moves->addWidget(btnUp);
    moves->addWidget(btnDown);
    moves->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(m_listGrid, 1);
    list->addLayout(moves);
    m_buttonBar = new QHBoxLayout(panButtons);
    m_buttonBar->setContentsMargins(0, 0, 0, 0);
    m_buttonBar->addWidget(btnLock);
    m_buttonBar->addWidget(btnSendErrMessage);
    m_buttonBar->addWidget(btnHelp);
    // The stretch parts the service buttons from OK and Cancel; a descendant that adds to the end
    // of buttonBar() lands on the right, after Cancel.
    m_buttonBar->addStretch();
    m_buttonBar->addWidget(btnOK);
    m_buttonBar->addWidget(btnCancel);
    auto *form = new QVBoxLayout(this);
    form->addLayout(title);
    form->addWidget(bvlMain);
    form->addLayout(list, 1);
    form->addWidget(m_box);
    form->addWidget(panButtons);
}

void ColumnListDialog::declareListColumns()
{
    // The icon is captured by value because the grid calls the lambda long after this method has
    // returned.
    const QIcon checked = style()->standardIcon(QStyle::SP_DialogApplyButton);
    // The number shown is the row's position plus one, not the stored "colindex", so the first row
    // reads 1 whatever its stored place. A "vis" other than 1 gives an empty icon.
    m_listGrid->setColumns({
        {.name = QStringLiteral("colIndex"), .fieldName = QStringLiteral("colindex"), .tag = 2,
         .caption = QStringLiteral("№"), .width = 40,
         .getText = [](const QVariant &, int row) { return QString::number(row + 1); }},
        {.name = CaptionColumn, .fieldName = QStringLiteral("name"), .tag = 1, .caption = QStringLiteral("Column"),
         .width = 340},
        {.name = VisibleColumn, .fieldName = QStringLiteral("vis"), .tag = 2, .caption = QStringLiteral("Shown"), .width = 70,
         .icon = [checked](const QVariant &value) { return value.toInt() == 1 ? checked : QIcon(); }},
        {.name = QStringLiteral("colColName"), .fieldName = QStringLiteral("colname"), .tag = 0, .visible = false},
    });
}

void ColumnListDialog::SetCaptions()
{
    if (!LangManager())
        return;
    // OK has no text taken from the language manager here and keeps the one given in
    // createActions.
    aCancel->setText(GetLangText(CommonTexts, QStringLiteral("Cancel")));
    m_listGrid->setColumnCaption(CaptionColumn, GetLangText(CommonTexts, QStringLiteral("ColName")));
    m_listGrid->setColumnCaption(VisibleColumn, GetLangText(CommonTexts, QStringLiteral("ColVis")));
    // The check marks' column is as wide as its caption, which some languages make long.
    QHeaderView *header = m_listGrid->header();
    const int visible = m_listGrid->sectionOf(VisibleColumn);
    // The column is only ever widened: at 70 pixels it grows to 95 if the caption needs 95, and
    // stays at 70 if the caption needs 50.
    header->resizeSection(visible, std::max(header->sectionSize(visible), header->sectionSizeHint(visible)));
    // The fit comes last because the step above may have changed the room that is left for this
    // column.
    m_listGrid->FitColumn(CaptionColumn);
    aLockScreen->setToolTip(GetLangText(CommonTexts, QStringLiteral("Lock")));
    aHelp->setToolTip(GetLangText(CommonTexts, QStringLiteral("Help")));
    aSendErrMessage->setToolTip(GetLangText(CommonTexts, QStringLiteral("SendErrMessage")));
}

// Places should differ from row to row: a move exchanges the two stored values, so between rows
// with equal places it would change nothing. The caller chooses `place`; it is not checked here.
void ColumnListDialog::appendColumn(const QString &caption, const QString &name, bool visible, bool enabled, int place)
{
    mdCols->append();
    mdCols->fieldByName(u"name")->setAsString(caption);
    mdCols->fieldByName(u"colname")->setAsString(name);
    mdCols->fieldByName(u"vis")->setAsInteger(visible ? 1 : 0);
    mdCols->fieldByName(u"en")->setAsInteger(enabled ? 1 : 0);
    mdCols->fieldByName(u"colindex")->setAsInteger(place);
    mdCols->post();
}

// The actions are refreshed on each call, even when the flag keeps its value, because a move can
// alter what is possible while the dialog is already marked as changed.
void ColumnListDialog::setChanged(bool changed)
{
    m_changed = changed;
    ActionListUpdate();
}

void ColumnListDialog::ActionListUpdate() {}

void ColumnListDialog::moveCurrent(int step)
{
    // Record numbers count from 1. With five rows, a step of -1 from row 1 gives 0 and a step of 1
    // from row 5 gives 6; both fall outside the range and no exchange is made. A record number of
    // 0 means that no row is current.
    const int neighbourRow = mdCols->recNo() + step;
    if (mdCols->recNo() > 0 && neighbourRow >= 1 && neighbourRow <= mdCols->recordCount()) {
        // The exchange moves the cursor to the neighbour and back; with the controls disabled the
        // grid does not follow it. Both the normal path and the error path have to enable them
        // again.
        mdCols->disableControls();
        try {
            exchangePlaces(neighbourRow);
        } catch (const std::exception &error) {
            mdCols->enableControls();
            ShowMessageDlg(messageOf(error), mdkError, mdbOk);
            return;
        }
        mdCols->enableControls();
    }
    // Reached after an exchange and also when there was nothing to exchange; only a failed
    // exchange returns before it.
    setChanged(true);
}

// The list, kept in place order, shows the moved row at its new place.
void ColumnListDialog::exchangePlaces(int neighbourRow)
{
    // The bookmark is needed because posting a new place re-sorts the list, after which a record
    // number may mean another row. Both places are read before anything is written.
    const TBookmark moved = mdCols->bookmark();
    const int place = mdCols->fieldByName(u"colindex")->asInteger();
    mdCols->setRecNo(neighbourRow);
    const int neighbourPlace = mdCols->fieldByName(u"colindex")->asInteger();
    // Moving the row at place 3 up past place 2 first gives the neighbour 3, so both rows hold 3
    // for a moment, and then gives the moved row 2. Ending on the moved row keeps it current, so
    // that Up can be pressed again.
    mdCols->edit();
    mdCols->fieldByName(u"colindex")->setAsInteger(place);
    mdCols->post();
    mdCols->gotoBookmark(moved);
    mdCols->edit();
    mdCols->fieldByName(u"colindex")->setAsInteger(neighbourPlace);
    mdCols->post();
}

// The caption column takes the room the other columns leave.
bool ColumnListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listGrid->viewport() && event->type() == QEvent::Resize)
        m_listGrid->FitColumn(CaptionColumn);
    // The press is not consumed: it goes on to the base class and the grid, which can still select
    // the clicked row.
    if (watched == m_listGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            switchVisibility(press->position().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

void ColumnListDialog::switchVisibility(const QPoint &pos)
{
    const QModelIndex cell = m_listGrid->indexAt(pos);
    // Clicks below the last row or in another column are left alone.
    if (!cell.isValid() || m_listGrid->columnName(cell.column()) != VisibleColumn)
        return;
    try {
        // The model counts data rows from 0 and the data set from 1. The clicked row becomes
        // current here even when it turns out that its mark may not be switched.
        mdCols->setRecNo(m_listGrid->groupingModel()->dataSetRow(cell) + 1);
        if (mdCols->fieldByName(u"en")->asInteger() != 1)
            return;
        mdCols->edit();
        TField *visible = mdCols->fieldByName(u"vis");
        // Only 1 counts as shown: 1 becomes 0, and anything else becomes 1.
        visible->setAsInteger(visible->asInteger() == 1 ? 0 : 1);
        mdCols->post();
    } catch (const std::exception &error) {
        ShowMessageDlg(messageOf(error), mdkError, mdbOk);
        // Returning here keeps a failed switch from being recorded as a change.
        return;
    }
    setChanged(true);
}

// When FormCloseQuery refuses, the dialog simply stays open with its rows as they are.
void ColumnListDialog::aOKExecute()
{
    if (FormCloseQuery(mrOk))
        done(mrOk);
}

// QDialog sends Esc and the window's close button here as well, so each of these ways out gives
// mrCancel, and none of them asks FormCloseQuery.
void ColumnListDialog::reject()
{
    done(mrCancel);
}

void ColumnListDialog::aLockScreenExecute()
{
    // The lock needs the session's connection, so without a session the button does nothing.
    if (!ClientSession::exists())
        return;
    try {
        LockScreen(ClientSession::current().connection());
    } catch (const std::exception &error) {
        ShowMessageDlg(messageOf(error), mdkError, mdbOk);
    }
}
