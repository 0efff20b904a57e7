#pragma once

#include "common/MessageDlg.h"
#include "kit/widgets/ModalRunner.h"

#include <QHash>
#include <QKeySequence>
#include <QSet>
#include <QString>
#include <QStringList>

class QAction;
class QDialog;
class QWidget;
class TfrmCCMain;

// Plays a user who tries every enabled command of every window the program
// shows: every node of each section of the navigation window, every command
// of the list it shows, every command and button of each dialog they open,
// and of the dialogs those open, answering every question with no or cancel
// and closing each dialog once tried. What a command reaches that this build
// lacks is a finding: a form class the registry does not hold, a printer of
// the document's kind, a picker whose list is not built, the notice that a
// window is not in this build; and so is a fault of the program that the
// program-wide handler tells, or an exception escaping a command.
class CommandWalker
{
public:
    // What the walk saw of a command it met, enabled or not: in `form` (a
    // dialog's class, after its opener's: "TfrmEditWaybill>TfrmEditPosition").
    struct SeenCommand
    {
        // Enabled at any time the walk met it.
        bool enabled = false;
        // As the walk met it last.
        QString toolTip;
        QKeySequence shortcut;
        bool shortcutPressed = false;
        // What pressing its shortcut showed: messages and dialogs.
        QStringList shortcutShowed;
    };

    CommandWalker();
    ~CommandWalker();
    CommandWalker(const CommandWalker &) = delete;
    CommandWalker &operator=(const CommandWalker &) = delete;

    // The navigation window of the section `viewType`, every node of it.
    void walkSection(quint8 viewType);
    // Each registered dialog the walk has not met yet, opened for a new record.
    void walkUnreachedDialogs();

    // Commands whose shortcut the walk presses even while they are off, to
    // see that nothing shows.
    void pressShortcutsOf(const QSet<QString> &commandNames) { m_pressed = commandNames; }

    // The answer to a message box shown during the walk: no or cancel where
    // offered, else OK.
    int answerMessage(const MessageDlgRequest &request);

    QStringList findings() const { return m_findings; }
    // The registered form classes the walk showed.
    QSet<QString> shownClasses() const { return m_shown; }
    // "<form>/<command>" of every command met.
    const QHash<QString, SeenCommand> &seenCommands() const { return m_seen; }

private:
    void walkNode(TfrmCCMain &window);
    void answer(QDialog &dialog);
    void answerPicker(TfrmCCMain &picker);
    void walkCommands(QWidget &window, const QString &form, const QList<QAction *> &actions,
                      const QList<QWidget *> &buttons);
    void note(const QString &form, QAction &action);
    void pressShortcut(QWidget &window, const QString &form, QAction &action);
    void tryCommand(const QString &key, const QString &name, const std::function<void()> &run);
    void find(const QString &what);
    QString where() const { return m_path.join(QStringLiteral(" > ")); }

    QStringList m_path;
    // The chain of dialog classes open now, outermost first.
    QStringList m_forms;
    QSet<QString> m_tried;
    QSet<QString> m_shown;
    QSet<QString> m_pressed;
    QHash<QString, SeenCommand> m_seen;
    QStringList m_findings;
    QStringList *m_showing = nullptr;
    ModalAnswerer m_previousAnswerer;
};
