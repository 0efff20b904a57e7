/*
 * Holds the two factories the shell makes its navigation windows and pickers with. Each setter
 * replaces the factory stored before; the matching Create function calls it, or returns null while
 * none is set.
 */
#include "shell/NavigationWindow.h"

namespace {

NavigationWindowClass &ccMainClass()
{
    // Built on the first call, so a factory can be set even during another source's static
    // initialisation.
    static NavigationWindowClass windowClass;
    return windowClass;
}

PickWindowClass &ccPickerClass()
{
    static PickWindowClass pickerClass;
    return pickerClass;
}

} // namespace

NavigationWindow::NavigationWindow(QWidget *parent) : TMDIChild(parent) {}

void SetCCMainClass(NavigationWindowClass windowClass)
{
    ccMainClass() = std::move(windowClass);
}

bool HasCCMainClass()
{
    return bool(ccMainClass());
}

std::unique_ptr<NavigationWindow> CreateCCMain()
{
    return HasCCMainClass() ? ccMainClass()() : nullptr;
}

void SetCCPickerClass(PickWindowClass pickerClass)
{
    ccPickerClass() = std::move(pickerClass);
}

std::unique_ptr<IPickWindow> CreateCCPicker(int frameKind, const QString &section)
{
    return ccPickerClass() ? ccPickerClass()(frameKind, section) : nullptr;
}
