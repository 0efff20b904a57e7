// Shows the stock of a goods item per warehouse, with "analogues" its
// analogues, or with "service" a service card ("notes": on its notes page),
// over a test server with sample rows, for a person to look at.
// Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/dialogs/EditServices.h"
#include "catalog/dialogs/MCList.h"
#include "catalog/dialogs/RemainsAtWH.h"
#include "common/ServerMethods.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

// Logs in to a test server seeded by sampleRows() and shows one dialog chosen by the first
// command-line argument, falling back to the stock per warehouse for no argument or an unknown
// one. main() places a temporary reservation first, so the dialog has reserved amounts to show,
// then gives it its parent name, date and record before show(). The event loop keeps it open for
// the viewer. A failed login ends the program with exit code 1 before any dialog is made.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goods(1, QStringLiteral("Hex nut M8"));
    seed.goods(2, QStringLiteral("Flange nut M8")).with("artikul", QStringLiteral("FN-8"));
    seed.goods(3, QStringLiteral("Lock nut M8"));
    // Goods 1 gets goods 2 and 3 as analogues. Goods 3 has no position at all, so the list also
    // contains a row without stock.
    seed.row(QStringLiteral("matchange")).with({{"matid", 1}, {"changeid", 2}});
    seed.row(QStringLiteral("matchange")).with({{"matid", 1}, {"changeid", 3}});
    seed.warehouse(2, QStringLiteral("North store"));
    seed.warehouse(3, QStringLiteral("South store"));
    seed.supplier(20, QStringLiteral("Harbour Supplies"));
    seed.customer(21, QStringLiteral("Mill Lane Workshop"));
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(101, 1, 1, 1250, 2);
    seed.position(102, 1, 1, 40, 2).with("wid", 2);
    seed.position(103, 1, 1, 7.5, 2).with("wid", 3);
    seed.position(105, 1, 2, 300, 2.4);
    seed.arrive(1);
    // Left unposted, so its 12 nuts are reserved from batch 101 below instead of issued, and the
    // 1250 stay in stock.
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-03 10:00", 21).with("checked", 0);
    seed.position(104, 2, 1, 12, 5);
    seed.reserve(101, 104, 12);
    seed.row(QStringLiteral("services")).with({{"svcid", 61}, {"pid", 61}, {"isgrp", 1}, {"name", QStringLiteral("Repairs")}});
    seed.row(QStringLiteral("services")).with({{"svcid", 63}, {"pid", 61}, {"isgrp", 0}, {"name", QStringLiteral("Engine wash")},
                                               {"artikul", QStringLiteral("EW-1")}, {"mid", 1}, {"price", 12.5},
                                               {"currid", 1}, {"isnormed", 1}, {"norm", 1.5}, {"istransport", 0},
                                               {"notes", QStringLiteral("Done on the lift in bay 2.")}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    // Batch 103, goods 1, warehouse 3, visible, amount 5: of the 7.5 nuts in the South store 2.5
    // remain free.
    look.connection().callServer(ServerMethods::Rsv_Add, {103, 1, 3, 1, 5});
    std::unique_ptr<TBaseDlg> dialog;
    const QString shown = app.arguments().value(1);
    if (shown == u"analogues")
        dialog = std::make_unique<TfrmMCList>();
    else if (shown == u"service")
        dialog = std::make_unique<TfrmEditServices>();
    else
        dialog = std::make_unique<TfrmRemainsAtWH>();
    dialog->SetParentName(shown == u"service" ? QStringLiteral("fmServices") : QString());
    dialog->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    dialog->setid(shown == u"service" ? 63 : 1);
    dialog->show();
    // The cast gives null for the two goods dialogs, so a second argument has an effect on the
    // service card alone.
    if (auto *card = qobject_cast<TfrmEditServices *>(dialog.get()); card && app.arguments().value(2) == u"notes")
        card->tvMain->setCurrentItem(card->tvMain->topLevelItem(1));
    return QApplication::exec();
}
