/*
 * Passes the core's requests on to the main window, which is looked up afresh through frmMain() on
 * each call, so a request made while there is no window does nothing or gets a null or false
 * answer; createPicker alone does not look for it.
 */
#include "shell/MainWindowShell.h"

#include "core/data/DeferredCall.h"
#include "shell/NavigationWindow.h"
#include "shell/frmMain.h"

void MainWindowShell::ExecRefresh(const QString &className, int wParam, int lParam)
{
    if (TfrmMain *main = frmMain())
        main->ExecRefresh(className, wParam, lParam);
}

void MainWindowShell::ExecLocate(quint8 viewType, const QString &className, int id, int param)
{
    if (TfrmMain *main = frmMain())
        main->ExecLocate(viewType, className, id, param);
}

void MainWindowShell::reloadSession()
{
    // The reload is handed to callLater with the main window as its context, not called directly
    // here.
    if (TfrmMain *main = frmMain())
        callLater(main, [main] { main->ReloadSession(); });
}

void MainWindowShell::setMainCaption(const QString &)
{
    // The window keeps the product's title; the enterprise the caption names
    // is shown in the status bar.
    if (TfrmMain *main = frmMain())
        main->RefreshStatusBar();
}

TvtFunctionBuffer *MainWindowShell::historyBuffer()
{
    TfrmMain *main = frmMain();
    return main ? main->bufMain : nullptr;
}

bool MainWindowShell::isReplayingHistory()
{
    const TfrmMain *main = frmMain();
    return main && main->HistorySuspended();
}

std::unique_ptr<IPickWindow> MainWindowShell::createPicker(int frameKind, const QString &section)
{
    return CreateCCPicker(frameKind, section);
}
