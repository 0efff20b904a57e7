// Shows the base document dialog of a small document in dollars over a test
// server, for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/base/tests/TestDocDlg.h"

#include <QApplication>

namespace {

SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(2, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.rate(2, QDate(2024, 1, 1), 39.5);
    return seed;
}

TfrmTestDocDlg::Stored sampleDocument()
{
    DocPos wash = testGoods(-4, QStringLiteral("Engine wash"), 2, 12.5);
    wash.postype = ptService;
    wash.norm = 1.5;
    return {QDate(2024, 3, 4),
            2,
            39.5,
            {testGoods(-1, QStringLiteral("Hex nut M8"), 1250, 0.12), testGoods(-2, QStringLiteral("Flange nut M8"), 300, 0.155),
             testGoods(-3, QStringLiteral("Lock washer 8 mm"), 40, 0.075), wash}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    TfrmTestDocDlg dialog(sampleDocument());
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.setid(7);
    dialog.resize(900, 520);
    dialog.show();
    return QApplication::exec();
}
