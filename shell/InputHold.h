#pragma once

#include "core/data/CallWait.h"

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// What the program's windows do while a call waits for the server: the windows
// shown when the wait began take no input (a click or a key then changes
// nothing, and the window manager's close does not close them), and after a
// short while the busy cursor shows. Windows opened during the wait, such as a
// question the call needs answered, take input as usual, and so does the
// window given to the hold, whose buttons are the user's say in the wait.
class InputHold : public QObject, public CallWaitWatcher
{
public:
    explicit InputHold(QWidget *keepsInput = nullptr);
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    void waitBegins() override;
    void waitEnds() override;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QWidget *windowOf(QObject *receiver) const;
    void showBusyCursor();

    QPointer<QWidget> m_keepsInput;
    QList<QPointer<QWidget>> m_held;
    // Not a QTimer: the waits of a client transaction hold those back.
    QBasicTimer m_busyCursorDelay;
    bool m_showsBusyCursor = false;
};
