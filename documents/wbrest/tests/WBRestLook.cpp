// Shows the opening balance's editor on the stored opening balance, with
// "new" on a new one, with "inventory" on one taken from the inventory's
// surplus, and with "journal" the journal of opening balances on its
// positions page ("info": its information page), for a person to look at.
// Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/Register.h"
#include "documents/wbrest/EditWBRest.h"
#include "documents/wbrest/WBRest.h"
#include "documents/wbrest/tests/WBRestSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"

#include <QApplication>

using namespace WBRestSeed;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(restRows());
    if (!look.isLoggedIn())
        return 1;
    RegisterDocumentForms(Forms());
    const QString shown = app.arguments().value(1);
    if (shown == u"journal" || shown == u"info") {
        TfmWBRest journal;
        journal.resize(1100, 700);
        journal.SetOnDate(WorkDay);
        journal.DoOpen(QVariant());
        journal.panFilter->prdMain->setPeriodType(ptMonth);
        journal.show();
        journal.DoShow();
        journal.pcMain->setCurrentIndex(shown == u"info" ? TfmBaseWBDoc::pgInfo : TfmBaseWBDoc::pgPositions);
        journal.DoSetFocus();
        return QApplication::exec();
    }
    TfrmEditWBRest dialog;
    dialog.SetParentName(QStringLiteral("fmWBRest"));
    dialog.SetOnDate(WorkDay);
    dialog.setid(shown == u"new" || shown == u"inventory" ? 0 : StoredRest);
    if (shown == u"inventory")
        dialog.GetFromInventory(Inventory, QStringLiteral("INV-7"));
    dialog.show();
    return QApplication::exec();
}
