// The navigation window as a modal picker: Select and its enabled state, the
// answer to the opener, and the messages passed on to it.

#include "shell/navigation/frmCCMain.h"

#include "kit/widgets/ModalRunner.h"
#include "shell/navigation/NavigationRules.h"

#include <QAction>
#include <QPushButton>

// Lets the navigation window serve as a modal picker that answers whoever opened it. The frame on
// show decides whether Select is possible, by its own rule or else by its current record id.
// done() works that state out afresh before accepting a result of 1, sends the pick to the opener
// and only then hands the result to the base class.
IStockPickFrame *TfrmCCMain::stockFrame()
{
    return dynamic_cast<IStockPickFrame *>(CurrentFrame());
}

IGoodsPickFrame *TfrmCCMain::goodsFrame()
{
    return dynamic_cast<IGoodsPickFrame *>(CurrentFrame());
}

int TfrmCCMain::showModal()
{
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    return RunModal(*this);
}

void TfrmCCMain::ActionListUpdate()
{
    if (IsPicker())
        updateSelectState();
}

void TfrmCCMain::updateSelectState()
{
    aSelect->setEnabled(IsPicker() && canSelect());
    btnSelect->setEnabled(aSelect->isEnabled());
}

bool TfrmCCMain::canSelect() const
{
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame)
        return false;
    const auto *answering = dynamic_cast<const IPickAnswerFrame *>(frame);
    // A frame with its own rule has the last word: when it says no, a positive CurrentID doesn't
    // count.
    if (answering && answering->HasOwnSelectRule())
        return answering->CanSelect();
    return frame->CurrentID > 0;
}

void TfrmCCMain::WMSelectItem()
{
    updateSelectState();
    if (aSelect->isEnabled())
        aSelect->trigger();
}

// Select answers 1, Cancel and the window's close 2; an MDI window has no
// modal result and stays.
void TfrmCCMain::done(int result)
{
    if (!IsPicker())
        return;
    if (result == 1) {
        updateSelectState();
        // With nothing to select, a result of 1 is dropped and the picker stays open.
        if (!aSelect->isEnabled())
            return;
        sendPickAnswer();
    }
    NavigationWindow::done(result);
}

void TfrmCCMain::reject()
{
    done(2);
}

void TfrmCCMain::sendPickAnswer()
{
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame)
        return;
    const int frameKind = quint8(frame->FrameKind);
    auto *answering = dynamic_cast<IPickAnswerFrame *>(frame);
    // A frame that returns true has answered the opener itself, so neither WMRefresh nor
    // SelectRecord follows.
    if (answering && answering->SendPickAnswer(CallerHandle, frameKind))
        return;
    if (CallerHandle)
        CallerHandle->WMRefresh(frame->CurrentID, frameKind);
    frame->SelectRecord();
}

void TfrmCCMain::WMDelete(int value)
{
    if (!CallerHandle)
        return;
    const TdnBaseFrame *frame = CurrentFrame();
    CallerHandle->WMDelete(value, frame ? quint8(frame->FrameKind) : 0);
}
