/*
 * Turns the stock of a goods item into plain batch lists and converts them between the forms the
 * editor, the chooser and the batch rules take. ReadPositionBatches fills a temporary table and
 * copies its rows out, rounding amounts on the way; the other functions work on such lists alone
 * and keep no state. Batches are matched by posid throughout.
 */
#include "documents/editors/PositionStock.h"

#include "common/LangText.h"
#include "core/rules/Rounding.h"
#include "core/rules/StockRests.h"
#include "platform/data/TMemoryDataSet.h"

#include <algorithm>

namespace {

// The table GetMatRestsByKAorWID fills, with every field a batch row shows.
void addBatchFields(TMemoryDataSet &table)
{
    for (const char *name : {"docnum", "whname", "gtd", "certnum", "producer", "sn", "currname"})
        table.addField(QString::fromLatin1(name), TFieldType::String, 1000);
    for (const char *name : {"matid", "wid", "posid", "currid", "postype", "wtype", "wbillid"})
        table.addField(QString::fromLatin1(name), TFieldType::Integer);
    for (const char *name : {"amount", "price", "onvalue", "NDS", "Discount"})
        table.addField(QString::fromLatin1(name), TFieldType::Float);
    for (const char *name : {"docdate", "ondate", "certdate"})
        table.addField(QString::fromLatin1(name), TFieldType::DateTime);
    table.createDataSet();
}

// Joins number, localized word and short date with single spaces; the date follows the default
// QLocale.
QString documentText(const TDataSet &row)
{
    const QString dated = u' ' + GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("AttDate")) + u' ';
    return row.fieldByName(u"docnum")->asString() + dated
           + QLocale().toString(row.fieldByName(u"docdate")->asDateTime(), QLocale::ShortFormat);
}

// The document date survives only inside docnumtxt, while ondate stays a real date that
// FreeBatchesOf passes on.
PartyBatch batchOf(const TDataSet &row)
{
    PartyBatch batch;
    batch.posid = row.fieldByName(u"posid")->asInteger();
    batch.postype = row.fieldByName(u"postype")->asInteger();
    batch.wbillid = row.fieldByName(u"wbillid")->asInteger();
    batch.wtype = row.fieldByName(u"wtype")->asInteger();
    batch.docnumtxt = documentText(row);
    batch.ondate = row.fieldByName(u"ondate")->asDateTime();
    batch.amount = row.fieldByName(u"amount")->asFloat();
    batch.price = row.fieldByName(u"price")->asFloat();
    batch.currname = row.fieldByName(u"currname")->asString();
    batch.sn = row.fieldByName(u"sn")->asString();
    batch.producer = row.fieldByName(u"producer")->asString();
    batch.gtd = row.fieldByName(u"gtd")->asString();
    batch.certnum = row.fieldByName(u"certnum")->asString();
    batch.certdate = row.fieldByName(u"certdate")->asDateTime();
    return batch;
}

} // namespace

QList<PartyBatch> ReadPositionBatches(TdnSocketConnection &connection, int matId, int wid, BatchOrder order,
                                      int amountDigits)
{
    TMemoryDataSet table;
    addBatchFields(table);
    GetMatRestsByKAorWID(connection, matId, 0, wid, MaxDate(), table,
                         order == BatchOrder::NewestFirst ? bsmArrivalDesc : bsmArrival);
    QList<PartyBatch> batches;
    for (table.first(); !table.eof(); table.next()) {
        PartyBatch batch = batchOf(table);
        // Rounded per batch, so later sums add what the user sees: at two decimals, three batches
        // of 0.004 count as 0 in all, not as 0.01.
        batch.amount = RoundToDigits(amountDigits, batch.amount);
        batches.append(batch);
    }
    return batches;
}

QList<FreeBatch> FreeBatchesOf(const QList<PartyBatch> &batches)
{
    QList<FreeBatch> free;
    for (const PartyBatch &batch : batches)
        free.append({batch.posid, batch.amount, batch.price, batch.sn, batch.postype, batch.ondate});
    return free;
}

double FreeAmountOf(const QList<PartyBatch> &batches, int amountDigits)
{
    double sum = 0;
    for (const PartyBatch &batch : batches)
        sum += batch.amount;
    // Adding already rounded amounts can still leave a binary residue, as 0.1 + 0.2 does; the
    // second rounding removes it.
    return RoundToDigits(amountDigits, sum);
}

QList<ChosenParty> PartiesOf(const QList<ChosenBatch> &chosen)
{
    QList<ChosenParty> parties;
    for (const ChosenBatch &batch : chosen)
        parties.append({batch.posid, batch.amount, 0});
    return parties;
}

QList<ChosenBatch> ChosenFromParties(const QList<ChosenParty> &parties, const QList<PartyBatch> &listed,
                                     int amountDigits)
{
    // A party counts as ticked by being in the list, hence the constant true. It brings an id and
    // an amount; the listed batches go along because a chosen batch also carries a price and a
    // serial number.
    QList<BatchPick> picks;
    for (const ChosenParty &party : parties)
        picks.append({party.posid, true, party.amount});
    return chosenFromPicks(picks, FreeBatchesOf(listed), amountDigits);
}

// The result points into the caller's list: it is valid only while that list lives and is not
// changed, so never pass a temporary. With a repeated id the first batch wins.
const PartyBatch *FindBatch(const QList<PartyBatch> &batches, int posId)
{
    const auto found = std::find_if(batches.cbegin(), batches.cend(),
                                    [posId](const PartyBatch &batch) { return batch.posid == posId; });
    return found == batches.cend() ? nullptr : &*found;
}
