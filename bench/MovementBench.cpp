// Measures movements against a real server, offscreen: the movement journal
// of 100,000 movements over a year between four warehouses, every one read
// and shown (target: under 1 s); and a movement of 1,000 lines made in its
// editor from stock batches as the stock view makes one, each batch's free
// rest claimed on the server, then saved and posted (target: under 2 s). Exits with 1 when a figure misses its target.
//
// Run by hand: bench_movement [runs]. VT_BENCH_DB names a file that keeps the
// generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientSession.h"
#include "documents/movement/EditWaybillMov.h"
#include "documents/movement/Register.h"
#include "documents/movement/WaybillMov.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>

namespace {

// Each run moves the whole of its own thousand batches.
constexpr int MaxRuns = 9;
constexpr int GoodsCount = 1000 * MaxRuns;
constexpr int MovementCount = 100000;
constexpr int LineCount = 1000;
constexpr double JournalTargetMs = 1000;
constexpr double SaveTargetMs = 2000;
const QDate Since(2024, 1, 1);

// Four warehouses, three persons and the movements spread over 9,000 hours
// from the first day, each between two different warehouses; the variables
// are written :"name", which the statement layer does not take for parameters.
const char *const fillMovements = R"(
execute block ("movements" integer = :movements, "since" timestamp = :since)
as
declare "d" integer = 1;
begin
  insert into warehouse (wid, name, deleted) values (2, 'Shop', 0);
  insert into warehouse (wid, name, deleted) values (3, 'Cold store', 0);
  insert into warehouse (wid, name, deleted) values (4, 'Far store', 0);
  insert into kagent (kaid, ktype, kakind, name) values (11, 2, 0, 'Keeper');
  insert into kagent (kaid, ktype, kakind, name) values (12, 2, 0, 'Driver');
  insert into kagent (kaid, ktype, kakind, name) values (13, 2, 0, 'Porter');
  while ("d" <= "movements") do
  begin
    insert into waybilllist (wbillid, wtype, num, ondate, kaid, personid, checked, summall, defnum)
    values (100 + :"d", 4, 'MV-' || :"d", dateadd(mod(:"d" * 7919, 9000) hour to :"since"), 11, 12, mod(:"d", 2),
            10 + mod(:"d", 997), :"d");
    insert into waybillmove (wbillid, sourcewid, destwid, personid)
    values (100 + :"d", mod(:"d", 4) + 1, mod(:"d" + 1, 4) + 1, 13);
    "d" = "d" + 1;
  end
end
)";

void fillDatabase(const QString &path)
{
    fillTradingDatabase(path, GoodsCount);
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("movements")).setValue(MovementCount);
    values.createParam(TFieldType::DateTime, QStringLiteral("since")).setValue(QDateTime(Since, QTime(0, 0)));
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    execute(db, QString::fromLatin1(fillMovements), values);
    db.detach();
}

double journalMs(TdnSocketConnection &connection, int runs)
{
    RegisterMovementForms(Forms());
    TfmWaybillMov journal;
    journal.setConnection(&connection);
    journal.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    journal.DoOpen(QVariant());
    journal.resize(1100, 700);
    journal.show();
    journal.DoShow();
    journal.panFilter->prdMain->setPeriodType(ptCustom);
    journal.panFilter->prdMain->SetFromDate(QDateTime(Since, QTime(0, 0)));
    journal.panFilter->prdMain->SetToDate(QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    const double ms = medianMs(runs, [&] {
        journal.DoRefresh(0, 0);
        QApplication::processEvents();
    });
    if (journal.cdsMain->recordCount() != MovementCount)
        throw std::runtime_error("the journal did not list every movement");
    return ms;
}

// The editor with its save at hand.
class Editor : public TfrmEditWaybillMov
{
public:
    using TfrmEditWaybillMov::ActionListUpdate;
    using TfrmEditWaybillMov::FormCloseQuery;
};

// A movement of 1,000 goods' batches (other ones each run) from the main
// warehouse to the shop, made from the batches as the stock view makes one
// (each batch's free rest), saved posted.
struct SaveFigures
{
    double whole = 0;
    double made = 0;  // the positions made from the batches, before the save
};

SaveFigures saveMs(TdnSocketConnection &connection, int runs)
{
    int run = 0;
    std::vector<double> made;
    const double whole = medianMs(std::min(runs, MaxRuns), [&] {
        QElapsedTimer timer;
        timer.start();
        QStringList batches;
        for (int batch = run * LineCount + 1; batch <= (run + 1) * LineCount; ++batch)
            batches << QString::number(batch);
        Editor editor;
        editor.setConnection(&connection);
        // Yesterday: a date of today's is a future one to the save's question.
        editor.SetOnDate(QDateTime::currentDateTime().addDays(-1));
        editor.setid(0);
        editor.edNum1->setText(QStringLiteral("BENCH-%1").arg(++run));
        editor.AddMats(batches.join(u','));
        editor.lcbWHouseIn->SetKeyValue(2);
        editor.chbPosting->setChecked(true);
        editor.ActionListUpdate();
        made.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (editor.Doc.mdDet.recordCount() != LineCount || !editor.aOK->isEnabled())
            throw std::runtime_error(QStringLiteral("the movement of %1 lines cannot be saved")
                                         .arg(editor.Doc.mdDet.recordCount())
                                         .toStdString());
        int confirm = mrOk;
        if (!editor.FormCloseQuery(confirm))
            throw std::runtime_error("the movement was not saved");
    });
    return {whole, medianOf(made)};
}

int runBench(int runs)
{
    // A message the editor shows tells why a figure is missing.
    SetMessageDlgHandler([](const MessageDlgRequest &request) {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        return CautiousAnswer(request.buttons);
    });
    BenchClient client(fillDatabase);
    TdmData &data = client.data();
    const double journal = journalMs(data.SConnection(), runs);
    const SaveFigures save = saveMs(data.SConnection(), runs);

    std::printf("\n%d movements; a movement of %d lines; medians of %d runs:\n", MovementCount, LineCount, runs);
    printFigure(QStringLiteral("journal of every movement (%1 rows) shown").arg(MovementCount), journal,
                JournalTargetMs);
    printFigure(QStringLiteral("movement of %1 lines made and saved posted").arg(LineCount), save.whole,
                SaveTargetMs);
    std::printf("  of which made from the batches: %.1f ms\n", save.made);
    std::fflush(stdout);
    return journal < JournalTargetMs && save.whole < SaveTargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 5, runBench);
}
