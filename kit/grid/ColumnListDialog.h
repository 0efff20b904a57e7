#pragma once

#include <QDialog>

class QAction;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPoint;
class QPushButton;
class QToolButton;
class TMemoryDataSet;
class TdnDBGrid;

// The dialogs in which the user edits the list of a grid's columns: the column
// options and the spreadsheet export's column chooser. A title of a picture
// (imgFun) and a caption (lName); the list in a grid with Up and Down beside
// it; a check box of the dialog's own; a bar with the screen lock, the error
// report and help on the left, OK and Cancel on the right.
//
// The list is mdCols, one row per column: "name" (its caption), "colname" (its
// name), "vis" (1 shown, or exported), "en" (1 when "vis" may change),
// "colindex" (its place, from 0) and the fields a dialog adds, kept in
// "colindex" order. The grid shows the place counted from 1 (colIndex), the
// caption (colName), a check mark for "vis" (colVisible) and the hidden name
// (colColName); sorting by a header is refused. A left click on the check
// mark's cell switches "vis" of a row whose "en" is 1. Up and Down exchange the
// place of the current row with its neighbour's, and the row stays current;
// at the ends nothing moves, and yet, like a switch, it counts as a change.
//
// OK closes with mrOk when FormCloseQuery agrees; Cancel, Esc and the window's
// close button close with mrCancel.
class ColumnListDialog : public QDialog
{
    Q_OBJECT

public:
    ~ColumnListDialog() override;

    // Captions and hints from the language texts; the design's remain without
    // a language manager. Descendants call it, then set their own.
    virtual void SetCaptions();
    bool Changed() const { return m_changed; }
    // Whether the dialog may close with `modalResult`.
    virtual bool FormCloseQuery(int modalResult) = 0;

    QAction *aCancel;
    QAction *aDown;
    QAction *aHelp;
    QAction *aLockScreen;
    QAction *aOK;
    QAction *aSendErrMessage;
    QAction *aUp;
    QPushButton *btnCancel;
    QToolButton *btnDown;
    QToolButton *btnHelp;
    QToolButton *btnLock;
    QPushButton *btnOK;
    QToolButton *btnSendErrMessage;
    QToolButton *btnUp;
    QFrame *bvlMain;
    QLabel *imgFun;
    QLabel *lName;
    TMemoryDataSet *mdCols;
    QWidget *panButtons;

public slots:
    void reject() override;

protected:
    // The names of the list's grid and the check box; `moreFields`, text
    // fields the dialog adds to mdCols; the help page F1 opens.
    struct Shape
    {
        QString listName;
        QString boxName;
        QStringList moreFields;
        QString helpTopic;
    };
    ColumnListDialog(const Shape &shape, QWidget *parent);

    TdnDBGrid *listGrid() const { return m_listGrid; }
    QCheckBox *box() const { return m_box; }
    // The bar's buttons after the stretch: OK and Cancel.
    QHBoxLayout *buttonBar() const { return m_buttonBar; }

    // Appends the row of a column, its place counted from 0.
    void appendColumn(const QString &caption, const QString &name, bool visible, bool enabled, int place);
    void setChanged(bool changed);
    // Enables and disables the actions after a change; nothing here.
    virtual void ActionListUpdate();

private:
    void createActions();
    void createControls(const Shape &shape);
    void declareListColumns();
    void moveCurrent(int step);
    void exchangePlaces(int neighbourRow);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void switchVisibility(const QPoint &pos);
    void aOKExecute();
    void aLockScreenExecute();

    TdnDBGrid *m_listGrid = nullptr;
    QCheckBox *m_box = nullptr;
    QHBoxLayout *m_buttonBar = nullptr;
    QString m_helpTopic;
    bool m_changed = false;
};
