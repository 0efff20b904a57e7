/*
 * Keeps a password dialog open until the m_unlock function accepts the password or the tries run
 * out. FormCloseQuery decides each attempt to close: it lets a correct password through, starts a
 * wait after a wrong one, or turns the result into mrCancel at the last permitted failure. During
 * the wait the password box and the OK action are disabled; when m_wait fires they are enabled
 * again and only then is the user told that the password was wrong.
 */
#include "shell/lock/Lock.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/KeyboardLanguage.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/FormTools.h"
#include "shell/PasswordDialog.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString LockSection = QStringLiteral("frmLock");
constexpr int WaitStepMs = 1000;

QLabel *newLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    // A label would otherwise guess the format, and a login that looks like markup would not be
    // shown as it is written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString lockText(const char *key)
{
    return GetLangText(LockSection, QLatin1StringView(key));
}

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfrmLock::TfrmLock(Unlock unlock, QWidget *parent)
    : TfrmBaseIntfDlg(parent),
      lUnlock(newLabel(this, "lUnlock")),
      lUser(newLabel(this, "lUser")),
      txtUser(newLabel(this, "txtUser")),
      lPassword(newLabel(this, "lPassword")),
      edPass(new QLineEdit(this)),
      txtLang(newLabel(this, "txtLang")),
      btnHelp(NewToolButton(this, QStringLiteral("btnHelp"), HelpGlyph(), ToolButtonSize)),
      m_unlock(std::move(unlock))
{
    setObjectName(QStringLiteral("frmLock"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    btnApply->hide();
    m_wait.setSingleShot(true);
    // A coarse timer may answer a little early.
    m_wait.setTimerType(Qt::PreciseTimer);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // The box has to be enabled before tellWrongPassword, because a disabled widget cannot
        // take the focus.
        setWaiting(false);
        tellWrongPassword();
    });

    QFont bold = lUnlock->font();
    bold.setBold(true);
    lUnlock->setFont(bold);
    edPass->setObjectName(QStringLiteral("edPass"));
    edPass->setEchoMode(QLineEdit::Password);
    edPass->setMaxLength(PasswordDialog::MaxPasswordLength);
    edPass->installEventFilter(this);
    txtLang->setFrameShape(QFrame::Panel);
    txtLang->setAlignment(Qt::AlignCenter);
    txtLang->setMinimumWidth(28);

    auto *body = new QFrame(this);
    body->setObjectName(QStringLiteral("panMain"));
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(8);
    grid->addWidget(lUnlock, 0, 0, 1, 3);
    grid->addWidget(btnHelp, 0, 3, Qt::AlignRight);
    grid->addWidget(lUser, 1, 0);
    grid->addWidget(txtUser, 1, 1, 1, 3);
    grid->addWidget(lPassword, 2, 0);
    grid->addWidget(edPass, 2, 1, 1, 2);
    grid->addWidget(txtLang, 2, 3);
    grid->setColumnStretch(1, 1);
    addBodyWidget(body, 1);
    setMinimumWidth(360);

    connect(btnHelp, &QToolButton::clicked, this, [this] { ShowHelpTopic(ClassName()); });
    connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this,
            [this] { ShowKbdLangCode(*txtLang, GetKbdLangCode()); });
    // The signal above comes only on a change, so the first language code is shown by hand.
    ShowKbdLangCode(*txtLang, GetKbdLangCode());
    SetCaptions();
    edPass->setFocus();
}

void TfrmLock::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    btnHelp->setToolTip(GetLangText(QStringLiteral("Common"), QStringLiteral("Help")));
    aCancel->setText(lockText("FinishWork"));
    setWindowTitle(GetBrandTitle());
    lUnlock->setText(u' ' + lockText("Title") + u' ');
    lUser->setText(lockText("UserName") + u':');
    lPassword->setText(lockText("Password") + u':');
    txtUser->setText(Profile().UserLogin);
}

int TfrmLock::WaitAfterFailure(int failuresBefore)
{
    // The wait grows by one second per earlier failure: 0 ms after the first, 1000 after the
    // second, 2000 after the third. Even 0 ms goes through the event loop, so the message comes
    // after FormCloseQuery has returned.
    return failuresBefore * WaitStepMs;
}

// QDialog sends Esc here; doing nothing keeps the dialog open.
void TfrmLock::reject() {}

bool TfrmLock::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk) {
        // A pending wait must not report a wrong password after the dialog has closed.
        m_wait.stop();
        return true;
    }
    // An OK during the wait is refused without trying the password or counting a failure.
    if (IsWaiting())
        return false;
    if (m_unlock(edPass->text()))
        return true;
    if (!countFailure()) {
        ShowMessageDlg(lockText("TooManyAttempts"), mdkError, mdbOk);
        // The result is passed by reference, so the dialog closes with mrCancel although OK was
        // pressed, and the caller cannot take it for an unlock.
        modalResult = mrCancel;
        return true;
    }
    setWaiting(true);
    // countFailure has already counted this failure, while WaitAfterFailure expects the number
    // before it.
    m_wait.start(WaitAfterFailure(m_failures - 1));
    return false;
}

bool TfrmLock::countFailure()
{
    ++m_failures;
    // False means that no try is left; failure number MaxFailures is itself the last.
    return m_failures < MaxFailures;
}

// Enter tries the password once: the edit keeps it from the dialog, whose
// own Enter handling would press the button a second time.
bool TfrmLock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edPass && isEnter(event)) {
        // A disabled action ignores trigger, so Enter does nothing during a wait.
        aOK->trigger();
        return true;
    }
    return TfrmBaseIntfDlg::eventFilter(watched, event);
}

void TfrmLock::showEvent(QShowEvent *event)
{
    TfrmBaseIntfDlg::showEvent(event);
    edPass->setFocus();
}

void TfrmLock::setWaiting(bool waiting)
{
    edPass->setEnabled(!waiting);
    aOK->setEnabled(!waiting);
}

void TfrmLock::tellWrongPassword()
{
    ShowMessageDlg(lockText("IncorrectPass"), mdkError, mdbOk);
    // With the old text selected, the next key typed replaces it. The focus is set again because
    // disabling the box took it away.
    edPass->selectAll();
    edPass->setFocus();
}
