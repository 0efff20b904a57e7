#include "shell/MainWindowShell.h"

#include "shell/frmMain.h"

void MainWindowShell::ExecRefresh(const QString &className, int wParam, int lParam)
{
    if (TfrmMain *main = frmMain())
        main->ExecRefresh(className, wParam, lParam);
}

void MainWindowShell::setMainCaption(const QString &caption)
{
    if (TfrmMain *main = frmMain())
        main->setWindowTitle(caption);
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
