/*
 * Lets the user edit a grid's column list in a memory dataset and writes it back on request.
 * SetGrid must come first: it fills the rows and clears the changed state. OK and Apply both pass
 * through FormCloseQuery, which writes the rows into the grid and tells by its result whether the
 * dialog closes.
 */
#include "kit/grid/frmColOptions.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetColumns.h"
#include "kit/widgets/FormTools.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmColOptions::TfrmColOptions(QWidget *parent)
    : ColumnListDialog({.listName = QStringLiteral("grdMain"), .boxName = QStringLiteral("chbAllowGrouping"),
                        .moreFields = {}, .helpTopic = QStringLiteral("colOptions")},
                       parent),
      aApply(NewFormAction(this, QStringLiteral("aApply"), QStringLiteral("Apply"))),
      chbAllowGrouping(box()),
      grdMain(listGrid())
{
    setObjectName(QStringLiteral("frmColOptions"));
    setWindowTitle(QStringLiteral("Column options"));
    aApply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Apply takes the same path as OK but with mrYes, for which FormCloseQuery writes and then
    // returns false, so the dialog stays.
    connect(aApply, &QAction::triggered, this, [this] { FormCloseQuery(mrYes); });
    btnApply = NewActionButton(panButtons, QStringLiteral("btnApply"), *aApply, QSize(98, 0));
    buttonBar()->insertWidget(buttonBar()->indexOf(btnCancel), btnApply);
    chbAllowGrouping->setText(QStringLiteral("Разрешить возможность группировки по выбранной колонке"));
    connect(chbAllowGrouping, &QCheckBox::toggled, this, [this] { setChanged(true); });
    // Sets the buttons to match the unchanged state the dialog opens in.
    ActionListUpdate();
}

void TfrmColOptions::SetCaptions()
{
    ColumnListDialog::SetCaptions();
    // Without a language manager the texts given in the constructor remain.
    if (!LangManager())
        return;
    aOK->setText(GetLangText(CommonTexts, QStringLiteral("OK")));
    aApply->setText(GetLangText(CommonTexts, QStringLiteral("Apply")));
    setWindowTitle(GetLangText(CommonTexts, QStringLiteral("ColOptions")));
    chbAllowGrouping->setText(GetLangText(CommonTexts, QStringLiteral("ColOptionsAG")));
}

void TfrmColOptions::SetGrid(GridView *grid)
{
    m_grid = grid;
    QString title;
    QPixmap picture;
    grid->GetOptionsTitle(title, picture);
    lName->setText(title);
    imgFun->setPixmap(picture);
    // Controls are detached while the list is refilled, so the visible grid does not follow each
    // added row.
    mdCols->disableControls();
    mdCols->emptyDataSet();
    const QStringList names = grid->columnNames();
    for (int position = 0; position < names.size(); ++position) {
        const QString &name = names[position];
        const int tag = grid->columnTag(name);
        // The position still counts the columns skipped here. With tags 1, 0, 1 the listed rows
        // get places 0 and 2, which are true places in the grid.
        if (tag <= 0)
            continue;
        // The fourth argument allows changing the visibility, which only Tag 1 does.
        appendColumn(grid->columnCaption(name), name, grid->isColumnShown(name), tag == 1, position);
    }
    mdCols->first();
    mdCols->enableControls();
    const auto *dbGrid = qobject_cast<TdnDBGrid *>(grid);
    // Keeps the box's toggled signal from marking the dialog as changed while it is merely being
    // filled.
    const QSignalBlocker quiet(chbAllowGrouping);
    // For a tree list the cast gives null, so the box is both unchecked and disabled.
    chbAllowGrouping->setChecked(dbGrid && dbGrid->AutoHideGroupPanel() && dbGrid->AllowGrouping());
    chbAllowGrouping->setEnabled(dbGrid && dbGrid->AllowGrouping());
    setChanged(false);
}

void TfrmColOptions::ActionListUpdate()
{
    aOK->setEnabled(Changed());
    aApply->setEnabled(aOK->isEnabled());
}

bool TfrmColOptions::FormCloseQuery(int modalResult)
{
    // Cancel and the like close at once, with nothing written.
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    // writeIntoGrid moves the cursor through all rows, so the user's current row is kept to return
    // to.
    const TBookmark current = mdCols->bookmark();
    mdCols->disableControls();
    bool written = true;
    try {
        writeIntoGrid();
    } catch (const std::exception &error) {
        // A failure is shown and remembered, not passed on, so that the cursor and controls are
        // restored below before the dialog refuses to close.
        written = false;
        ShowMessageDlg(messageOf(error), mdkError, mdbOk);
    }
    if (mdCols->bookmarkValid(current))
        mdCols->gotoBookmark(current);
    mdCols->enableControls();
    if (!written)
        return false;
    if (modalResult == mrYes) {
        // After Apply the list and the grid agree, which also disables the buttons until the next
        // edit.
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
    // A tree list has no grouping to switch, so only a TdnDBGrid is handled.
    if (auto *dbGrid = qobject_cast<TdnDBGrid *>(m_grid)) {
        dbGrid->SetAutoHideGroupPanel(chbAllowGrouping->isChecked());
        // Turning auto-hide off alone would leave existing groups in place; clearing them also
        // hides the panel.
        if (!chbAllowGrouping->isChecked())
            dbGrid->clearGrouping();
    }
    // Queued, so the adjusting runs from the event loop after this call has finished with the grid
    // and the list.
    QMetaObject::invokeMethod(m_grid, &GridView::WMNeedAdjust, Qt::QueuedConnection);
}
