#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QDialog;
class WalkRecord;
class WalkUser;
struct MessageDlgRequest;

// Plays the user of every dialog the program runs modally while it lives. A
// message box is noted with its kind and text, pictured and answered: yes
// when it asks, OK otherwise. Any other dialog goes to the handler the
// current step gave for its object name; a dialog nobody expected is
// pictured, closed and stops the walk, and so does an error message. What
// stops the walk inside a run is held by the user for the step that ran it.
class WalkDialogs
{
public:
    using Handler = std::function<void(QDialog &dialog)>;

    WalkDialogs(WalkRecord &record, WalkUser &user);
    ~WalkDialogs();
    WalkDialogs(const WalkDialogs &) = delete;
    WalkDialogs &operator=(const WalkDialogs &) = delete;

    // Runs `action` while `handler` plays the dialogs named `objectName`;
    // answers whether one opened.
    bool playDuring(const QString &objectName, const Handler &handler, const std::function<void()> &action);

private:
    void answer(QDialog &dialog);
    void answerMessage(QDialog &box);
    int showMessage(const MessageDlgRequest &request);

    WalkRecord &m_record;
    WalkUser &m_user;
    QHash<QString, Handler> m_handlers;
};
