// Shows the incoming goods position editor on a new line with goods chosen,
// an amount and a price typed and every optional panel shown, for a person
// to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/editors/tests/NutsInStock.h"

#include "core/session/ProfileValues.h"
#include "documents/editors/EditPosition.h"
#include "documents/model/DocModel.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>
#include <QToolButton>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(nutsInTwoBatches());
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
