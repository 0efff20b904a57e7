// Shows the stock view as a sale's stock picker with a few goods on its pick
// list, over a test server with sample rows, for a person to look at. Built,
// not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/stock/WMat.h"
#include "catalog/stock/pick/WMatPicker.h"
#include "kit/grid/dnDBGrid.h"

#include <QApplication>
#include <QItemSelectionModel>

namespace {

// Opens a stock view in the outgoing waybill's pick mode over seeded sample rows, puts three goods
// on the pick list and then leaves the window to the user. The seeded supplier waybill brings the
// stock in, and the customer with a discount is the one named in the document context. The view
// gets its connection, mode, warehouse and context before it is refreshed and shown, and the goods
// are added last through the same signal that activating a row sends.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goods(1, QStringLiteral("Hex nut M8")).with("nds", 20);
    seed.goods(2, QStringLiteral("Flange nut M8")).with({{"artikul", QStringLiteral("FN-8")}, {"nds", 20}});
    seed.goods(3, QStringLiteral("Lock nut M8")).with("nds", 20);
    seed.warehouse(2, QStringLiteral("North store"));
    seed.priceType(2, QStringLiteral("Retail"), 30);
    seed.priceType(3, QStringLiteral("Wholesale"), 15);
    seed.supplier(20, QStringLiteral("Harbour Supplies"));
    seed.customer(21, QStringLiteral("Mill Lane Workshop"));
    seed.partnerDiscount(21, 5);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(101, 1, 1, 1250, 2);
    seed.position(102, 1, 2, 300, 2.4);
    seed.position(103, 1, 3, 75, 3.1);
    seed.position(104, 1, 1, 40, 2).with("wid", 2);
    seed.arrive(1);
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    // Must come before the view is made, as just the views made afterwards get a picker.
    WMatPicker::Register();

    // Partner, price type and currency repeat ids from the sample rows; with other ids the prices
    // would have nothing to be found by.
    DocContextRecord sale;
    sale.kaid = 21;
    sale.onDate = QDateTime(QDate(2024, 3, 31), QTime(9, 0));
    sale.ptypeid = 2;
    sale.currencyShortName = QStringLiteral("UAH");
    sale.currid = 1;
    sale.rate = 1;
    sale.entIsNdsPayer = true;
    TfmWMat frame;
    frame.setConnection(&look.connection());
    frame.PickMode = true;
    frame.SetOnDate(sale.onDate);
    frame.SetByWarehouse(true);
    frame.SetWarehouseID(1);
    frame.setAddMatMode(spmOutgoingWaybill);
    frame.setDocContext(sale);
    frame.DoRefresh(-1, 1);
    frame.DoOpen(QVariant());
    frame.resize(1000, 640);
    frame.show();
    frame.DoShow();
    for (int row : {0, 1, 2}) {
        // Selects one whole row and drops the former selection. The picker adds the selected rows,
        // so without the clearing the second round would add the first goods again.
        frame.grdMain->selectionModel()->setCurrentIndex(frame.grdMain->model()->index(row, 0),
                                                         QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        // Sent as an activation that did not come from the Enter key.
        emit frame.MainRowActivated(false);
    }
    // Keeps the window open until the user closes it.
    return QApplication::exec();
}
