#include "shell/NavigationWindow.h"

namespace {

NavigationWindowClass &ccMainClass()
{
    static NavigationWindowClass windowClass;
    return windowClass;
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
