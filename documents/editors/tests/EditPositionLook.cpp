// Shows the incoming goods position editor on a new line with goods chosen,
// an amount and a price typed and every optional panel shown, for a person
// to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "core/session/ProfileValues.h"
#include "documents/editors/EditPosition.h"
#include "documents/model/DocModel.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>
#include <QToolButton>

namespace {

SeedBuilder stockRows()
{
    constexpr int Supplier = 20;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(2, "Shop");
    seed.goods(1, "Hex nut M8").with({{"barcode", "4820000000017"}, {"producer", "Forge"}, {"nds", 20}});
    seed.supplier(Supplier, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, 1, 40, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    seed.position(102, 2, 1, 1250, 2.4);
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
    DocModel doc;
    TfrmEditPosition editor;
    editor.PosTable = &doc;
    editor.NDSPayer = true;
    editor.SetOnDate(QDateTime::currentDateTime());
    editor.SetCurrID(Profile().BaseCurrID);
    editor.setid(0);
    editor.SetCurrName(Profile().BaseCurrShortName);
    QList<PanelChoice> everyPanel;
    for (QFrame *panel : {editor.panSN, editor.panPriceInterval, editor.PanAddProps, editor.panSummary})
        everyPanel.append({panel, true});
    editor.WMRealignPanels(everyPanel);
    editor.show();
    editor.WMRefresh(1, TfrmEditPosition::rcGoods);
    editor.edAmount->setText(QStringLiteral("3"));
    editor.edPrice->setText(QStringLiteral("100"));
    editor.btnShowNDS->setChecked(true);
    return QApplication::exec();
}
