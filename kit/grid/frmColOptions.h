#pragma once

#include <QDialog>

class GridView;
class QAbstractButton;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TMemoryDataSet;
class TdnDBGrid;

// The column options of a grid: the user shows and hides its columns (those
// with Tag 1), puts them in another order and switches grouping on or off.
// Columns with Tag 0 are not listed; those with Tag 2 and above are listed,
// but their visibility cannot be changed.
//
// The list is a memory dataset, one row per listed column: "name" (the
// caption), "colname" (the column's name), "vis" (1 shown), "en" (1 when its
// visibility may change) and "colindex" (its place), kept in "colindex" order.
// OK and Apply write the list into the grid and then call the grid's
// WMNeedAdjust through the event loop; Apply keeps the dialog open. Cancel
// closes without undoing what Apply wrote.
class TfrmColOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmColOptions(QWidget *parent = nullptr);
    ~TfrmColOptions() override;

    // Captions and hints from the language texts; the design's remain without
    // a language manager.
    void SetCaptions();
    // Lists the columns of `grid` (a TdnDBGrid or a TdnDBTreeList) with its
    // title and picture.
    void SetGrid(GridView *grid);
    GridView *Grid() const { return m_grid; }
    bool Changed() const { return m_changed; }

    // Writes the list into the grid for mrOk (then true: the dialog may close)
    // and mrYes (false: it stays); other results close without writing.
    bool FormCloseQuery(int modalResult);

    QAction *aApply;
    QAction *aCancel;
    QAction *aHelp;
    QAction *aLockScreen;
    QAction *aOK;
    QAction *aSendErrMessage;
    QPushButton *btnApply;
    QPushButton *btnCancel;
    QToolButton *btnDown;
    QToolButton *btnHelp;
    QToolButton *btnLock;
    QPushButton *btnOK;
    QToolButton *btnSendErrMessage;
    QToolButton *btnUp;
    QFrame *bvlMain;
    QCheckBox *chbAllowGrouping;
    TdnDBGrid *grdMain;
    QLabel *imgFun;
    QLabel *lName;
    TMemoryDataSet *mdCols;
    QWidget *panButtons;

public slots:
    void reject() override;

private:
    void createActions();
    void createControls();
    void declareListColumns();
    void setChanged(bool changed);
    void ActionListUpdate();
    void btnUpClick();
    void btnDownClick();
    void moveCurrentColumn(int step);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void grdMainMouseDown(const QPoint &pos);
    void writeIntoGrid();
    void aOKExecute();
    void aApplyExecute();
    void aCancelExecute();
    void aHelpExecute();
    void aLockScreenExecute();
    void aSendErrMessageExecute();

    GridView *m_grid = nullptr;
    bool m_changed = false;
};
