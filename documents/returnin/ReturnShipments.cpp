/*
 * Turns the rows answered by GetMatSelsByKA into ReturnShipment records, and keeps the chosen
 * shipment on the positions of a return. The two kinds of row use the name sourceid in opposite
 * senses: in a sale row it is the batch, in a return position the outgoing position.
 * shipmentOfSaleRow and the ReturnPositions functions hide this, so that their callers handle only
 * TPos, with the batch in posid.
 */
#include "documents/returnin/ReturnShipments.h"

#include "core/rules/StockRests.h"
#include "documents/model/DocModel.h"
#include "platform/data/TMemoryDataSet.h"

namespace {

const QString SourceField = QStringLiteral("sourceid");
const QString BatchField = QStringLiteral("pposid");

// The table GetMatSelsByKA fills, with every field it answers.
void addSaleFields(TMemoryDataSet &sales)
{
    // shipmentOfSaleRow looks these fields up by name, so a field it reads must be declared here
    // with a fitting type.
    for (const char *name : {"docnum", "whname", "currname", "sn", "gtd", "producer", "certnum"})
        sales.addField(QString::fromLatin1(name), TFieldType::String, 255);
    for (const char *name : {"matid", "wid", "posid", "sourceid", "currid", "wbillid", "wtype", "cardid"})
        sales.addField(QString::fromLatin1(name), TFieldType::Integer);
    for (const char *name : {"amount", "price", "onvalue", "NDS", "Discount"})
        sales.addField(QString::fromLatin1(name), TFieldType::Float);
    for (const char *name : {"ondate", "certdate"})
        sales.addField(QString::fromLatin1(name), TFieldType::DateTime);
}

QString textOf(const TDataSet &row, const char *name)
{
    return row.fieldByName(QString::fromLatin1(name))->asString();
}

int integerOf(const TDataSet &row, const char *name)
{
    return row.fieldByName(QString::fromLatin1(name))->asInteger();
}

double numberOf(const TDataSet &row, const char *name)
{
    return row.fieldByName(QString::fromLatin1(name))->asFloat();
}

QDateTime dateOf(const TDataSet &row, const char *name)
{
    const TField *field = row.fieldByName(QString::fromLatin1(name));
    // A null date becomes an invalid QDateTime, so callers can tell a missing certificate date
    // from a real one.
    return field->isNull() ? QDateTime() : field->asDateTime();
}

} // namespace

ReturnShipment shipmentOfSaleRow(const TDataSet &row)
{
    ReturnShipment shipment;
    // The names cross over here: a row with posid 70 and sourceid 12 gives a TPos whose posid is
    // 12, the batch, and whose sourceid is 70, the outgoing position.
    shipment.pos = TPos{integerOf(row, "sourceid"), integerOf(row, "posid")};
    shipment.matid = integerOf(row, "matid");
    shipment.wid = integerOf(row, "wid");
    shipment.whname = textOf(row, "whname");
    shipment.amount = numberOf(row, "amount");
    shipment.ondate = dateOf(row, "ondate");
    shipment.price = numberOf(row, "price");
    shipment.currid = integerOf(row, "currid");
    shipment.currname = textOf(row, "currname");
    shipment.onvalue = numberOf(row, "onvalue");
    shipment.nds = numberOf(row, "NDS");
    shipment.discount = numberOf(row, "Discount");
    shipment.docnum = textOf(row, "docnum");
    shipment.sn = textOf(row, "sn");
    shipment.wtype = integerOf(row, "wtype");
    shipment.wbillid = integerOf(row, "wbillid");
    shipment.gtd = textOf(row, "gtd");
    shipment.producer = textOf(row, "producer");
    shipment.certnum = textOf(row, "certnum");
    shipment.certdate = dateOf(row, "certdate");
    // A sale without a discount card leaves cardid unset instead of storing 0 as if it were a
    // card.
    const TField *card = row.fieldByName(u"cardid");
    if (!card->isNull())
        shipment.cardid = card->asInteger();
    return shipment;
}

QList<ReturnShipment> ReturnableShipments(TdnSocketConnection &connection, int matID, int kaID, int wbillID)
{
    TMemoryDataSet sales;
    // The fields must exist before the call below fills the table.
    addSaleFields(sales);
    GetMatSelsByKA(connection, matID, kaID, sales, wbillID);
    QList<ReturnShipment> shipments;
    shipments.reserve(sales.recordCount());
    for (sales.first(); !sales.eof(); sales.next())
        shipments.append(shipmentOfSaleRow(sales));
    return shipments;
}

namespace ReturnPositions {

void addFields(DocModel &doc)
{
    doc.addPositionField(SourceField, TFieldType::Integer);
    doc.addPositionField(BatchField, TFieldType::Integer);
}

TPos shipmentOf(const TDataSet &positions)
{
    // Batch first, then outgoing position. Both are plain integers, so swapping them would compile
    // and link returns to the wrong sale.
    return TPos{positions.fieldByName(BatchField)->asInteger(), positions.fieldByName(SourceField)->asInteger()};
}

void setShipment(TDataSet &positions, TPos pos)
{
    // An empty TPos writes 0 into both fields, which shipmentOf reads back as empty again.
    positions.fieldByName(BatchField)->setAsInteger(pos.posid);
    positions.fieldByName(SourceField)->setAsInteger(pos.sourceid);
}

} // namespace ReturnPositions
