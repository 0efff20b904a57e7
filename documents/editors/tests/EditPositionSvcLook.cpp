// Shows the service line editor on a stored line of a normed service with a
// discount and a performer, with "new" on a new line, with "foreign" on a
// line of a document in another currency, for a person to look at. Built,
// not run by the tests.

#include "testsupport/client/LookSession.h"

#include "core/session/ProfileValues.h"
#include "documents/editors/EditPositionSvc.h"
#include "documents/model/DocModel.h"

#include <QApplication>

namespace {

constexpr int Hryvnia = 1;
constexpr int Dollar = 2;
constexpr int Repair = 22;
constexpr int Olena = 31;

SeedBuilder serviceRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(Dollar, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.rate(Dollar, QDate(2024, 1, 1), 39.5);
    seed.measure(11, QStringLiteral("hour"), QStringLiteral("h"));
    seed.employee(Olena, QStringLiteral("Olena Koval"));
    seed.row(QStringLiteral("services")).with({{"svcid", 20}, {"pid", 20}, {"isgrp", 1}, {"name", QStringLiteral("Works")}});
    seed.row(QStringLiteral("services"))
        .with({{"svcid", Repair}, {"pid", 20}, {"isgrp", 0}, {"name", QStringLiteral("Engine repair")},
               {"artikul", QStringLiteral("S-22")}, {"mid", 11}, {"price", 450}, {"currid", Hryvnia}, {"isnormed", 1},
               {"norm", 2}, {"istransport", 0}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(serviceRows());
    if (!look.isLoggedIn())
        return 1;
    const QString shown = app.arguments().value(1);
    const bool foreign = shown == u"foreign";
    DocModel doc;
    DocPos pos;
    pos.posid = -1;
    pos.postype = ptService;
    pos.matid = Repair;
    pos.amount = 3;
    pos.norm = 1.5;
    pos.discount = 10;
    pos.price = foreign ? 10.26 : 405;
    pos.fullprice = foreign ? 11.4 : 450;
    pos.nds = Profile().NDS;
    pos.personid = Olena;
    doc.mdDet.append();
    DocPosTable::write(doc.mdDet, pos);
    doc.mdDet.post();

    TfrmEditPositionSvc dialog;
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.SetOnDate(QDateTime(QDate(2024, 3, 12), QTime(10, 30)));
    dialog.Rate = foreign ? 39.5 : 1;
    dialog.SetCurrID(foreign ? Dollar : Hryvnia);
    dialog.SetPosTable(doc);
    dialog.NDSRate = pos.nds;
    if (shown != u"new")
        dialog.setid(pos.posid);
    dialog.show();
    return QApplication::exec();
}
