#pragma once

#include "kit/forms/frmBaseSkin.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TdnGroupBox;
class TdnLabel;
class TdnSocketConnection;
class TxButton;

// The login dialog, with which every session of the client begins. It names
// the application server ("host[:port]"), connects to it (the green OK button
// tells that the server answers; a red host text that it does not), lists the
// databases the server offers once the list is dropped down, and logs the
// user in with the password and, if asked, the exclusive mode. It closes with
// mrOk only after a successful login; Cancel and Esc close it with mrCancel.
// The administrator session of the new-database button ends with the wizard.
//
// It remembers the user names (the last one first), the hosts, the last host
// and the last database (RememberedLogin), never a password, and fills in the
// last user; on a first start no user is filled in. A blank host becomes the application server this computer
// runs (found by the discovery probe, with its port), else "localhost". After
// a login it sends the usage report and checks for updates, when the user
// agreed to that (MakerWebAgreed).
class TfrmLogin : public TfrmBaseSkin
{
    Q_OBJECT
public:
    TfrmLogin(TdnSocketConnection &connection, const QString &programFolder, QWidget *parent = nullptr);
    ~TfrmLogin() override;

    QFrame *panMain;
    QFrame *panHeader;
    QLabel *imgBG;
    TdnLabel *lTradeMark;
    QLabel *lApp;
    QLabel *LogoNY;
    QLabel *lVersion;
    QLabel *lCopyright;
    TdnGroupBox *gbMain;
    QLabel *lUser;
    QComboBox *edUser;
    QLabel *lPassword;
    QLineEdit *edPass;
    QLabel *lLang;
    QCheckBox *chbSingleMode;
    QToolButton *btnHelp;
    QFrame *panParams;
    QToolButton *btnDBWiz;
    TdnLabel *lHost;
    QComboBox *edHost;
    QToolButton *btnHost;
    TdnLabel *lDB;
    QComboBox *cbDB;
    QFrame *panButtons;
    TxButton *btnOK;
    TxButton *btnCancel;
    TxButton *btnParams;
    QAction *aCancel;
    QAction *aHelp;

    // 0 logs a user in; 1 only connects to the server (no user, no password).
    void SetLoginType(int loginType);
    // Shows or hides the connection parameters (host and database).
    void btnParamsClick();
    // Fills the database list from the server, once per host text.
    void cbDBPropertiesInitPopup();
    // Connects to the server of the host text; false (host text red) when it
    // does not answer.
    bool ConnectToServer();
    // Makes a new database or registers one, through the start wizard, after
    // a login as the administrator of the server's default database; the
    // list then offers the database made.
    void btnDBWizClick();
    // The database `dbid` was registered: the list is loaded again and
    // stands on it.
    void WMRefresh(int dbid);

    void SetCaptions() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void btnOkClick();
    void btnHostClick();
    void edHostPropertiesChange();
    void loadBackground(const QString &programFolder);
    void loadRemembered();
    void saveSettings();
    int selectedDBID() const;
    void setHostColor(bool answers);
    void showServerAnswers();
    bool loggedIn(int result) const;

    TdnSocketConnection &m_connection;
    int m_loginType = 0;
    int m_runCount = 0;
    bool m_dbListLoaded = false;
    bool m_shownOnce = false;
};
