// Shows the stock view over a test server with sample rows, for a person to
// look at: by group, or with "warehouse" the main warehouse's stock; "tsPrice",
// "tsOrdered" or "tsMC" opens that detail page. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/stock/WMat.h"
#include "common/ServerMethods.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/dnPageControl.h"

#include <QApplication>

namespace {

// Seeds a small stock history, logs in to a test server holding it, and drives the stock frame
// through the same calls a navigation window would make. The seed runs from goods and partners to
// waybills, then to the receipts, reservations and issues that refer to them. The first argument
// picks the node, and page names may follow.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goodsGroup(10, QStringLiteral("Fasteners"));
    // The minimum of 2000 is above the 1250 + 40 received plus 500 ordered, so this item shows a
    // shortfall even before reservations.
    seed.goods(1, QStringLiteral("Hex nut M8"), 10).with({{"artikul", QStringLiteral("HN-8")}, {"minreserv", 2000}});
    seed.goods(2, QStringLiteral("Flange nut M8"), 10).with("artikul", QStringLiteral("FN-8"));
    seed.goods(3, QStringLiteral("Lock nut M8"), 10);
    seed.goods(4, QStringLiteral("Spring washer 8"), 10);
    seed.row(QStringLiteral("matchange")).with({{"matid", 1}, {"changeid", 2}});
    seed.warehouse(2, QStringLiteral("North store"));
    seed.priceType(1, QStringLiteral("Retail"), 25);
    seed.fixedPrice(2, 1, 3.75, 1);
    seed.supplier(20, QStringLiteral("Harbour Supplies"));
    seed.customer(21, QStringLiteral("Mill Lane Workshop"));
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(101, 1, 1, 1250, 2);
    seed.position(102, 1, 1, 40, 2).with("wid", 2);
    seed.position(105, 1, 2, 300, 2.4);
    seed.position(106, 1, 3, 4, 1.1);
    seed.position(107, 1, 4, 55, 0.4);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-03 10:00", 21).with("checked", 0);
    seed.position(104, 2, 1, 12, 5);
    seed.reserve(101, 104, 12);
    seed.waybill(4, SeedBuilder::Outgoing, "2024-03-05 10:00", 21);
    seed.position(109, 4, 3, 4, 2);
    // Issues all 4 pieces received in position 106, which leaves goods 3 with no stock.
    seed.issue(106, 109, 4);
    seed.waybill(3, SeedBuilder::SupplierOrder, "2024-03-04 10:00", 20).with("checked", 0);
    seed.position(108, 3, 1, 500, 1.9);
    seed.expectFromOrder(3);
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    // Goes through the server, so it needs the login above, and it runs before the frame loads its
    // list.
    look.connection().callServer(ServerMethods::Rsv_Add, {102, 1, 2, 1, 10});
    // Declared after the session, so it is destroyed first and its connection outlives it.
    TfmWMat frame;
    frame.setConnection(&look.connection());
    // Later than every seeded document, the last being of 5 March.
    frame.SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    // value(1) gives an empty string when there is no argument, so the default is the view by
    // group.
    const bool byWarehouse = app.arguments().value(1) == u"warehouse";
    frame.SetByWarehouse(byWarehouse);
    frame.SetWarehouseID(byWarehouse ? 1 : 0);
    // A warehouse node is the negated warehouse id, so -1 is warehouse 1; 10 is the seeded group.
    frame.DoRefresh(byWarehouse ? -1 : 10, 1);
    frame.DoOpen(QVariant());
    frame.resize(1100, 650);
    frame.show();
    frame.DoShow();
    frame.grdMain->setColumnShown(QStringLiteral("colPT1"), true);
    frame.grdMain->setColumnShown(QStringLiteral("colMinRsvNeeded"), true);
    frame.grdMain->setColumnShown(QStringLiteral("colOrdered"), true);
    frame.grdMain->FitColumn(QStringLiteral("colName"));
    for (QWidget *page : {frame.tsPrice, frame.tsOrdered, frame.tsMC}) {
        // If several pages are named, the last one in the loop's order stays open, whatever their
        // order on the command line.
        if (app.arguments().contains(page->objectName()))
            frame.pcMain->setCurrentWidget(page);
    }
    // Goods 1 has the seeded order, reservations and matchange row, so the detail pages have
    // something to show.
    frame.cdsView->locate(QStringLiteral("MATID"), {1});
    return QApplication::exec();
}
