#pragma once

#include "server/SrvMainForm.h"
#include "server/forms/SrvProperties.h"

#include <QMainWindow>
#include <QSystemTrayIcon>

class QAction;
class QFileDialog;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
namespace srv {
class TdmData;
}

// The server's main window: hidden, reached through the tray icon, it lists
// the connected clients while it is shown. The tray icon's menu opens the about
// box, the properties and the log viewer, and shuts the server down.
class TfrmMain : public QMainWindow, public SrvMainForm
{
    Q_OBJECT
public:
    enum ClientColumn { colClient = 0, colConnTime = 1, colCheckTime = 2 };
    static constexpr int ClientsRefreshMs = 2000;

    explicit TfrmMain(const SrvMainFormContext &context, QWidget *parent = nullptr);
    ~TfrmMain() override;

    void AddTrayIcon() override;
    void SetCaptions();
    // What the tray icon does when clicked.
    void trayIconActivated(QSystemTrayIcon::ActivationReason reason);
    // Refills the client list from the server's session list.
    void tmrClientsTimer();

    void mnuPropsClick();
    void mnuLogClick();
    void mnuAboutClick();
    void mnuShutdownClick();
    void btnDebug1Click();
    void btnDebug2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void buildPopupMenu();
    void FormCreate();
    void FormShow();
    void FormHide();
    void showClient(const TxClientInfo &client);
    QString chosenFile();

    srv::TdmData &m_dmData;
    TxSrvDB &m_srvDB;
    DbAccount m_dbAccount;
    SrvProperties m_properties;
    bool m_clientsBusy = false;
    QSystemTrayIcon *m_trayIcon = nullptr;

    QTabWidget *pcMain;
    QWidget *tsClients;
    QTreeWidget *lvMain;
    QWidget *tsLog;
    QPlainTextEdit *memLog;
    QWidget *tsDebug;
    QPlainTextEdit *Memo1;
    QPushButton *btnDebug1;
    QPushButton *btnDebug2;
    QMenu *PopupMenu;
    QAction *mnuTitle;
    QAction *mnuProps;
    QAction *mnuLog;
    QAction *mnuShutdown;
    QTimer *tmrClients;
    QFileDialog *OpenDialog1;
};
