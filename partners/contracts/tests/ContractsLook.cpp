// Shows the contracts journal of customer contracts, or with "editor" the
// editor on a stored contract (with "editor print" also its printed form),
// over a test server with sample contracts, for a person to look at. Built,
// not run by the tests.

#include "testsupport/client/LookSession.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "kit/widgets/ReportWindow.h"
#include "partners/contracts/EditContr.h"
#include "partners/contracts/fContr.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <algorithm>

namespace {

SeedBuilder sampleRows()
{
    // The header sums of C-1 must agree with its lines, since they are written separately: 10 x 5
    // + 12 x 2 = 74 for the sum and 10 + 12 = 22 for the amount.
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.customer(20, QStringLiteral("Harbour Supplies Ltd"));
    seed.supplier(21, QStringLiteral("Mill Lane"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goods(1, QStringLiteral("Bolt M8 x 40, zinc plated"));
    seed.goods(2, QStringLiteral("Nut M8"));
    seed.waybill(1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 08:00"), 21).with({{"num", "IN-1"}, {"summall", 200}});
    // The 100 bolts have to be in stock before the outgoing waybill below can issue 4 of them.
    seed.position(1, 1, 1, 100, 2);
    seed.arrive(1);
    seed.contract(QStringLiteral("C-1"), SeedBuilder::CustomerContract, QStringLiteral("2024-03-01 09:00"), 20)
        .with({{"checked", 1}, {"summ", 74}, {"amount", 22}, {"todate", QStringLiteral("2025-02-28 23:59:59")},
               {"fpath", QStringLiteral("/srv/contracts/c-1.pdf")}, {"notes", QStringLiteral("Yearly supply")}});
    seed.contractLine(1, QStringLiteral("C-1"), 1, 10, 5);
    seed.contractLine(2, QStringLiteral("C-1"), 2, 12, 2);
    seed.waybill(2, SeedBuilder::Outgoing, QStringLiteral("2024-03-05 10:00"), 20)
        .with({{"num", "S-2"}, {"summall", 20}, {"summincurr", 20}});
    seed.position(2, 2, 1, 4, 5);
    seed.issue(1, 2, 4);
    // The link is what ties the shipment to C-1; the waybill itself does not name the contract.
    seed.link(SeedDocument::waybill(2), SeedDocument::contract(QStringLiteral("C-1")));
    // Together with C-1, which is in force, the next three contracts show each of the four
    // statuses once in the journal.
    seed.contract(QStringLiteral("C-2"), SeedBuilder::CustomerContract, QStringLiteral("2024-03-02 09:00"), 20)
        .with({{"checked", 0}, {"summ", 100}, {"todate", QStringLiteral("2025-03-02 23:59:59")}});
    seed.contract(QStringLiteral("C-3"), SeedBuilder::CustomerContract, QStringLiteral("2024-03-03 09:00"), 20)
        .with({{"checked", 2}, {"summ", 50}, {"todate", QStringLiteral("2025-03-03 23:59:59")}});
    seed.contract(QStringLiteral("C-4"), SeedBuilder::CustomerContract, QStringLiteral("2024-03-04 09:00"), 20)
        .with({{"checked", 3}, {"todate", QStringLiteral("2025-03-04 23:59:59")}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared before the dialog and the journal, so it is destroyed after them and its connection
    // outlives the forms that use it.
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    const QDateTime workDay(QDate(2024, 3, 15), QTime(9, 0));
    // A missing argument reads as an empty string, so a start without arguments goes on to the
    // journal.
    if (app.arguments().value(1) == u"editor") {
        TfrmEditContr dialog;
        dialog.setConnection(&look.connection());
        dialog.SetGrpID(-20);
        dialog.SetParentName(QStringLiteral("fmContr"));
        dialog.SetOnDate(workDay);
        // The seed knows contracts by number while the editor needs the document ID, so the list
        // is asked for it. Status 1 within customer contracts leaves only C-1, and the wide period
        // keeps the dates from excluding it.
        const auto contracts = OpenProvider(look.connection(), QStringLiteral("pContr_List"),
                                            {{QStringLiteral("doctype"), -8},
                                             {QStringLiteral("fromdate"), QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
                                             {QStringLiteral("todate"), QDateTime(QDate(2100, 1, 1), QTime(0, 0))},
                                             {QStringLiteral("kaid"), 0},
                                             {QStringLiteral("checked"), 1}});
        // An ID of 0 makes the editor start a new contract.
        dialog.setid(app.arguments().value(2) == u"new" ? 0 : contracts->fieldByName(u"docid")->asInteger());
        dialog.show();
        if (app.arguments().value(2) == u"print") {
            static const char *const folders[] = {"ENG", "RUS", "UKR", "ESP"};
            // An unset or non-numeric variable reads as 0 and gives ENG. Values out of range are
            // clamped to the nearest end, so 7 gives ESP and the index stays inside the array.
            const QString folder = QString::fromLatin1(folders[std::clamp(qEnvironmentVariableIntValue("VT_LOOK_LANG"), 0, 3)]);
            CurrentLangSelection().RepLang = folder;
            CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/%1/").arg(folder));
            // The preview has to be in place before the print action below fires.
            SetReportPreview(ShowReportWindow);
            // The timer can fire only once the event loop runs, so the editor has time to appear
            // and load before it prints.
            QTimer::singleShot(1500, dialog.aPrint, &QAction::trigger);
        }
        return QApplication::exec();
    }
    TfmContr journal;
    journal.setConnection(&look.connection());
    // Function 35 makes this the journal of customer contracts. It is set, with the connection,
    // the group and the date, before DoOpen loads the list.
    journal.FunID = 35;
    journal.setTag(-20);
    journal.SetOnDate(workDay);
    journal.DoOpen(QVariant());
    journal.resize(1200, 700);
    journal.show();
    journal.DoShow();
    return QApplication::exec();
}
