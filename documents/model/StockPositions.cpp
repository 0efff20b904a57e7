/*
 * Prices goods for sale and turns stock positions into new reserved positions of a document.
 * AddStockPositions works in two passes: it first reads the server's rows and collects what is
 * free, then, once the ledger has claimed the whole list, writes a batch row and a position for
 * each. The negated stock id ties the two together, since negating it again gives the batch.
 */
#include "documents/model/StockPositions.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/model/DocPosTable.h"
#include "documents/rules/ReservationLedger.h"

double PriceWithVAT(double price, bool withVAT, double vatRate)
{
    // Rounded to six decimals in both cases; 100 without VAT at a rate of 20 becomes 120, while
    // with VAT the rate plays no part.
    return RoundToDigits(-6, withVAT ? price : AddPercent(price, vatRate));
}

double DefaultSellingPrice(TdnSocketConnection &connection, const DocPos &pos, int priceType, const QDate &date,
                           double rate, int poType)
{
    MatPrices prices;
    GetMatPrices(connection, pos.matid, prices);
    const double basePrice = poType == 0 ? prices.AvgPrice : prices.LastInPrice;
    // A price counts as including VAT unless GetDefPriceOut sets this otherwise.
    bool withVAT = true;
    const double price = GetDefPriceOut(connection, pos.matid, priceType, basePrice, date, rate, withVAT, 0);
    return PriceWithVAT(price, withVAT, pos.nds);
}

namespace {

// The stock position's goods as a new position of the document, with what
// is free of it.
DocPos newPositionOf(const TDataSet &row, const DocHeader &header, int amountDigits)
{
    DocPos pos = DocPosTable::read(row);
    pos.currid = header.currId;
    pos.onvalue = header.rate;
    const double onHand = row.fieldByName(u"remain")->asFloat();
    // Stock position 101 becomes document position -101.
    pos.posid = -pos.posid;
    // On hand 10 with 3 reserved leaves 7. Rounding also turns a tiny remainder of the subtraction
    // into 0, which the caller treats as nothing free.
    pos.amount = RoundToDigits(amountDigits, onHand - row.fieldByName(u"rsv")->asFloat());
    pos.discount = 0;
    pos.price = 0;
    return pos;
}

void appendBatch(DocModel &doc, const DocPos &pos, int batch)
{
    doc.mdWMatTurn.append();
    // The batch is recorded under its positive id and points back to the position through
    // sourceid.
    BatchTurnTable::write(doc.mdWMatTurn,
                          {.posid = batch, .matid = pos.matid, .wid = pos.wid, .sourceid = pos.posid, .amount = pos.amount});
    doc.mdWMatTurn.post();
}

} // namespace

StockPositionsResult AddStockPositions(TdnSocketConnection &connection, DocModel &doc, ReservationLedger &ledger,
                                       const QString &ids, int priceType, int amountDigits,
                                       const std::function<double(const DocPos &pos)> &sellingPrice)
{
    StockPositionsResult result;
    const auto rows = ProviderDataSet(connection, QStringLiteral("pWaybillDet_GetPosEx"),
                                      {{QStringLiteral("ondate"), doc.Header.date}, {QStringLiteral("ids"), ids}});
    rows->open();
    QList<DocPos> positions;
    QList<BatchClaim> claims;
    QStringList names;
    for (rows->first(); !rows->eof(); rows->next()) {
        DocPos pos = newPositionOf(*rows, doc.Header, amountDigits);
        // Goods without a remain value land in both lists, here and in nothingFree below.
        if (rows->fieldByName(u"remain")->isNull())
            result.notStock << pos.matname;
        if (pos.amount <= 0 || rows->fieldByName(u"remain")->isNull()) {
            result.nothingFree << pos.matname;
            continue;
        }
        // The three lists grow together, so a claim, its name and its position share one index.
        claims.append({pos.posid, -pos.posid, pos.matid, pos.wid, pos.amount});
        names.append(pos.matname);
        positions.append(pos);
    }
    // Every batch is claimed in one call: the stock another session took
    // meanwhile refuses the whole list, and nothing is held.
    if (std::optional<QString> refusal = ledger.claimAllOrRefusal(claims, names)) {
        // Nothing has been written to the document yet, so returning is enough; nothingFree and
        // notStock stay filled.
        result.refusal = std::move(*refusal);
        return result;
    }
    for (DocPos &pos : positions) {
        // Asked only after the claim succeeded, with the goods, amount and VAT rate already in
        // `pos` and its price still 0.
        pos.price = sellingPrice(pos);
        pos.fullprice = pos.price;
        pos.ptypeid = priceType;
        pos.status = 1;
        appendBatch(doc, pos, -pos.posid);
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.post();
        // The row is already posted; this computes its sums from the price and amount just
        // written.
        doc.UpdatePos();
        ++result.added;
    }
    return result;
}
