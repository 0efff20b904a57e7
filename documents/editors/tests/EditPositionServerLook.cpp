// Shows the incoming goods position editor correcting a stored position of a
// saved receipt, as the incoming waybills' journal opens it, with every
// optional panel shown, for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/editors/EditPosition.h"

#include <QApplication>

namespace {

SeedBuilder receiptRows()
{
    constexpr int Supplier = 20;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(1, "Hex nut M8").with({{"barcode", "4820000000017"}, {"nds", 20}});
    seed.supplier(Supplier, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier).with("summall", 96);
    seed.position(101, 1, 1, 40, 2.4).with("nds", 20);
    seed.row("waybilldetap").with({{"posid", 101}, {"producer", "Forge"}, {"gtd", "10100000/010324/0001"},
                                   {"certnum", "UA.001.2024"}, {"certdate", "2024-02-01"}});
    seed.arrive(1);
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(receiptRows());
    if (!look.isLoggedIn())
        return 1;
    TfrmEditPosition editor;
    editor.SetParentName(QStringLiteral("fmWaybill"));
    editor.SetOnDate(QDateTime::currentDateTime());
    editor.SetMode(TfrmEditPosition::ServerMode);
    editor.setid(101);
    QList<PanelChoice> everyPanel;
    for (QFrame *panel : {editor.panSN, editor.panPriceInterval, editor.PanAddProps, editor.panSummary})
        everyPanel.append({panel, true});
    editor.WMRealignPanels(everyPanel);
    editor.show();
    return QApplication::exec();
}
