/*
 * Turns everything free in a warehouse into one posted write-off. For each warehouse,
 * writeOffWarehouse reads the batches and settles id, number, date and total from them; after that
 * it writes the header, the positions and the issue turns. The list of FreeBatch carries the state
 * between these steps: writePosition stores the new position's id in it and writeIssue uses that
 * id to tie the stock taken to the position. WriteOffAll wraps the warehouses in a single
 * transaction, and the progress callbacks fire while it is still open.
 */
#include "catalog/stock/actions/WriteOffAll.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"
#include "core/session/ProfileValues.h"
#include "platform/data/TField.h"

#include <QMetaType>

namespace {

constexpr int WriteOffKind = -5;
constexpr int ProfDocWriteOff = 9;
// Digits argument of RoundToDigits for amounts; sums of money in documentTotal use -2.
constexpr int AmountDigits = -4;
constexpr int IssueTurn = -1;
// NDSCalc mode in which the price includes VAT.
constexpr int PriceWithVAT = 1;

// A batch with something free, as the stock provider gives it.
struct FreeBatch
{
    int matid = 0;
    QString matname;
    QString msrname;
    int posid = 0;
    double amount = 0;
    // Kept as a variant so that a null price is written to the position as null, though it counts
    // as 0 in the total.
    QVariant price;
    QVariant currid;
    double onvalue = 1;
    double nds = 0;
    // Stays 0 until writePosition has run; writeIssue must not be called before that.
    int newPosid = 0;
};

// A null that still carries its type, unlike a default-built QVariant, which has none.
QVariant typedNull(QMetaType::Type type)
{
    return QVariant(QMetaType(type));
}

// Reads with the open end date, so turns later than the frame's day are included. Batches with
// nothing free are left out of the list, but their dates still count in `latestTurn`, which is
// only ever raised.
QList<FreeBatch> freeBatches(TdnSocketConnection &connection, int wid, QDateTime &latestTurn)
{
    const auto rows = OpenProvider(connection, QStringLiteral("pWMat_GetAllPos"),
                                   {{QStringLiteral("ondate"), MaxDate()}, {QStringLiteral("wid"), wid}});
    QList<FreeBatch> batches;
    for (rows->first(); !rows->eof(); rows->next()) {
        const QDateTime lastDate = rows->fieldByName(u"lastdate")->value().toDateTime();
        // An invalid `latestTurn` sorts before a valid date, so the first dated row replaces it.
        // This has to stay above the `continue` below, or a fully reserved batch would no longer
        // hold the document's date back.
        if (lastDate > latestTurn)
            latestTurn = lastDate;
        FreeBatch batch;
        batch.amount = WriteOffAmount(rows->fieldByName(u"remain")->asFloat(), rows->fieldByName(u"rsv")->asFloat());
        if (batch.amount <= 0)
            continue;
        batch.matid = rows->fieldByName(u"matid")->asInteger();
        batch.matname = rows->fieldByName(u"matname")->asString();
        batch.msrname = rows->fieldByName(u"msrname")->asString();
        batch.posid = rows->fieldByName(u"posid")->asInteger();
        batch.price = rows->fieldByName(u"price")->value();
        batch.currid = rows->fieldByName(u"currid")->value();
        batch.onvalue = rows->fieldByName(u"onvalue")->asFloat();
        batch.nds = rows->fieldByName(u"nds")->asFloat();
        batches << batch;
    }
    return batches;
}

// Adds up the positions after rounding each one, so the header's total equals the sum of the
// rounded lines. The price is multiplied by the batch's rate first: 8 pieces at 2 with a rate of 1
// give 16. As the price includes VAT, sum and tax are added together again.
double documentTotal(const QList<FreeBatch> &batches)
{
    double total = 0;
    for (const FreeBatch &batch : batches) {
        double sum = 0;
        double tax = 0;
        NDSCalc(PriceWithVAT, sum, tax, batch.amount, batch.price.toDouble() * batch.onvalue, batch.nds);
        total += RoundToDigits(-2, sum + tax);
    }
    return total;
}

// With the prefix "WO-", the suffix "/A" and 12 from the counter, the number is "WO-12/A". Without
// automatic numbering, document 57 is simply "57", and the counter is not asked.
QString documentNumber(TdnSocketConnection &connection, const WriteOffAllSettings &settings, int wbillid)
{
    if (!settings.autoNum)
        return QString::number(wbillid);
    return settings.prefix + QString::number(GetDocNum(connection, dnkWriteOff, 1)) + settings.suffix;
}

// Writes two rows under the same wbillid: the document itself and its movement row, which names
// the warehouse the goods leave. The destination is null because a write-off delivers to no
// warehouse.
void writeHeader(TdnSocketConnection &connection, const WriteOffAllSettings &settings, const WrittenOff &document)
{
    ExecuteProvider(connection, QStringLiteral("pWaybill_Ins"),
                    {{QStringLiteral("wbillid"), document.wbillid},
                     {QStringLiteral("num"), document.num},
                     {QStringLiteral("defnum"), settings.rePosting ? 0 : 1},
                     {QStringLiteral("ondate"), document.ondate},
                     {QStringLiteral("checked"), 1},
                     {QStringLiteral("wtype"), WriteOffKind},
                     {QStringLiteral("deleted"), 0},
                     {QStringLiteral("summall"), document.total},
                     {QStringLiteral("notes"), QString()},
                     {QStringLiteral("received"), QString()},
                     {QStringLiteral("kaid"), typedNull(QMetaType::Int)},
                     {QStringLiteral("currid"), typedNull(QMetaType::Int)},
                     {QStringLiteral("personid"), typedNull(QMetaType::Int)},
                     {QStringLiteral("attnum"), typedNull(QMetaType::QString)},
                     {QStringLiteral("reason"), typedNull(QMetaType::QString)},
                     {QStringLiteral("attdate"), typedNull(QMetaType::QDateTime)},
                     {QStringLiteral("todate"), typedNull(QMetaType::QDateTime)},
                     {QStringLiteral("nds"), typedNull(QMetaType::Double)}});
    ExecuteProvider(connection, QStringLiteral("pWayBillMove_Ins"),
                    {{QStringLiteral("wbillid"), document.wbillid},
                     {QStringLiteral("sourcewid"), document.wid},
                     {QStringLiteral("destwid"), typedNull(QMetaType::Int)},
                     {QStringLiteral("personid"), typedNull(QMetaType::Int)}});
}

// Draws a new id, which serves as both key and line number, and leaves it in `batch` for
// writeIssue. That is why the batch is taken by non-const reference.
void writePosition(TdnSocketConnection &connection, const WrittenOff &document, FreeBatch &batch)
{
    batch.newPosid = GetMaxID(connection, QStringLiteral("waybilldet"), QStringLiteral("posid"));
    ExecuteProvider(connection, QStringLiteral("pWaybillDet_Ins"),
                    {{QStringLiteral("posid"), batch.newPosid},
                     {QStringLiteral("wbillid"), document.wbillid},
                     {QStringLiteral("matid"), batch.matid},
                     {QStringLiteral("wid"), document.wid},
                     {QStringLiteral("amount"), batch.amount},
                     {QStringLiteral("price"), batch.price},
                     {QStringLiteral("discount"), typedNull(QMetaType::Double)},
                     {QStringLiteral("nds"), batch.nds},
                     {QStringLiteral("currid"), batch.currid},
                     {QStringLiteral("ondate"), document.ondate},
                     {QStringLiteral("onvalue"), batch.onvalue},
                     {QStringLiteral("ptypeid"), typedNull(QMetaType::Int)},
                     {QStringLiteral("num"), batch.newPosid}});
}

// `posid` is the old batch the goods are taken from, `sourceid` the write-off position that takes
// them; swapping them would charge the wrong batch. The amount is positive, since the direction
// lies in the turn type.
void writeIssue(TdnSocketConnection &connection, const WrittenOff &document, const FreeBatch &batch)
{
    ExecuteProvider(connection, QStringLiteral("pWMatTurnOut_Ins"),
                    {{QStringLiteral("posid"), batch.posid},
                     {QStringLiteral("sourceid"), batch.newPosid},
                     {QStringLiteral("matid"), batch.matid},
                     {QStringLiteral("wid"), document.wid},
                     {QStringLiteral("turntype"), IssueTurn},
                     {QStringLiteral("ondate"), document.ondate},
                     {QStringLiteral("amount"), batch.amount}});
}

// Calling an empty std::function would throw, so a caller that wants no progress may leave the
// callback unset.
void report(const WriteOffProgress &progress, const FreeBatch &batch)
{
    if (progress.positionStep)
        progress.positionStep(batch.matname, batch.amount, batch.msrname);
}

std::optional<WrittenOff> writeOffWarehouse(TdnSocketConnection &connection, int wid,
                                            const WriteOffAllSettings &settings, const WriteOffProgress &progress)
{
    QDateTime latestTurn;
    QList<FreeBatch> batches = freeBatches(connection, wid, latestTurn);
    // Leaves before an id or a number is drawn, so a warehouse with nothing free uses up neither.
    if (batches.isEmpty())
        return std::nullopt;
    WrittenOff document;
    document.wid = wid;
    document.wbillid = GetMaxID(connection, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    document.num = documentNumber(connection, settings, document.wbillid);
    // Needs `latestTurn` as freeBatches filled it, so the batches must be read first.
    document.ondate = WriteOffDate(settings.frameDate, QDateTime::currentDateTime(), latestTurn);
    document.total = documentTotal(batches);
    document.positions = int(batches.size());
    writeHeader(connection, settings, document);
    // Every batch is reported twice, once in each loop below: 3 batches make 6 steps.
    if (progress.documentStarted)
        progress.documentStarted(document, 2 * document.positions);
    for (FreeBatch &batch : batches) {
        report(progress, batch);
        writePosition(connection, document, batch);
    }
    for (const FreeBatch &batch : batches) {
        report(progress, batch);
        writeIssue(connection, document, batch);
    }
    if (progress.warehouseDone)
        progress.warehouseDone();
    return document;
}

} // namespace

// Copies the numbering out of the profile, so a later change there does not reach a run that
// already holds its settings.
WriteOffAllSettings WriteOffAllSettings::fromProfile(const QDateTime &frameDate, bool rePosting)
{
    const ProfileDocSettings &numbering = Profile().docSettings(ProfDocWriteOff);
    WriteOffAllSettings settings;
    settings.frameDate = frameDate;
    settings.rePosting = rePosting;
    settings.autoNum = numbering.AutoNum;
    settings.prefix = numbering.Prefix;
    settings.suffix = numbering.Suffix;
    return settings;
}

// The documents come back in the order of `wids`, without an entry for a warehouse that had
// nothing free. A callback may already have announced a document that a later error then rolls
// back, so only the returned list tells what was kept.
QList<WrittenOff> WriteOffAll(TdnSocketConnection &connection, const QList<int> &wids,
                              const WriteOffAllSettings &settings, const WriteOffProgress &progress)
{
    QList<WrittenOff> written;
    RunInTransaction(connection, [&] {
        for (int wid : wids) {
            if (std::optional<WrittenOff> document = writeOffWarehouse(connection, wid, settings, progress))
                written << *document;
        }
    });
    return written;
}

// Rounds before comparing, so that a tiny floating-point residue does not become a position. 10
// with 2 reserved gives 8; 4 with 5 reserved gives 0, not -1.
double WriteOffAmount(double remain, double reserved)
{
    const double free = RoundToDigits(AmountDigits, remain - reserved);
    return free > 0 ? free : 0;
}

// For the frame's day March 5th, a run at 14:30 and a latest turn on June 1st at 10:00, the run
// date is March 5th 14:30. That is earlier than the turn, so June 1st 10:00 is the answer. An
// invalid `latestTurn` leaves the run date as it is.
QDateTime WriteOffDate(const QDateTime &frameDate, const QDateTime &now, const QDateTime &latestTurn)
{
    const QDate day = frameDate.date() >= MaxDate().date() ? now.date() : frameDate.date();
    const QDateTime runDate(day, now.time());
    return latestTurn.isValid() && latestTurn > runDate ? latestTurn : runDate;
}
