#pragma once

#include "kit/forms/dnFormStorage.h"
#include "kit/forms/frmBaseSkin.h"

#include <QDateTime>
#include <QList>
#include <functional>

class AdPanel;
class ImageList;
class NavigationWindow;
class QAction;
class QActionGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class StatusPanel;
class TdnSocketConnection;
class TdnSpeedButton;
class TvtFunctionBuffer;

// The client's main window, one for the program's life: the menu bar with the
// program's commands, the section buttons (F2 to F8) each opening the
// navigation window of its section inside the MDI area, the history of the
// lists the user opened with its back and forward menus, the working date
// every navigation window works on, the status bar, and the advertising panel
// (AdPanel.h).
//
// The sections open only where the user may view some function below one of
// their roots in the navigation tree; the database commands are the
// administrator's, and the server refuses them to anyone else. The main
// window passes the server's change notifications, refreshes by class name
// and the working date on to its navigation windows (NavigationWindow.h).
class TfrmMain : public TfrmBaseSkin
{
    Q_OBJECT
public:
    // Made after the login and the profile, on the session's connection.
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The sections.
    QAction *aDocs;
    QAction *aWarehouse;
    QAction *aFinances;
    QAction *aReports;
    QAction *aRefs;
    QAction *aService;
    QAction *aInternet;
    // The history.
    QAction *aBufPrior;
    QAction *aBufNext;
    // The commands of the menu bar.
    QAction *aExcelImport;
    QAction *aUpdateStat;
    QAction *aBackupDB;
    QAction *aRestoreDB;
    QAction *aNewDB;
    QAction *aExit;
    QAction *aLang;
    QAction *aOptions;
    QAction *aHelp;
    QAction *aTutorial;
    QAction *aURL;
    QAction *aAbout;
    QAction *miShowTrace;
    QAction *miTopByTime;
    QAction *miTopByCalls;

    QMenuBar *tbMenu;
    QMenu *mnuFile;
    QMenu *mnuDB;
    QMenu *mnuTools;
    QMenu *smEnt;
    QMenu *mnuLang;
    QMenu *mnuHelp;
    QMenu *mnuDebug;
    QLineEdit *edSrvDebugLevel;
    QLabel *lblStatus;

    TdnSpeedButton *btnBufPrior;
    TdnSpeedButton *btnBufNext;
    QMenu *pmPriorBufferHistory;
    QMenu *pmNextBufferHistory;
    TdnSpeedButton *btnDocs;
    TdnSpeedButton *btnWMat;
    TdnSpeedButton *btnFinances;
    TdnSpeedButton *btnReports;
    TdnSpeedButton *btnRefs;
    TdnSpeedButton *btnService;
    TdnSpeedButton *btnInet;
    QLabel *lOnDate;
    QDateEdit *edOnDate;

    QMdiArea *mdiMain;
    QStatusBar *sbMain;
    // The advertising panel at the foot.
    AdPanel *panInfo;
    // Panel 0 the user and the server, 1 the version and the current
    // enterprise, 2 empty, 3 the single-user mode.
    QList<StatusPanel *> sbPanels;

    TvtFunctionBuffer *bufMain;

    // Adds a history entry (not while an entry is replayed).
    void AddToBuffer(quint8 viewType, int funId, const QString &caption, const QString &className, int param, int id,
                     int posId);
    // True while a history entry is replayed: lists add no entry meanwhile.
    bool HistorySuspended() const { return m_historySuspended; }
    // Refreshes the lists of `className` in every navigation window of the
    // MDI area; "WH" rebuilds the warehouse trees of the stock windows.
    void ExecRefresh(const QString &className, int wParam, int lParam);
    // Makes the section of `viewType` the active one, when it is another, and
    // locates record `id` of `className` in it; only while a navigation
    // window is the active MDI child.
    void ExecLocate(quint8 viewType, const QString &className, int id, int param);
    // The captions of the main window and of every MDI child, again.
    void ReloadRes();
    // Refreshes the document lists that show the current enterprise's documents only.
    void RefreshMultiEnts();
    // Marks the section button of `viewType` as the active one; then the
    // advertisement, when it is due.
    void ResetActive(quint8 viewType);
    // The section that `viewType` falls back to while it is disabled.
    quint8 GetEnabledView(quint8 viewType) const;
    // No section but the internet is enabled.
    bool AllDisabled() const;
    // Enables the sections and commands the session user may use.
    void SetBtnStates();
    // The status bar again; then the advertisement, when it is due.
    void RefreshStatusBar();

    // The section of `viewType`: its navigation window activated, or a new
    // one opened; nullptr when no navigation window class is set.
    NavigationWindow *OpenSection(quint8 viewType);
    // The navigation windows of the MDI area, and the active one.
    QList<NavigationWindow *> NavigationWindows() const;
    NavigationWindow *ActiveNavigationWindow() const;
    // The working date, as the navigation windows get it.
    QDateTime OnDate() const;

    // The database changed (a restore, a new database, a reconnect): the
    // session's profile, the rights, and the windows again.
    void ReloadSession();

    void SetCaptions() override;

protected:
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createSections();
    void createHistory();
    void createCommands();
    void createMenus();
    void createDebugMenu();
    void createStatusBar();
    void layOut();
    void FormCreate();
    void FormShow();
    void FormDestroy();

    TdnSocketConnection &connection() const;
    QAction *sectionAction(quint8 viewType) const;
    QMdiSubWindow *findSection(quint8 viewType) const;
    NavigationWindow *openNewSection(quint8 viewType);
    void runSection(quint8 viewType);
    void aHelpExecute();
    // Runs a command as a slot must: an error is reported, never thrown on.
    void runReporting(const std::function<void()> &work);

    void updateHistoryActions();
    void bufMainChange();
    void BuildBufferHistoryMenu(QMenu *menu, bool backward);
    void edOnDateChange();
    void passOnCallBack(int sourceAddr, int param);

    void RebuildLngMenu();
    void RebuildEntMenu();
    void entItemClick(QAction *item);
    void langItemClick(QAction *item);
    void runRegisteredDialog(const QString &className);
    void openWebAddress(const QUrl &url);
    void aNewDBExecute();
    void aRestoreDBExecute();
    void showTrace(int mode);
    void readServerDebugLevel();
    void setServerDebugLevel();
    void reloadWindows();
    void updatePanelWidths();

    TdnFormStorage FormStorage;
    ImageList *m_sectionGlyphs;
    ImageList *m_smallGlyphs;
    QActionGroup *m_langItems;
    QString m_serverDebugLevel;
    bool m_historySuspended = false;
    bool m_shownOnce = false;
};

// The main window while it exists, else nullptr.
TfrmMain *frmMain();
