// Shows the incoming waybill's editor on the stored receipt (goods, a
// service, a payment to an own account, a contract), with "new" on a new
// waybill, with "copy" on a copy of the receipt and with "order" on a waybill
// from the supplier order, for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/waybillin/EditWaybill.h"
#include "documents/waybillin/tests/WaybillInSeed.h"

#include <QApplication>

using namespace WaybillInSeed;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(receiptRows());
    if (!look.isLoggedIn())
        return 1;
    const QString shown = app.arguments().value(1);
    TfrmEditWaybill dialog;
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.SetOnDate(WorkDay);
    dialog.CopyMode = shown == u"copy";
    if (shown == u"new") {
        dialog.setid(0);
    } else if (shown == u"order") {
        dialog.setid(0);
        dialog.CreateByOrder(BoltOrder);
    } else {
        dialog.setid(StoredReceipt);
    }
    dialog.show();
    return QApplication::exec();
}
