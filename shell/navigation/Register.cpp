/*
 * Registers the tree item type with Qt and hands the shell two factories, which make a window only
 * when called.
 */
#include "shell/navigation/Register.h"

#include "shell/NavigationWindow.h"
#include "shell/navigation/frmCCMain.h"

void InstallNavigationWindow()
{
    qRegisterMetaType<TTreeItemRec>();
    SetCCMainClass([] { return std::make_unique<TfrmCCMain>(); });
    SetCCPickerClass([](int frameKind, const QString &section) -> std::unique_ptr<IPickWindow> {
        return std::make_unique<TfrmCCMain>(nullptr, quint8(frameKind), section);
    });
}
