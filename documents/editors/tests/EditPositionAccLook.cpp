// Shows the goods position editor of an outgoing waybill on a new line with
// goods chosen, reserved from two batches, the buyer's discount card applied,
// every optional panel shown, for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/editors/tests/NutsInStock.h"
#include "documents/editors/tests/ReservingLook.h"

#include "core/session/ProfileValues.h"
#include "documents/editors/EditPositionAcc.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

namespace {

constexpr int Buyer = 22;

// The nuts, a tax, price categories and a buyer holding a discount card.
SeedBuilder stockRows()
{
    SeedBuilder seed = nutsInTwoBatches();
    seed.tax(1, "Pension levy", 1);
    seed.priceType(1, "Retail", 30).with("def", 1);
    seed.priceType(2, "Wholesale", 10);
    seed.customer(Buyer, "Olena Kovalenko");
    seed.cardGroup(1, "Cards");
    seed.discountCard(1, "C-0042", Buyer).with({{"grpid", 1}, {"onvalue", 3}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(stockRows());
    if (!look.isLoggedIn())
        return 1;
    ReservingLook reserving(look.connection());
    TfrmEditPositionAcc editor(reserving.doc, reserving.ledger);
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
    return QApplication::exec();
}
