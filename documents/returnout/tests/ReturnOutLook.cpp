// Shows the journal of returns to suppliers over a test server with the
// returns' tests' documents, for a person to look at; with the argument
// "editor" the editor on a stored return, with "new" on a new one. Built,
// not run by the tests.

#include "documents/returnout/EditWBReturnOut.h"
#include "documents/returnout/Register.h"
#include "documents/returnout/WBReturnOut.h"
#include "documents/returnout/tests/ReturnOutSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(returnout::returnOutSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterReturnOutForms(Forms());
    const QString shown = app.arguments().value(1);
    const QDateTime workingDate(QDate(2024, 3, 20), QTime(9, 0));
    if (shown == u"editor" || shown == u"new") {
        TfrmEditWBReturnOut editor;
        editor.SetParentName(QStringLiteral("fmWBReturnOut"));
        editor.SetOnDate(workingDate);
        editor.setid(shown == u"new" ? 0 : returnout::Unposted31);
        editor.show();
        return QApplication::exec();
    }
    TfmWBReturnOut list;
    list.resize(1100, 850);
    list.SetOnDate(workingDate);
    list.DoOpen(QVariant());
    list.panFilter->prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    list.DoSetFocus();
    return QApplication::exec();
}
