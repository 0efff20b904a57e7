#pragma once

#include "kit/forms/frmBaseIntfDlg.h"

class QLabel;
class QLineEdit;

// Asks for a password: the first one of an account that has none, typed
// twice and taken once both agree; or the password of a user who logs in
// again (after a lost connection, or to another database), typed once. As
// long as the login dialog's password box.
class PasswordDialog : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    static constexpr int MaxPasswordLength = 24;
    enum Purpose { NewPassword, LogInAgain };

    // `question` tells why the user logs in again; a new password needs none.
    PasswordDialog(Purpose purpose, const QString &userLogin, const QString &question = QString(),
                   QWidget *parent = nullptr);

    QLabel *lText;
    QLabel *lPass;
    QLineEdit *edPass;
    QLabel *lConfirm;
    QLineEdit *edConfirm;
    QLabel *lMismatch;

    QString Password() const;

    void SetCaptions() override;

protected:
    void ActionListUpdate() override;
    // Enter in the last box answers OK, whatever NextCtrlOnEnter says.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void passwordsChanged();

    Purpose m_purpose;
    QString m_userLogin;
    QString m_question;
};
