/*
 * Keeps the list frames of a window and switches between them. The public show methods first turn
 * away requests that would change nothing, then switchTo hides and deactivates the old frame, lets
 * SelectFrame move the enabled state and the current pointer, and activates and shows the new one.
 * Lookups go through frameOf, which asks the form registry whether the tag counts. The list owns
 * the frames it has accepted until FreeFrames deletes them or Clear lets go of them.
 */
#include "kit/forms/vtFrameList.h"

#include "kit/forms/FormRegistry.h"

#include <QWidget>
#include <algorithm>

TvtFrameList::TvtFrameList(QObject *parent) : TvtFrameList(parent, Forms()) {}

// Only a reference to the registry is kept, so it must outlive the list.
TvtFrameList::TvtFrameList(QObject *parent, const FormRegistry &forms) : QObject(parent), m_forms(forms) {}

TvtFrameList::~TvtFrameList()
{
    FreeFrames();
}

void TvtFrameList::AddFrame(IListFrame *frame, bool show)
{
    const QString className = frame->ClassName();
    if (FrameExists(className, frame->Tag()))
        return;
    // Appended before it is shown, because ShowFrame finds only frames that are held.
    m_frames.append(frame);
    if (show)
        ShowFrame(className, frame->Tag());
    else
        frame->widget()->hide();
}

bool TvtFrameList::FrameExists(const QString &className, int tag) const
{
    return std::any_of(m_frames.cbegin(), m_frames.cend(), [&](IListFrame *frame) {
        return frame->ClassName() == className && frame->Tag() == tag;
    });
}

void TvtFrameList::ShowFrame(const QString &className, int tag)
{
    if (className == m_currentClassName && m_current && m_current->Tag() == tag)
        return;
    // A frame that is not held changes nothing: the current one stays shown,
    // activated and named, so that it goes on taking its refreshes.
    if (!className.isEmpty() && !frameOf(className, tag))
        return;
    switchTo(className, tag);
}

void TvtFrameList::ShowFrameByName(const QString &className)
{
    if (className == m_currentClassName)
        return;
    if (!className.isEmpty() && !frameOf(className, 0))
        return;
    switchTo(className, 0);
}

// A frame out of sight reads nothing; the one shown reads its refreshes.
void TvtFrameList::switchTo(const QString &className, int tag)
{
    // Has to come before SelectFrame, which replaces m_current; afterwards the old frame could no
    // longer be reached from here.
    if (m_current) {
        m_current->widget()->hide();
        m_current->setActivated(false);
    }
    SelectFrame(className, tag);
    m_currentClassName = className;
    if (m_current) {
        m_current->setActivated(true);
        m_current->widget()->show();
    }
}

void TvtFrameList::SetCaptions()
{
    for (IListFrame *frame : std::as_const(m_frames))
        frame->SetCaptions();
}

void TvtFrameList::SetOnDate(const QDateTime &date)
{
    for (IListFrame *frame : std::as_const(m_frames))
        frame->SetOnDate(date);
}

void TvtFrameList::FreeFrames()
{
    // Works on a copy and empties the list first, so that while the frames close, Current() is
    // null and the list holds no pointer to a deleted frame.
    const QList<IListFrame *> frames = m_frames;
    Clear();
    for (IListFrame *frame : frames) {
        frame->DoClose();
        delete frame->widget();
    }
}

void TvtFrameList::Clear()
{
    m_frames.clear();
    m_current = nullptr;
    m_currentClassName.clear();
}

IListFrame *TvtFrameList::frameOf(const QString &className, int tag) const
{
    // A class without traits in the registry is matched by its tag as well. Where several frames
    // match, the one added first is found.
    const FrameTraits *traits = m_forms.frameTraits(className);
    const bool byName = traits && traits->tagless;
    for (IListFrame *frame : m_frames) {
        if (frame->ClassName() == className && (byName || frame->Tag() == tag))
            return frame;
    }
    return nullptr;
}

void TvtFrameList::SelectFrame(const QString &className, int tag)
{
    if (className.isEmpty()) {
        m_current = nullptr;
        return;
    }
    IListFrame *found = frameOf(className, tag);
    // Checked before the old frame is touched, so a failed lookup leaves the current frame
    // enabled.
    if (!found)
        return;
    if (m_current) {
        // The enabled state is set before the update, so that the actions are evaluated against
        // the new state.
        m_current->widget()->setEnabled(false);
        m_current->UpdateActionList();
    }
    m_current = found;
    found->widget()->setEnabled(true);
    found->UpdateActionList();
    // Directly connected slots run here, before switchTo activates and shows the new frame.
    emit OnChange();
}
