// Shows the movement position editor on a new line with goods chosen and
// taken from two batches, every optional panel shown, for a person to look
// at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "core/session/ProfileValues.h"
#include "documents/editors/EditPositionMov.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>

namespace {

SeedBuilder stockRows()
{
    constexpr int Supplier = 20;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(1, "Hex nut M8").with({{"barcode", "4820000000017"}, {"producer", "Forge"}});
    seed.supplier(Supplier, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, 1, 40, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    seed.position(102, 2, 1, 1250, 2.2);
    seed.arrive(2);
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(stockRows());
    if (!look.isLoggedIn())
        return 1;
    // The editor is looked at without the stock pick a new position may start with.
    Profile().WBOutAutoWH = false;
    DocModel doc;
    ServerReservationPort port(look.connection());
    ReservationLedger ledger(port, Profile().MatPrecision);
    TfrmEditPositionMov editor(doc, ledger);
    editor.WID = 1;
    editor.DocNumKind = 2;
    editor.SetOnDate(QDateTime::currentDateTime());
    editor.WMRealignPanels({{editor.panSN, true}, {editor.panSummary, true}});
    editor.show();
    editor.setid(0);
    editor.WMRefresh(1, TfrmEditPositionMov::rcGoods);
    editor.edAmount->setText(QStringLiteral("45"));
    const int result = QApplication::exec();
    ledger.dropAll();
    return result;
}
