// Shows, for a person to look at, the position editor of a return from a
// customer with a shipment of nuts chosen and every optional panel shown; with
// the argument "picker", the buyer's shipped goods picker instead. Built, not
// run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/returnin/tests/ShippedGoodsSeed.h"

#include "documents/model/DocModel.h"
#include "documents/returnin/EditPosReturnIn.h"
#include "documents/returnin/KAOutParty.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>

using namespace ShippedGoodsSeed;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(shippedGoods());
    if (!look.isLoggedIn())
        return 1;
    const QDateTime onDate(QDate(2024, 3, 31), QTime(12, 0));
    if (QApplication::arguments().contains(QStringLiteral("picker"))) {
        TfrmKAOutParty picker;
        picker.SetParentName(QStringLiteral("frmEditPosReturnIn"));
        picker.SetOnDate(onDate);
        picker.setid(Buyer);
        picker.show();
        return QApplication::exec();
    }
    DocModel doc;
    ReturnPositions::addFields(doc);
    TfrmEditPosReturnIn editor(doc);
    editor.PartnerID = Buyer;
    editor.SetParentName(QStringLiteral("fmWaybill"));
    editor.SetOnDate(onDate);
    editor.WMRealignPanels({{editor.panSN, true}, {editor.panSummary, true}});
    editor.show();
    // A new position without the shipment list, which the look cannot answer.
    editor.WMRefresh(Nut, TfrmEditPosReturnIn::rcGoods);
    editor.edAmount->setValue(2);
    return QApplication::exec();
}
