// Measures the goods position editor on a catalogue of 100,000 goods,
// offscreen, against a real server: from its creation on a new line, through
// the goods found by their barcode, to their batches listed and chosen and the
// price set (target: median under 150 ms). Every goods item arrived once at
// the main warehouse; the measured one in 20 batches.
// Exits with 1 when the figure misses its target.
//
// Run by hand: bench_position_editor [runs]. VT_BENCH_DB names a file that
// keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPositionAcc.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "kit/search/vtMatSearchEdit.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int GoodsCount = 100000;
constexpr int MeasuredGoods = 54321;
constexpr int MeasuredBatches = 20;
constexpr double TargetMs = 150;

// The measured goods' further batches, written in the engine; the variables
// are written :"name", which the statement layer does not take for parameters.
const char *const fillBatches = R"(
execute block ("goods" integer = :goods, "measured" integer = :measured, "batches" integer = :batches,
               "arrival" timestamp = :arrival)
as
declare "b" integer = 1;
declare "pos" integer;
begin
  while ("b" < "batches") do
  begin
    "pos" = "goods" + "b";
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue)
    values (:"pos", 1, :"measured", 1, 5, 2, 1, 1);
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"pos", :"pos", :"measured", 1, 1, dateadd(:"b" minute to :"arrival"), 5);
    "b" = "b" + 1;
  end
end
)";

void fillDatabase(const QString &path)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.measure(1, "piece", "pc").with("def", 1);
    seed.supplier(1, "Supplier");
    seed.priceType(1, "Retail", 25).with("def", 1);
    fb::runScript(db, seed.script());
    switchStockBooking(db, false);
    const QDateTime arrival = QDateTime::currentDateTime().addDays(-30);
    fillArrivedGoods(db, GoodsCount, arrival);
    {
        fb::Transaction transaction(db);
        fb::Statement statement(transaction, QString::fromLatin1(fillBatches));
        TParams values = statement.params();
        values.paramByName(u"goods").setValue(GoodsCount);
        values.paramByName(u"measured").setValue(MeasuredGoods);
        values.paramByName(u"batches").setValue(MeasuredBatches);
        values.paramByName(u"arrival").setValue(arrival);
        statement.execute(values);
        transaction.commit();
    }
    bookBatchesFromTurns(db);
    db.detach();
}

// One editor opened on a new line and given the measured goods by barcode,
// until its batches are listed: how many.
int openEditor(DocModel &doc, ReservationLedger &ledger)
{
    TfrmEditPositionAcc editor(doc, ledger);
    editor.SetCurrID(Profile().BaseCurrID);
    editor.SetOnDate(QDateTime::currentDateTime());
    editor.show();
    editor.setid(0);
    editor.chbRsv->setChecked(true);
    editor.edFindMat->SetSearchIndex(TvtMatSearchEdit::BarcodeField);
    editor.edFindMat->setText(QStringLiteral("%1").arg(MeasuredGoods, 13, 10, QChar(u'0')));
    QApplication::processEvents();
    if (editor.MatID != MeasuredGoods)
        throw std::runtime_error("the goods were not found by their barcode");
    return int(editor.mdPosition.size());
}

int runBench(int runs)
{
    BenchClient client(fillDatabase);
    TdmData &data = client.data();
    // The editor finds its goods by barcode, not through the stock pick a new line may start with.
    Profile().WBOutAutoWH = false;
    DocModel doc;
    ServerReservationPort port(data.SConnection());
    ReservationLedger ledger(port, Profile().MatPrecision);
    openEditor(doc, ledger);
    int batches = 0;
    const double median = medianMs(runs, [&] { batches = openEditor(doc, ledger); });
    std::printf("position editor on a new line, goods found among %d and %d batches listed: median %.1f ms of %d "
                "runs (target < %.0f ms)\n",
                GoodsCount, batches, median, runs, TargetMs);
    std::fflush(stdout);
    return median < TargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 21, runBench);
}
