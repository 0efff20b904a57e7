// Shows the invoice dialog on a new invoice filled from two stock batches,
// with "order" the customer order dialog instead, with "stored" (after either)
// the document saved once and opened again, for a person to look at. Built,
// not run by the tests.

#include "testsupport/client/LookSession.h"

#include "common/MessageDlg.h"
#include "documents/waybillout/tests/WaybillOutSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtKASearchEdit.h"
#include "sales/dialogs/EditAccOut.h"
#include "sales/dialogs/EditOrderOut.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QTimer>
#include <memory>

using namespace WaybillOutSeed;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The stored document opens again after its first window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    SeedBuilder seed = waybillRows();
    seed.bank(1, "First Bank", "300001");
    seed.account(1, OwnEnterprise, 1, "UA-111").with("def", 1);
    seed.account(2, OwnEnterprise, 1, "UA-222");
    LookSession look(seed);
    if (!look.isLoggedIn())
        return 1;
    const QStringList shown = app.arguments().mid(1);
    const auto make = [&shown]() -> std::unique_ptr<TfrmEditAccOut> {
        if (shown.contains(u"order"))
            return std::make_unique<TfrmEditOrderOut>();
        return std::make_unique<TfrmEditAccOut>();
    };
    std::unique_ptr<TfrmEditAccOut> dialog = make();
    dialog->SetParentName(QStringLiteral("fmWaybill"));
    dialog->SetOnDate(WorkDay);
    dialog->setid(0);
    dialog->edKAgent->SetID(Other);
    dialog->AddMats(QStringLiteral("%1,%2").arg(OlderBatch).arg(BoltBatch));
    dialog->chbToDate->setChecked(true);
    if (shown.contains(u"stored")) {
        // The questions of the save (the date, the stock) answered yes and told on the console.
        SetMessageDlgHandler([](const MessageDlgRequest &request) {
            qInfo("%s", qPrintable(request.text));
            return int(mrYes);
        });
        // Confirmed once the idle update allowed it, then opened again.
        QTimer::singleShot(1500, [&] { dialog->btnOK->click(); });
        QTimer::singleShot(3000, [&] {
            const int id = dialog->ID;
            dialog = make();
            dialog->SetParentName(QStringLiteral("fmWaybill"));
            dialog->SetOnDate(WorkDay);
            dialog->setid(id);
            dialog->show();
        });
    }
    dialog->show();
    return QApplication::exec();
}
