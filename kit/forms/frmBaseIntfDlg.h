#pragma once

#include "kit/forms/frmBaseSkin.h"

#include <QPointer>

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What keeps confirm off, for the user: the input that needs him and what it
// needs. No reason: nothing the user must put right.
struct OKBlock
{
    QWidget *field = nullptr;
    QString reason;
};

// The base of the client's dialogs: the button bar (confirm, Cancel, Apply),
// the keyboard conventions of the program and the refusal to save for a user
// who does not own the record.
//
// Confirm closes with mrOk and Apply with mrYes (which a descendant's
// FormCloseQuery turns into a save that keeps the dialog open); Cancel, Esc
// and the window's close button close with mrCancel. Every way out passes
// FormCloseQuery, which may keep the dialog open; a close with mrCancel
// passes MayCloseUnsaved before it.
//
// Keys: with the NextCtrlOnEnter option on, Enter in a control moves the focus
// to the next one and never closes the dialog; with it off, Enter presses the
// confirm button. Cancel and Apply are never the default button. A dialog
// opens on its first field unless it put the focus on a control itself.
// Ctrl+Up and Ctrl+Down move the focus to the previous and the next control,
// except inside an open drop-down list. When shown, the dialog
// gives its grids the program's grid colours, and every control with a
// GoNextOnEnter property (the search edits) the NextCtrlOnEnter option.
class TfrmBaseIntfDlg : public TfrmBaseSkin
{
    Q_OBJECT
public:
    explicit TfrmBaseIntfDlg(QWidget *parent = nullptr);

    // Confirm and Apply refuse to close the dialog: the user may only look.
    bool NotOwner = false;

    QAction *aApply;
    QAction *aCancel;
    QAction *aOK;
    QFrame *panButtons;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnApply;
    QLabel *lOKReason;  // why confirm is off, beside the buttons

    void SetCaptions() override;
    // Every close of the dialog goes through here.
    void reject() override;

protected:
    // Asked before the dialog closes with `modalResult`; false keeps it open.
    // It may change the result it closes with. Here every close may go on.
    virtual bool FormCloseQuery(int &modalResult);
    // Asked first when the dialog closes without saving (mrCancel); false
    // keeps it open, and it may turn the close into a confirm. Here it may.
    virtual bool MayCloseUnsaved(int &modalResult);

    // Tells what keeps confirm off: the reason beside the buttons and as the
    // tooltip of its field, which is marked as missing. A block without a
    // reason takes back what an earlier one told. A dialog calls it wherever
    // it decides on confirm.
    void ShowOKBlock(const OKBlock &block);
    // The block of `field`, which must be filled in: named by `caption`, or
    // by its label when none is given.
    static OKBlock MissingField(QWidget *field, const QString &caption = QString());

    // Adds a part of the dialog above the button bar, in order from the top.
    void addBodyWidget(QWidget *widget, int stretch = 0);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void aOKExecute();
    void aApplyExecute();
    void aCancelExecute();
    // The message and true when NotOwner forbids saving.
    bool refusedToNotOwner();
    void closeWith(int modalResult);
    void moveFocus(bool next);
    void focusFirstField();
    // A control the user types or chooses in: one Tab reaches, shown and
    // enabled, outside the button bar; a tab bar only turns pages.
    bool isField(const QWidget *control) const;
    void passNextCtrlOnEnter();

    QVBoxLayout *m_layout;
    bool m_shownOnce = false;
    QPointer<QWidget> m_blockedField;
};

// The program option NextCtrlOnEnter of the session.
bool NextCtrlOnEnter();
