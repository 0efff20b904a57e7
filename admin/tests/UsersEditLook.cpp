// Shows the user dialog on the administrator's own account, which asks for
// the current password beside the new one, for a person to look at. Built,
// not run by the tests.

#include "testsupport/client/LookSession.h"

#include "admin/dialogs/UsersEdit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look{SeedBuilder()};
    if (!look.isLoggedIn())
        return 1;
    TfrmUsersEdit dialog;
    dialog.SetParentName(QStringLiteral("fmUsers"));
    dialog.setid(0);
    return dialog.exec();
}
