// Shows the services list over a test server with sample services, for a
// person to look at: with no argument the list of a group with the details,
// with "pick" as a pick for a document in dollars with two services added,
// with "bundles" the bundles journal. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/services/Bundles.h"
#include "catalog/services/fServices.h"
#include "catalog/services/tests/ServicesSeed.h"
#include "kit/grid/dnDBGrid.h"

#include <QApplication>

using namespace services_test;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(serviceRows());
    if (!look.isLoggedIn())
        return 1;
    const QString shown = app.arguments().value(1);
    const QDateTime onDate(QDate(2026, 3, 5), QTime(12, 0));
    if (shown == u"bundles") {
        TfmBundles journal;
        journal.resize(1000, 640);
        journal.SetOnDate(onDate);
        journal.DoOpen(QVariant());
        journal.show();
        journal.DoShow();
        return QApplication::exec();
    }
    TfmServices list;
    list.resize(1000, 640);
    list.SetOnDate(onDate);
    const bool pick = shown == u"pick";
    list.PickMode = pick;
    if (pick)
        list.DoSomething();
    list.DoOpen(QVariant());
    list.SetParam(0);
    if (pick)
        list.setDocContext(documentInDollars());
    list.show();
    list.DoShow();
    list.DoRefresh(Repairs, TfmServices::rcGroup);
    list.DoDrillDown();
    if (pick) {
        list.grdMain->selectAll();
        list.AddMatToDoc();
    }
    return QApplication::exec();
}
