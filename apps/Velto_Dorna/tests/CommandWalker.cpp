#include "CommandWalker.h"

#include "common/LangText.h"
#include "core/session/DocumentPrint.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/dnSpeedButton.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavigationTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

// Dialogs opened from dialogs so deep are closed untried: every class is
// tried where it opens less deep.
constexpr int MaxDialogDepth = 3;

// Commands left untried. The reconnect ends the session the rest of the walk
// needs when the user does not give the password again. The help shows its
// page, which every form has (dorna_forms_tests), from the program's folder,
// which a test has not.
const QSet<QString> Untried{QStringLiteral("aReconnect"), QStringLiteral("aHelp")};

void settle()
{
    QTest::qWait(10);
}

QString nameOf(const QObject &object, const QString &text)
{
    return object.objectName().isEmpty() ? text : object.objectName();
}

// Commands that close their window go last, so that the others are tried
// while it is open.
bool closesItsWindow(const QString &name)
{
    static const QRegularExpression closing(QStringLiteral("^(a|btn)?(OK|Ok|Cancel|Close|Exit|Select)$"));
    return closing.match(name).hasMatch();
}

template<typename Item>
QList<QPointer<Item>> closingLast(const QList<Item *> &items)
{
    QList<QPointer<Item>> ordered;
    for (Item *item : items) {
        if (!closesItsWindow(item->objectName()))
            ordered.append(item);
    }
    for (Item *item : items) {
        if (closesItsWindow(item->objectName()))
            ordered.append(item);
    }
    return ordered;
}

// A button that does something of its own when pressed: not one that shows
// a command tried as a command, switches a state or drops a menu down.
bool pressesByItself(const QWidget &button)
{
    if (auto *plain = qobject_cast<const QAbstractButton *>(&button)) {
        const auto *tool = qobject_cast<const QToolButton *>(plain);
        return !plain->isCheckable() && !(tool && (tool->defaultAction() || tool->menu()));
    }
    if (auto *speed = qobject_cast<const TdnSpeedButton *>(&button))
        return !speed->Action() && !speed->PopupMenu();
    return false;
}

// The buttons of `window` that a user presses.
QList<QWidget *> buttonsOf(QWidget &window)
{
    QList<QWidget *> buttons;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<TdnSpeedButton *>(widget))
            buttons.append(widget);
    }
    return buttons;
}

// The name of a control inside the nearest named control holding it: the
// reference buttons of the search edits share one name.
QString qualifiedName(const QWidget &control, const QWidget &window)
{
    for (const QWidget *holder = control.parentWidget(); holder && holder != &window; holder = holder->parentWidget()) {
        if (!holder->objectName().isEmpty())
            return holder->objectName() + u'.' + control.objectName();
    }
    return control.objectName();
}

bool isInside(const QObject *object, const QObject *ancestor)
{
    for (; object; object = object->parent()) {
        if (object == ancestor)
            return true;
    }
    return false;
}

// The commands of the navigation window and of its current frame, not those
// of the frames it keeps hidden.
QList<QAction *> navigationCommands(TfrmCCMain &window, TdnBaseFrame &frame)
{
    QList<QAction *> commands;
    for (QAction *action : window.findChildren<QAction *>()) {
        if (!isInside(action, window.panData) || isInside(action, &frame))
            commands.append(action);
    }
    return commands;
}

QString nodePath(const QTreeWidgetItem *node)
{
    QStringList names;
    for (; node; node = node->parent())
        names.prepend(node->text(0));
    return names.join(u'/');
}

} // namespace

CommandWalker::CommandWalker()
{
    m_previousAnswerer = SetModalAnswerer([this](QDialog &dialog) { answer(dialog); });
    Forms().setMissObserver([this](const QString &className) {
        find(QStringLiteral("asks for the form class %1, which this build lacks").arg(className));
    });
}

CommandWalker::~CommandWalker()
{
    Forms().setMissObserver(nullptr);
    SetModalAnswerer(std::move(m_previousAnswerer));
}

void CommandWalker::walkSection(quint8 viewType)
{
    TfrmCCMain window;
    window.resize(1000, 600);
    window.SetOnDate(QDateTime::currentDateTime());
    window.SetViewType(viewType);
    window.show();
    settle();
    QSet<QString> walkedLists;
    // The tree may grow as its nodes are opened: it is read again at each step.
    for (int index = 0; index < window.tlMain->NodesInIndexOrder().size(); ++index) {
        QTreeWidgetItem *node = window.tlMain->NodesInIndexOrder().at(index);
        const TTreeItemInfo *info = NavigationTree::ItemInfo(node);
        if (!info || info->ClassName.isEmpty())
            continue;
        const QString list = QStringLiteral("%1/%2").arg(info->ClassName).arg(info->GType);
        if (walkedLists.contains(list))
            continue;
        walkedLists.insert(list);
        m_path = {QStringLiteral("section %1: %2").arg(viewType).arg(nodePath(node))};
        window.tlMain->setCurrentItem(node);
        settle();
        walkNode(window);
        if (!window.isVisible())
            window.show();
    }
    m_path.clear();
}

void CommandWalker::walkNode(TfrmCCMain &window)
{
    TdnBaseFrame *frame = window.CurrentFrame();
    // A node of a list that is not built shows a page saying so: it is no command.
    if (!frame || window.txtNoFrame->isVisible())
        return;
    m_shown.insert(frame->ClassName());
    const QString form = frame->ClassName();
    m_path.append(form);
    walkCommands(window, form, navigationCommands(window, *frame), buttonsOf(*frame));
    m_path.removeLast();
}

void CommandWalker::walkUnreachedDialogs()
{
    for (const QString &className : Forms().classNames()) {
        if (m_shown.contains(className) || Forms().frameTraits(className))
            continue;
        m_path = {QStringLiteral("a new %1").arg(className)};
        std::unique_ptr<QWidget> form = Forms().info(className).create();
        if (qobject_cast<TBaseDlg *>(form.get())) {
            DialogRequest request;
            request.dialogClass = [&form] { return std::unique_ptr<TBaseDlg>(static_cast<TBaseDlg *>(form.release())); };
            request.action = faNew;
            request.onDate = QDateTime::currentDateTime();
            OpenEditDialog(request);
        } else if (auto *dialog = qobject_cast<QDialog *>(form.get())) {
            RunModal(*dialog);
        }
    }
    m_path.clear();
}

void CommandWalker::answer(QDialog &dialog)
{
    if (auto *picker = qobject_cast<TfrmCCMain *>(&dialog)) {
        answerPicker(*picker);
        return;
    }
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    if (m_showing)
        m_showing->append(QStringLiteral("the dialog ") + className);
    if (Forms().find(className))
        m_shown.insert(className);
    if (m_forms.size() >= MaxDialogDepth)
        return;
    const QString form = m_forms.isEmpty() ? className : m_forms.last() + u'>' + className;
    m_forms.append(className);
    m_path.append(className);
    settle();
    walkCommands(dialog, form, dialog.findChildren<QAction *>(), buttonsOf(dialog));
    m_path.removeLast();
    m_forms.removeLast();
}

void CommandWalker::answerPicker(TfrmCCMain &picker)
{
    if (m_showing)
        m_showing->append(QStringLiteral("a picker"));
    settle();
    if (picker.txtNoFrame->isVisible())
        find(QStringLiteral("opens a picker that says: ") + picker.txtNoFrame->text());
}

int CommandWalker::answerMessage(const MessageDlgRequest &request)
{
    if (m_showing)
        m_showing->append(request.text);
    const bool missing = request.text == GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild"))
        || request.text == DocumentPrinterMissingText();
    // The program-wide handler offers its error tools for a fault of the
    // program, not for what the server or a check refused.
    if (missing || request.showErrorTools)
        find(QStringLiteral("tells the user: ") + request.text);
    return request.buttons & mdbNo ? int(mrNo) : CautiousAnswer(request.buttons);
}

void CommandWalker::walkCommands(QWidget &window, const QString &form, const QList<QAction *> &actions,
                                 const QList<QWidget *> &buttons)
{
    for (const QPointer<QAction> &action : closingLast(actions)) {
        if (!action || action->isSeparator() || !window.isVisible())
            continue;
        const QString name = nameOf(*action, action->text());
        if (name.isEmpty() || Untried.contains(name))
            continue;
        note(form, *action);
        if (m_pressed.contains(name))
            pressShortcut(window, form, *action);
        if (!action || !action->isEnabled() || !action->isVisible() || action->menu())
            continue;
        tryCommand(form + u'/' + name, name, [action] {
            if (action)
                action->trigger();
        });
    }
    for (const QPointer<QWidget> &button : closingLast(buttons)) {
        if (!button || !window.isVisible() || !button->isEnabled() || !button->isVisibleTo(&window)
            || button->objectName().isEmpty() || !pressesByItself(*button))
            continue;
        const QString name = qualifiedName(*button, window);
        tryCommand(form + u'/' + name, name, [button] {
            if (auto *plain = qobject_cast<QAbstractButton *>(button.data()))
                plain->click();
            else if (auto *speed = qobject_cast<TdnSpeedButton *>(button.data()))
                speed->click();
        });
    }
}

void CommandWalker::note(const QString &form, QAction &action)
{
    SeenCommand &seen = m_seen[form + u'/' + nameOf(action, action.text())];
    seen.enabled = seen.enabled || action.isEnabled();
    seen.toolTip = action.toolTip();
    seen.shortcut = action.shortcut();
}

void CommandWalker::pressShortcut(QWidget &window, const QString &form, QAction &action)
{
    const QString key = form + u'/' + nameOf(action, action.text());
    if (action.shortcut().isEmpty() || m_seen.value(key).shortcutPressed)
        return;
    QStringList showed;
    m_showing = &showed;
    window.activateWindow();
    if (QTest::qWaitForWindowActive(&window, 2000))
        QTest::keySequence(&window, action.shortcut());
    else
        showed.append(QStringLiteral("the window never became active"));
    settle();
    m_showing = nullptr;
    m_seen[key].shortcutPressed = true;
    m_seen[key].shortcutShowed = showed;
}

void CommandWalker::tryCommand(const QString &key, const QString &name, const std::function<void()> &run)
{
    if (m_tried.contains(key))
        return;
    m_tried.insert(key);
    m_path.append(name);
    try {
        run();
        settle();
    } catch (const std::exception &e) {
        find(QStringLiteral("lets an exception escape: ") + QString::fromUtf8(e.what()));
    }
    m_path.removeLast();
}

void CommandWalker::find(const QString &what)
{
    m_findings.append(where() + QStringLiteral(": ") + what);
}
