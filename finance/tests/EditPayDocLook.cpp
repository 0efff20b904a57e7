// Shows the payment dialog over a test server with sample data, for a person
// to look at: a new incoming payment of an outgoing waybill as its journal
// opens it, or with "charge" a new charge, or with "stored" a stored outgoing
// payment in dollars. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "finance/Register.h"
#include "finance/dialogs/EditPayDoc.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>
#include <QLineEdit>

namespace {

SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(2, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.rate(2, QStringLiteral("2024-03-01"), 27.5);
    seed.customer(20, QStringLiteral("Harbour Supplies Ltd"));
    seed.supplier(21, QStringLiteral("Mill Lane"));
    seed.employee(30, QStringLiteral("Anna Weller"));
    seed.cashDesk(1, QStringLiteral("Main cash desk")).with("def", 1);
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goods(1, QStringLiteral("Bolt M8 x 40, zinc plated"));
    seed.waybill(1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 08:00"), 21)
        .with({{"num", "IN-1"}, {"summall", 200}});
    seed.position(1, 1, 1, 100, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, QStringLiteral("2024-03-05 10:00"), 20)
        .with({{"num", "S-2"}, {"summall", 1250.4}, {"summincurr", 1250.4}});
    seed.position(2, 2, 1, 40, 31.26);
    seed.issue(1, 2, 40);
    seed.payment(7, SeedBuilder::PaymentOut, QStringLiteral("2024-03-06 10:00"), 21, 120)
        .with({{"checked", 0}, {"docnum", "OUT-7"}, {"mpersonid", 30}, {"reason", "Advance for bolts"}})
        .with({{"currid", 2}, {"onvalue", 27.5}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    RegisterFinanceForms(Forms());
    const QString mode = app.arguments().value(1);
    TfrmEditPayDoc dialog;
    dialog.setConnection(&look.connection());
    dialog.SetGrpID(mode == u"charge" ? -2 : (mode == u"stored" ? -1 : 1));
    dialog.SetParentName(QStringLiteral("fmPayDoc"));
    dialog.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    if (mode == u"stored") {
        dialog.setid(7);
    } else {
        dialog.setid(0);
        if (mode != u"charge") {
            dialog.WType = -1;
            dialog.edTotal->setValue(1250.4);
            dialog.SetWBillID(2);
            dialog.edReason->setText(QStringLiteral("Outgoing waybill No. S-2"));
        }
    }
    dialog.show();
    return QApplication::exec();
}
