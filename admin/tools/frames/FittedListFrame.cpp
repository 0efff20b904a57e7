/*
 * Keeps one column layout in force by setting the fixed first width and then letting the chosen
 * column fill the rest, after showing, a refresh, a viewport resize or the grid's own request.
 */
#include "admin/tools/frames/FittedListFrame.h"

#include "kit/grid/dnDBGrid.h"

#include <QEvent>

FittedListFrame::FittedListFrame(QWidget *parent) : TfmBaseRef(parent)
{
    connect(grdMain, &GridView::needAdjust, this, [this] { fitColumns(); });
}

void FittedListFrame::DoShow()
{
    TfmBaseRef::DoShow();
    fitColumns();
}

void FittedListFrame::DoRefresh(int id, int param)
{
    TfmBaseRef::DoRefresh(id, param);
    fitColumns();
}

bool FittedListFrame::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = TfmBaseRef::eventFilter(watched, event);
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

void FittedListFrame::fitColumns()
{
    // A derived frame that has named no fill column keeps its widths untouched.
    if (FillColumn.isEmpty())
        return;
    grdMain->setColumnWidth(grdMain->sectionOf(FirstColumn), FirstColumnWidth);
    grdMain->FitColumn(FillColumn);
}
