#include "shell/InputHold.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int BusyCursorDelayMs = 300;

bool isUserInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // The window manager's close; the program's own closes go on.
        return event.spontaneous();
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(QWidget *keepsInput) : m_keepsInput(keepsInput) {}

// A hold that goes during a wait ends it.
InputHold::~InputHold()
{
    waitEnds();
}

void InputHold::waitBegins()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != m_keepsInput)
            m_held.append(window);
    }
    qApp->installEventFilter(this);
    m_busyCursorDelay.start(BusyCursorDelayMs, this);
}

void InputHold::waitEnds()
{
    qApp->removeEventFilter(this);
    m_held.clear();
    m_busyCursorDelay.stop();
    if (m_showsBusyCursor)
        QGuiApplication::restoreOverrideCursor();
    m_showsBusyCursor = false;
}

void InputHold::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_busyCursorDelay.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_busyCursorDelay.stop();
    showBusyCursor();
}

void InputHold::showBusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    m_showsBusyCursor = true;
}

bool InputHold::eventFilter(QObject *receiver, QEvent *event)
{
    if (!isUserInput(*event))
        return false;
    QWidget *window = windowOf(receiver);
    if (!window || !m_held.contains(window))
        return false;
    // A shortcut claimed as the focus widget's own key arrives as a key
    // press, which is held as well; anything else is refused.
    event->setAccepted(event->type() == QEvent::ShortcutOverride);
    return true;
}

// Input reaches a window first and then its widgets; a shortcut goes to its
// action, which acts for the active window.
QWidget *InputHold::windowOf(QObject *receiver) const
{
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->window();
    if (auto *window = qobject_cast<QWindow *>(receiver)) {
        for (const QPointer<QWidget> &held : m_held) {
            if (held && held->windowHandle() == window)
                return held;
        }
        return nullptr;
    }
    return QApplication::activeWindow();
}
