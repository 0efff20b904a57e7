// Shows the discount for the selected positions over a test server, for a
// person to look at. Built, not run by the tests.

#include "docs/dialogs/SetDiscount.h"
#include "testsupport/client/LookSession.h"

#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(SeedBuilder{});
    if (!look.isLoggedIn())
        return 1;
    TfrmSetDiscount dialog;
    dialog.edDisc->setValue(7);
    dialog.show();
    return QApplication::exec();
}
