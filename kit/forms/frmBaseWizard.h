#pragma once

#include "kit/forms/frmBaseSkin.h"

#include <QList>

class QAction;
class QFrame;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The page a walk from page `index` reaches, one page at a time forwards or
// backwards, passing over pages whose tag is 1; -1 when `index` is no page or
// the walk leaves the pages before it finds one that is not passed over.
int FindNextPage(const QList<int> &pageTags, bool forward, int index);

// The base of the step-by-step dialogs: one page of pcMain at a time, with
// Back, Next and Cancel. Next on the last page of pcMain reads Finish and
// closes the wizard with mrOk; Cancel (or Esc, or the close button) closes it
// with mrCancel and sets Cancelled. A page whose tag is 1 (SetPageTag) is
// passed over by Back and Next; when nothing but such pages lies in the
// direction of a step, the wizard stays on its page.
//
// The header (panHeader, hidden unless a descendant shows it) carries the
// screen lock, the error report and help; help opens the page named by the
// wizard's object name.
class TfrmBaseWizard : public TfrmBaseSkin
{
    Q_OBJECT
public:
    explicit TfrmBaseWizard(QWidget *parent = nullptr);

    bool Cancelled = false;

    QFrame *panButtons;
    QFrame *dnBevel1;
    QAction *aCancel;
    QAction *aNext;
    QAction *aPrior;
    QStackedWidget *pcMain;
    QWidget *tsMain;
    QPushButton *btnPrior;
    QPushButton *btnCancel;
    QPushButton *btnNext;
    QFrame *panHeader;
    QFrame *dnBevel9;
    QToolButton *btnLock;
    QToolButton *btnSendErrMessage;
    QToolButton *btnHelp;

    // A page's tag: 1 has Back and Next pass over it.
    void SetPageTag(int index, int tag);
    int PageTag(int index) const;
    int FindNextPage(bool forward, int index) const;

    void SetCaptions() override;
    void reject() override;

protected:
    void ActionListUpdate() override;
    // Back and Next; a wizard that steps its own way on some pages overrides
    // them and calls these for the others.
    virtual void aPriorExecute();
    virtual void aNextExecute();

private:
    void aCancelExecute();
    void pcMainChange();
    bool isOnLastPage() const;
    void setNextCaption();
    void focusFirstControlOf(QWidget *page);
};
