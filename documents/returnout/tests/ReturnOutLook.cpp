// Shows the journal of returns to suppliers over a test server with the
// returns' tests' documents, for a person to look at; with the argument
// "editor" the editor on a stored return, with "new" on a new one, with
// "pick" a new return to Sunrise over the stock picker's database and its
// position editor open. Built, not run by the tests.

#include "catalog/stock/Register.h"
#include "documents/returnout/EditWBReturnOut.h"
#include "documents/returnout/Register.h"
#include "documents/returnout/WBReturnOut.h"
#include "documents/returnout/tests/ReturnOutSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/widgets/dnPageControl.h"
#include "shell/navigation/Register.h"
#include "testsupport/client/LookSession.h"
#include "testsupport/client/NavigationPickingShell.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

const QDateTime WorkingDate(QDate(2024, 3, 20), QTime(9, 0));

// A new return to Sunrise whose first position's editor opens once it shows;
// the stock view opens from there as in the program.
int showPositionPick()
{
    LookSession look(returnout::returnAtTwoWarehousesSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterReturnOutForms(Forms());
    RegisterStockForms(Forms());
    InstallNavigationWindow();
    NavigationPickingShell pickers;
    SetClientShell(&pickers);
    TfrmEditWBReturnOut editor;
    editor.SetParentName(QStringLiteral("fmWBReturnOut"));
    editor.SetOnDate(WorkingDate);
    editor.setid(0);
    editor.show();
    editor.edFindKA->SetID(returnout::Sunrise);
    editor.requestActionUpdate();
    QTimer::singleShot(500, &editor, [&editor] { editor.aAddMat->trigger(); });
    const int result = QApplication::exec();
    SetClientShell(nullptr);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().value(1) == u"pick")
        return showPositionPick();
    LookSession look(returnout::returnOutSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterReturnOutForms(Forms());
    const QString shown = app.arguments().value(1);
    if (shown == u"editor" || shown == u"new") {
        TfrmEditWBReturnOut editor;
        editor.SetParentName(QStringLiteral("fmWBReturnOut"));
        editor.SetOnDate(WorkingDate);
        editor.setid(shown == u"new" ? 0 : returnout::Unposted31);
        editor.show();
        return QApplication::exec();
    }
    TfmWBReturnOut list;
    list.resize(1100, 850);
    list.SetOnDate(WorkingDate);
    list.DoOpen(QVariant());
    list.panFilter->prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    list.DoSetFocus();
    return QApplication::exec();
}
