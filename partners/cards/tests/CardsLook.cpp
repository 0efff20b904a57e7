// Shows a window of the discount cards over a test server with sample cards,
// for a person to look at: "card" (default) the card dialog, "group" the group
// dialog, "accum" an accumulative card, "list" the cards list, "turnover" a
// card's turnover. Built, not run by the tests.

#include "partners/cards/tests/CardsFixture.h"
#include "testsupport/client/LookSession.h"

#include "partners/cards/DCTurnover.h"
#include "partners/cards/fDiscCards.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(Cards::seed());
    if (!look.isLoggedIn())
        return 1;
    RegisterPartnerForms(Forms());
    const QString what = app.arguments().value(1, QStringLiteral("card"));
    const QDateTime onDate(QDate(2024, 3, 31), QTime(9, 0));
    if (what == u"list") {
        TfmDiscCards list;
        list.SetOnDate(onDate);
        list.DoOpen(QVariant());
        list.resize(900, 500);
        list.show();
        list.DoShow();
        list.DoRefresh(Cards::Accumulating, TfmDiscCards::rcGroup);
        return QApplication::exec();
    }
    if (what == u"turnover") {
        TfrmDCTurnover turnover;
        turnover.SetParentName(QStringLiteral("fmDiscCards"));
        turnover.SetOnDate(onDate);
        turnover.setid(Cards::Shopper);
        turnover.show();
        return QApplication::exec();
    }
    TfrmEditDiscCards dialog;
    const bool group = what == u"group";
    dialog.SetGrpID(group ? 0 : Cards::Gold);
    dialog.SetParentName(QStringLiteral("fmDiscCards"));
    dialog.SetOnDate(onDate);
    dialog.setGroupMode(group);
    dialog.setid(group ? Cards::Gold : what == u"accum" ? Cards::Climber : Cards::GoldCard);
    dialog.show();
    return QApplication::exec();
}
