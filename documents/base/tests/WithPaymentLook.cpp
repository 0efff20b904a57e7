// Shows the document dialog with payment: a small dollar document paid at
// once in cash (with "cashless": through an own bank account) over a test
// server, for a person to look at. Built, not run by the tests.

#include "PaymentRows.h"
#include "documents/base/tests/TestPayDocDlg.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SeedBuilder rows = paymentRows();
    rows.rate(Dollar, QStringLiteral("2024-03-01"), 39.5);
    LookSession look(rows);
    if (!look.isLoggedIn())
        return 1;
    TfrmTestPayDocDlg dialog({QDate(2024, 3, 4),
                              Dollar,
                              39.5,
                              {testGoods(-1, QStringLiteral("Hex nut M8"), 1250, 0.12),
                               testGoods(-2, QStringLiteral("Flange nut M8"), 300, 0.155),
                               testGoods(-3, QStringLiteral("Lock washer 8 mm"), 40, 0.075)}});
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.SetOnDate(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    dialog.setid(7);
    PaymentGroup &payment = *dialog.gbPayment;
    const bool cashless = app.arguments().value(1) == u"cashless";
    payment.chbPay->setChecked(true);
    payment.lcbPayType->SetKeyValue(cashless ? PaymentGroup::Cashless : PaymentGroup::Cash);
    payment.cbPayCurr->SetKeyValue(Dollar);
    payment.OfferPaySumm(dialog.State().summCurr());
    dialog.resize(1000, 560);
    dialog.show();
    return QApplication::exec();
}
