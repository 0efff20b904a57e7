// Shows the movement position editor on a new line with goods chosen and
// taken from two batches, every optional panel shown, for a person to look
// at; with "beyond" more than is free, which confirm refuses saying why.
// Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/editors/tests/NutsInStock.h"
#include "documents/editors/tests/ReservingLook.h"

#include "core/session/ProfileValues.h"
#include "documents/editors/EditPositionMov.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(nutsInTwoBatches());
    if (!look.isLoggedIn())
        return 1;
    ReservingLook reserving(look.connection());
    TfrmEditPositionMov editor(reserving.doc, reserving.ledger);
    editor.WID = 1;
    editor.DocNumKind = 2;
    editor.SetOnDate(QDateTime::currentDateTime());
    editor.WMRealignPanels({{editor.panSN, true}, {editor.panSummary, true}});
    editor.show();
    editor.setid(0);
    editor.WMRefresh(1, TfrmEditPositionMov::rcGoods);
    editor.edAmount->setText(app.arguments().value(1) == u"beyond" ? QStringLiteral("5000") : QStringLiteral("45"));
    return QApplication::exec();
}
