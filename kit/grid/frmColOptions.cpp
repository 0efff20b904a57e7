#include "kit/grid/frmColOptions.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientSession.h"
#include "core/session/ReportFiles.h"
#include "kit/grid/GroupingModel.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetColumns.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ScreenLock.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Common = QStringLiteral("Common");
const QString VisibleColumn = QStringLiteral("colVisible");

} // namespace

TfrmColOptions::TfrmColOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColOptions"));
    setWindowTitle(QStringLiteral("Column options"));
    mdCols = new TMemoryDataSet(this);
    mdCols->setObjectName(QStringLiteral("mdCols"));
    mdCols->addField(QStringLiteral("name"), TFieldType::String, 48);
    mdCols->addField(QStringLiteral("colname"), TFieldType::String, 48);
    mdCols->addField(QStringLiteral("vis"), TFieldType::Integer);
    mdCols->addField(QStringLiteral("en"), TFieldType::Integer);
    mdCols->addField(QStringLiteral("colindex"), TFieldType::Integer);
    mdCols->createDataSet();
    mdCols->setIndexFieldNames(QStringLiteral("colindex"));
    createActions();
    createControls();
    resize(503, 522);
    ActionListUpdate();
}

TfrmColOptions::~TfrmColOptions()
{
    // The grid goes before the rows it shows.
    delete grdMain;
}

void TfrmColOptions::createActions()
{
    const auto action = [this](const QString &name, const QString &text, void (TfrmColOptions::*run)()) {
        QAction *created = NewFormAction(this, name, text);
        connect(created, &QAction::triggered, this, run);
        return created;
    };
    aApply = action(QStringLiteral("aApply"), QStringLiteral("Apply"), &TfrmColOptions::aApplyExecute);
    aApply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    aCancel = action(QStringLiteral("aCancel"), QStringLiteral("Cancel"), &TfrmColOptions::aCancelExecute);
    aHelp = action(QStringLiteral("aHelp"), QStringLiteral("Help"), &TfrmColOptions::aHelpExecute);
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    aHelp->setIcon(HelpGlyph());
    aLockScreen = action(QStringLiteral("aLockScreen"), QStringLiteral("Lock"), &TfrmColOptions::aLockScreenExecute);
    aLockScreen->setIcon(LockGlyph());
    aOK = action(QStringLiteral("aOK"), QStringLiteral("OK"), &TfrmColOptions::aOKExecute);
    aSendErrMessage = action(QStringLiteral("aSendErrMessage"), QStringLiteral("Send an error report"),
                             &TfrmColOptions::aSendErrMessageExecute);
    aSendErrMessage->setIcon(SendErrMessageGlyph());
}

void TfrmColOptions::createControls()
{
    imgFun = new QLabel(this);
    imgFun->setObjectName(QStringLiteral("imgFun"));
    imgFun->setFixedSize(32, 32);
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    // The title in the program's main font.
    QFont bold = QApplication::font();
    if (ClientSession::exists())
        bold.setFamily(Profile().UserMainFont.Name);
    bold.setBold(true);
    lName->setFont(bold);
    bvlMain = new QFrame(this);
    bvlMain->setObjectName(QStringLiteral("bvlMain"));
    bvlMain->setFrameShape(QFrame::HLine);
    bvlMain->setFrameShadow(QFrame::Sunken);

    grdMain = new TdnDBGrid(this);
    grdMain->setObjectName(QStringLiteral("grdMain"));
    grdMain->setAllowSorting(false);
    declareListColumns();
    grdMain->setDataSet(mdCols);
    grdMain->setKeyFieldName(QStringLiteral("colname"));
    grdMain->viewport()->installEventFilter(this);

    btnUp = new QToolButton(this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    connect(btnUp, &QToolButton::clicked, this, &TfrmColOptions::btnUpClick);
    btnDown = new QToolButton(this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    connect(btnDown, &QToolButton::clicked, this, &TfrmColOptions::btnDownClick);

    chbAllowGrouping = new QCheckBox(QStringLiteral("Разрешить возможность группировки по выбранной колонке"), this);
    chbAllowGrouping->setObjectName(QStringLiteral("chbAllowGrouping"));
    connect(chbAllowGrouping, &QCheckBox::toggled, this, [this] { setChanged(true); });

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    btnLock = NewActionToolButton(panButtons, QStringLiteral("btnLock"), *aLockScreen);
    btnSendErrMessage = NewActionToolButton(panButtons, QStringLiteral("btnSendErrMessage"), *aSendErrMessage);
    btnHelp = NewActionToolButton(panButtons, QStringLiteral("btnHelp"), *aHelp);
    btnOK = NewActionButton(panButtons, QStringLiteral("btnOK"), *aOK, QSize(98, 0));
    btnOK->setDefault(true);
    btnApply = NewActionButton(panButtons, QStringLiteral("btnApply"), *aApply, QSize(98, 0));
    btnCancel = NewActionButton(panButtons, QStringLiteral("btnCancel"), *aCancel, QSize(98, 0));

    auto *title = new QHBoxLayout;
    title->addWidget(imgFun);
    title->addWidget(lName, 1);
    auto *moves = new QVBoxLayout;
    moves->addWidget(btnUp);
    moves->addWidget(btnDown);
    moves->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(grdMain, 1);
    list->addLayout(moves);
    auto *buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnLock);
    buttons->addWidget(btnSendErrMessage);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    auto *form = new QVBoxLayout(this);
    form->addLayout(title);
    form->addWidget(bvlMain);
    form->addLayout(list, 1);
    form->addWidget(chbAllowGrouping);
    form->addWidget(panButtons);
}

// The order column shows each row's place counted from 1; the visibility
// column a check mark for a shown column.
void TfrmColOptions::declareListColumns()
{
    const QIcon checked = style()->standardIcon(QStyle::SP_DialogApplyButton);
    grdMain->setColumns({
        {.name = QStringLiteral("colIndex"), .fieldName = QStringLiteral("colindex"), .tag = 2,
         .caption = QStringLiteral("№"), .width = 40,
         .getText = [](const QVariant &, int row) { return QString::number(row + 1); }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .tag = 1,
         .caption = QStringLiteral("Column"), .width = 340},
        {.name = VisibleColumn, .fieldName = QStringLiteral("vis"), .tag = 2, .caption = QStringLiteral("Shown"), .width = 70,
         .icon = [checked](const QVariant &value) { return value.toInt() == 1 ? checked : QIcon(); }},
        {.name = QStringLiteral("colColName"), .fieldName = QStringLiteral("colname"), .tag = 0, .visible = false},
    });
}

void TfrmColOptions::SetCaptions()
{
    if (!LangManager())
        return;
    aOK->setText(GetLangText(Common, QStringLiteral("OK")));
    aCancel->setText(GetLangText(Common, QStringLiteral("Cancel")));
    aApply->setText(GetLangText(Common, QStringLiteral("Apply")));
    setWindowTitle(GetLangText(Common, QStringLiteral("ColOptions")));
    grdMain->setColumnCaption(QStringLiteral("colName"), GetLangText(Common, QStringLiteral("ColName")));
    grdMain->setColumnCaption(VisibleColumn, GetLangText(Common, QStringLiteral("ColVis")));
    aLockScreen->setToolTip(GetLangText(Common, QStringLiteral("Lock")));
    aHelp->setToolTip(GetLangText(Common, QStringLiteral("Help")));
    aSendErrMessage->setToolTip(GetLangText(Common, QStringLiteral("SendErrMessage")));
    chbAllowGrouping->setText(GetLangText(Common, QStringLiteral("ColOptionsAG")));
}

void TfrmColOptions::SetGrid(GridView *grid)
{
    m_grid = grid;
    QString title;
    QPixmap picture;
    grid->GetOptionsTitle(title, picture);
    lName->setText(title);
    imgFun->setPixmap(picture);
    mdCols->disableControls();
    mdCols->emptyDataSet();
    const QStringList names = grid->columnNames();
    for (int position = 0; position < names.size(); ++position) {
        const QString &name = names[position];
        const int tag = grid->columnTag(name);
        if (tag <= 0)
            continue;
        mdCols->append();
        mdCols->fieldByName(u"name")->setAsString(grid->columnCaption(name));
        mdCols->fieldByName(u"colname")->setAsString(name);
        mdCols->fieldByName(u"vis")->setAsInteger(grid->isColumnShown(name) ? 1 : 0);
        mdCols->fieldByName(u"en")->setAsInteger(tag == 1 ? 1 : 0);
        mdCols->fieldByName(u"colindex")->setAsInteger(position);
        mdCols->post();
    }
    mdCols->first();
    mdCols->enableControls();
    const auto *dbGrid = qobject_cast<TdnDBGrid *>(grid);
    const QSignalBlocker quiet(chbAllowGrouping);
    chbAllowGrouping->setChecked(dbGrid && dbGrid->AutoHideGroupPanel() && dbGrid->AllowGrouping());
    chbAllowGrouping->setEnabled(dbGrid && dbGrid->AllowGrouping());
    setChanged(false);
}

void TfrmColOptions::setChanged(bool changed)
{
    m_changed = changed;
    ActionListUpdate();
}

void TfrmColOptions::ActionListUpdate()
{
    aOK->setEnabled(m_changed);
    aApply->setEnabled(aOK->isEnabled());
}

void TfrmColOptions::btnUpClick()
{
    moveCurrentColumn(-1);
}

void TfrmColOptions::btnDownClick()
{
    moveCurrentColumn(1);
}

// The current row and its neighbour exchange their places; the list, kept in
// place order, shows the moved row at its new place, still current.
void TfrmColOptions::moveCurrentColumn(int step)
{
    const int neighbourRow = mdCols->recNo() + step;
    if (mdCols->recNo() > 0 && neighbourRow >= 1 && neighbourRow <= mdCols->recordCount()) {
        mdCols->disableControls();
        try {
            const TBookmark moved = mdCols->bookmark();
            const int place = mdCols->fieldByName(u"colindex")->asInteger();
            mdCols->setRecNo(neighbourRow);
            const int neighbourPlace = mdCols->fieldByName(u"colindex")->asInteger();
            mdCols->edit();
            mdCols->fieldByName(u"colindex")->setAsInteger(place);
            mdCols->post();
            mdCols->gotoBookmark(moved);
            mdCols->edit();
            mdCols->fieldByName(u"colindex")->setAsInteger(neighbourPlace);
            mdCols->post();
        } catch (const std::exception &error) {
            mdCols->enableControls();
            ShowMessageDlg(messageOf(error), mdkError, mdbOk);
            return;
        }
        mdCols->enableControls();
    }
    setChanged(true);
}

// The caption column takes the room the other columns leave.
bool TfrmColOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        grdMain->FitColumn(QStringLiteral("colName"));
    if (watched == grdMain->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            grdMainMouseDown(press->position().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmColOptions::grdMainMouseDown(const QPoint &pos)
{
    const QModelIndex cell = grdMain->indexAt(pos);
    if (!cell.isValid() || grdMain->columnName(cell.column()) != VisibleColumn)
        return;
    const int row = grdMain->groupingModel()->dataSetRow(cell);
    try {
        mdCols->setRecNo(row + 1);
        if (mdCols->fieldByName(u"en")->asInteger() != 1)
            return;
        mdCols->edit();
        TField *visible = mdCols->fieldByName(u"vis");
        visible->setAsInteger(visible->asInteger() == 1 ? 0 : 1);
        mdCols->post();
    } catch (const std::exception &error) {
        ShowMessageDlg(messageOf(error), mdkError, mdbOk);
        return;
    }
    setChanged(true);
}

bool TfrmColOptions::FormCloseQuery(int modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    const TBookmark current = mdCols->bookmark();
    mdCols->disableControls();
    bool written = true;
    try {
        writeIntoGrid();
    } catch (const std::exception &error) {
        written = false;
        ShowMessageDlg(messageOf(error), mdkError, mdbOk);
    }
    if (mdCols->bookmarkValid(current))
        mdCols->gotoBookmark(current);
    mdCols->enableControls();
    if (!written)
        return false;
    if (modalResult == mrYes) {
        setChanged(false);
        return false;
    }
    return true;
}

// The rows go in place order, so each column's place is free of the ones
// still to come.
void TfrmColOptions::writeIntoGrid()
{
    for (mdCols->first(); !mdCols->eof(); mdCols->next()) {
        const QString name = mdCols->fieldByName(u"colname")->asString();
        m_grid->setColumnShown(name, mdCols->fieldByName(u"vis")->asInteger() == 1);
        m_grid->setColumnPosition(name, mdCols->fieldByName(u"colindex")->asInteger());
    }
    if (auto *dbGrid = qobject_cast<TdnDBGrid *>(m_grid)) {
        dbGrid->SetAutoHideGroupPanel(chbAllowGrouping->isChecked());
        if (!chbAllowGrouping->isChecked())
            dbGrid->clearGrouping();
    }
    QMetaObject::invokeMethod(m_grid, &GridView::WMNeedAdjust, Qt::QueuedConnection);
}

void TfrmColOptions::aOKExecute()
{
    if (FormCloseQuery(mrOk))
        done(mrOk);
}

void TfrmColOptions::aApplyExecute()
{
    FormCloseQuery(mrYes);
}

void TfrmColOptions::aCancelExecute()
{
    done(mrCancel);
}

void TfrmColOptions::reject()
{
    aCancelExecute();
}

void TfrmColOptions::aHelpExecute()
{
    ShowHelpTopic(QStringLiteral("colOptions"));
}

void TfrmColOptions::aLockScreenExecute()
{
    if (!ClientSession::exists())
        return;
    try {
        LockScreen(ClientSession::current().connection());
    } catch (const std::exception &error) {
        ShowMessageDlg(messageOf(error), mdkError, mdbOk);
    }
}

void TfrmColOptions::aSendErrMessageExecute()
{
    ShowSendMsg(QString());
}
