// Shows the goods position editor of an outgoing waybill on a new line with
// goods chosen, reserved from two batches, the buyer's discount card applied,
// every optional panel shown, for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "core/session/ProfileValues.h"
#include "documents/editors/EditPositionAcc.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

namespace {

constexpr int Buyer = 22;

SeedBuilder stockRows()
{
    constexpr int Supplier = 20;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(1, "Hex nut M8").with({{"barcode", "4820000000017"}, {"producer", "Forge"}});
    seed.tax(1, "Pension levy", 1);
    seed.priceType(1, "Retail", 30).with("def", 1);
    seed.priceType(2, "Wholesale", 10);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Olena Kovalenko");
    seed.cardGroup(1, "Cards");
    seed.discountCard(1, "C-0042", Buyer).with({{"grpid", 1}, {"onvalue", 3}});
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
    // The editor is looked at empty, without the stock pick a new position may start with.
    Profile().WBOutAutoWH = false;
    DocModel doc;
    ServerReservationPort port(look.connection());
    ReservationLedger ledger(port, Profile().MatPrecision);
    TfrmEditPositionAcc editor(doc, ledger);
    editor.VATPayer = true;
    editor.PartnerID = Buyer;
    editor.VATRate = Profile().NDS;
    editor.SetCurrID(Profile().BaseCurrID);
    editor.SetCurrName(Profile().BaseCurrShortName);
    editor.SetOnDate(QDateTime::currentDateTime());
    QList<PanelChoice> everyPanel;
    for (QFrame *panel : {editor.panSN, editor.PanAddProps, editor.panDiscount, editor.panInterval,
                          editor.panWarranty, editor.panSummary})
        everyPanel.append({panel, true});
    editor.WMRealignPanels(everyPanel);
    editor.show();
    editor.setid(0);
    editor.chbRsv->setChecked(true);
    editor.WMRefresh(1, TfrmEditPositionAcc::rcGoods);
    editor.edAmount->setText(QStringLiteral("45"));
    editor.sbShowPriceIn->click();
    const int result = QApplication::exec();
    ledger.dropAll();
    return result;
}
