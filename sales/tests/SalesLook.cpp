// Shows a sales window over a test server with the sales tests' documents,
// for a person to look at: the journal of invoices on its positions page
// ("info" or "links" for those pages), or with "orders" the orders
// information of Acme's customer orders. Built, not run by the tests.

#include "core/rules/Partners.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "sales/Register.h"
#include "sales/frames/fAccOut.h"
#include "sales/tests/SalesSeed.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sales::salesSeed());
    if (!look.isLoggedIn())
        return 1;
    RegisterSalesForms(Forms());
    const QString page = app.arguments().value(1);
    const QDateTime workingDate(QDate(2024, 3, 15), QTime(9, 0));
    if (page == u"orders") {
        QTimer::singleShot(0, [workingDate] {
            ShowOrdersInfo(sales::Acme, -16, workingDate);
            QApplication::quit();
        });
        return QApplication::exec();
    }
    TfmAccOut list;
    list.resize(1100, 800);
    list.SetOnDate(workingDate);
    list.DoOpen(QVariant());
    list.panFilter->prdMain->setPeriodType(ptMonth);
    list.show();
    list.DoShow();
    list.pcMain->setCurrentIndex(page == u"info"    ? TfmBaseWBDoc::pgInfo
                                 : page == u"links" ? TfmBaseWBDoc::pgLinks
                                                    : TfmBaseWBDoc::pgPositions);
    list.DoSetFocus();
    return QApplication::exec();
}
