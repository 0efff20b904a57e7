// Shows the payment group of a document dialog, paying at once in cash (with
// "cashless": through an own bank account), in a dialog of its own over a test
// server, for a person to look at. Built, not run by the tests.

#include "PaymentRows.h"
#include "documents/base/PaymentGroup.h"
#include "testsupport/client/LookSession.h"

#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>
#include <QCheckBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(paymentRows());
    if (!look.isLoggedIn())
        return 1;
    PaymentHost host(look.connection());
    PaymentGroup &group = *host.group;
    const bool cashless = app.arguments().value(1) == u"cashless";
    group.chbPay->setChecked(true);
    group.lcbPayType->SetKeyValue(cashless ? PaymentGroup::Cashless : PaymentGroup::Cash);
    group.cbPayCurr->SetKeyValue(cashless ? Dollar : Hryvnia);
    group.edPaySumm->setValue(cashless ? 75.5 : 1250);
    host.show();
    return QApplication::exec();
}
