// Shows the outgoing waybill's editor on the stored sale (goods with a
// batch, a service, an extra tax, a payment), with "new" on a new waybill
// filled from two stock positions, with "copy" on a copy of the sale, for a
// person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "docs/waybillout/EditWaybillOut.h"
#include "docs/waybillout/tests/WaybillOutSeed.h"

#include <QApplication>

using namespace WaybillOutSeed;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(waybillRows());
    if (!look.isLoggedIn())
        return 1;
    const QString shown = app.arguments().value(1);
    TfrmEditWaybillOut dialog;
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.SetOnDate(WorkDay);
    dialog.CopyMode = shown == u"copy";
    if (shown == u"new") {
        dialog.setid(0);
        dialog.AddMats(QStringLiteral("%1,%2").arg(OlderBatch).arg(BoltBatch));
    } else {
        dialog.setid(StoredSale);
    }
    dialog.show();
    return QApplication::exec();
}
