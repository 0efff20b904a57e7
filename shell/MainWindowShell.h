#pragma once

#include "core/session/ClientShell.h"

// The main window's answers to what the client's core asks of the shell:
// refreshes by class name, locating a record, reloading the session, the
// current enterprise for the status bar (the program's caption), the history of
// the lists.
// Each goes to the main window while it exists (frmMain()).
class MainWindowShell : public ClientShell
{
public:
    void ExecRefresh(const QString &className, int wParam, int lParam) override;
    void ExecLocate(quint8 viewType, const QString &className, int id, int param) override;
    void reloadSession() override;
    void setMainCaption(const QString &caption) override;
    TvtFunctionBuffer *historyBuffer() override;
    bool isReplayingHistory() override;
    // A navigation window as a picker (CreateCCPicker).
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override;
};
