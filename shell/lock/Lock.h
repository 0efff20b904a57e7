#pragma once

#include "kit/forms/frmBaseIntfDlg.h"

#include <QTimer>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

// The lock screen: it covers the program until the logged-in user types the
// password again, which the server checks (`unlock`), or ends the work.
//
// A wrong password is answered after a wait that grows by a second with each
// failure (none after the first); the window keeps painting meanwhile, and
// only the password and the confirm button wait. After MaxFailures wrong
// passwords the lock closes as if the user had ended the work, which ends the
// session. Esc does nothing: only the button ends the work.
class TfrmLock : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    using Unlock = std::function<bool(const QString &password)>;

    static constexpr int MaxFailures = 5;

    explicit TfrmLock(Unlock unlock, QWidget *parent = nullptr);

    QLabel *lUnlock;
    QLabel *lUser;
    QLabel *txtUser;
    QLabel *lPassword;
    QLineEdit *edPass;
    QLabel *txtLang;
    QToolButton *btnHelp;

    void SetCaptions() override;
    void reject() override;

    // Milliseconds before a wrong password is answered, after `failuresBefore`
    // earlier ones.
    static int WaitAfterFailure(int failuresBefore);
    // A wrong password is being answered: the password cannot be tried yet.
    bool IsWaiting() const { return m_wait.isActive(); }

protected:
    bool FormCloseQuery(int &modalResult) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setWaiting(bool waiting);
    void tellWrongPassword();
    // False when the failures reached MaxFailures.
    bool countFailure();

    Unlock m_unlock;
    int m_failures = 0;
    QTimer m_wait;
};
