#include "shell/lock/Register.h"

#include "common/MessageDlg.h"
#include "kit/widgets/ModalRunner.h"
#include "shell/SessionDialogsHook.h"
#include "shell/lock/InitialSettings.h"
#include "shell/lock/Lock.h"
#include "shell/lock/SendMsg.h"

void InstallSessionDialogs()
{
    SessionDialogs dialogs;
    dialogs.lock = [](const SessionDialogs::Unlock &unlock) {
        TfrmLock lock(unlock);
        return RunModal(lock) == mrOk;
    };
    dialogs.initialSettings = [] {
        TfrmInitialSettings settings;
        settings.SetCanCancel(false);
        RunModal(settings);
    };
    dialogs.sendMessage = [](const QString &text, TfrmProgress &progress) {
        TfrmSendMsg dialog(progress);
        dialog.SetMessage(text);
        RunModal(dialog);
    };
    SetSessionDialogs(std::move(dialogs));
}
