// Shows the test items' list and, a moment later, its export command's column
// chooser, over a test server, for a person to look at. Built, not run by the
// tests: exchange_export_look.

#include "TestItemsList.h"
#include "testsupport/client/LookSession.h"

#include "exchange/Register.h"
#include "kit/forms/FormRegistry.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(SeedBuilder{});
    if (!look.isLoggedIn())
        return 1;
    RegisterExchangeForms(Forms());
    QWidget window;
    window.resize(640, 360);
    auto *layout = new QVBoxLayout(&window);
    TfmTestItems list;
    layout->addWidget(&list);
    list.DoOpen(0);
    window.setWindowTitle(list.windowTitle());
    window.show();
    list.DoShow();
    QTimer::singleShot(300, list.aExcel, &QAction::trigger);
    return QApplication::exec();
}
