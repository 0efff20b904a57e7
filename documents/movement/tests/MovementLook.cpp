// Shows the movement journal over a test server with the journal tests'
// movements, for a person to look at, on its information page; with the
// argument "editor" the movement editor on the unposted movement, with
// "pricetype" the price type dialog of a movement's print. Built, not run by
// the tests.

#include "documents/movement/EditWaybillMov.h"
#include "documents/movement/Register.h"
#include "documents/movement/WBMovSetPT.h"
#include "documents/movement/WaybillMov.h"
#include "documents/movement/tests/MovementSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(movement::movementPrintSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterMovementForms(Forms());
    if (app.arguments().value(1) == u"editor") {
        TfrmEditWaybillMov editor;
        editor.SetParentName(QStringLiteral("fmWaybill"));
        editor.setid(movement::Unposted);
        editor.show();
        return QApplication::exec();
    }
    if (app.arguments().value(1) == u"pricetype") {
        TfrmWBMovSetPT dialog;
        dialog.OpenPriceTypes();
        dialog.show();
        return QApplication::exec();
    }
    TfmWaybillMov list;
    list.resize(1100, 800);
    list.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    list.DoOpen(QVariant());
    list.panFilter->prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(TfmBaseWBDoc::pgInfo);
    list.DoSetFocus();
    return QApplication::exec();
}
