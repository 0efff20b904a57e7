#pragma once

#include "kit/forms/frmBaseIntfDlg.h"

class QLabel;
class QLineEdit;

// The first password of an account that has none: typed twice, it is taken
// once both agree. As long as the login dialog's password box.
class NewPasswordDialog : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    static constexpr int MaxPasswordLength = 24;

    explicit NewPasswordDialog(const QString &userLogin, QWidget *parent = nullptr);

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

private:
    void passwordsChanged();

    QString m_userLogin;
};
