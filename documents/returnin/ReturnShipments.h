#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

class DocModel;
class TDataSet;
class TdnSocketConnection;

// One shipped position that goods can be returned from: `posid` the batch the
// goods were issued from, `sourceid` the outgoing position that shipped them;
// both 0 for none.
struct TPos
{
    int posid = 0;
    int sourceid = 0;

    bool isEmpty() const { return posid == 0 && sourceid == 0; }
    bool operator==(const TPos &) const = default;
};
Q_DECLARE_METATYPE(TPos)

// What a partner bought of one goods item from one batch and may still return.
struct ReturnShipment
{
    TPos pos;
    int matid = 0;
    int wid = 0;  // the warehouse the goods left
    QString whname;
    double amount = 0;  // still returnable, rounded to the amount precision
    QDateTime ondate;
    double price = 0;  // with VAT, in the shipment's currency
    int currid = 0;
    QString currname;
    double onvalue = 0;
    double nds = 0;
    double discount = 0;
    QString docnum;
    QString sn;
    int wtype = 0;
    int wbillid = 0;
    QString gtd;
    QString producer;
    QString certnum;
    QDateTime certdate;
    std::optional<int> cardid;
};

// The shipments to partner `kaID` of goods `matID` that may still be returned,
// latest first. The amounts count every stored return from them, posted or
// not, except return `wbillID` (0: a return not stored yet), whose own
// positions are being edited.
QList<ReturnShipment> ReturnableShipments(TdnSocketConnection &connection, int matID, int kaID, int wbillID);

// A row of the returnable-amount list in the order of this editor. That list
// names the outgoing position `posid` and the batch `sourceid`, the way a
// stock turn reads from the side of the sale.
ReturnShipment shipmentOfSaleRow(const TDataSet &row);

// The positions of a return carry the shipment each returns, in two fields of
// the document's positions: `pposid` the batch and `sourceid` the outgoing position.
namespace ReturnPositions {

// Adds them; call while the positions are empty.
void addFields(DocModel &doc);
// The shipment of the current row.
TPos shipmentOf(const TDataSet &positions);
// Into the current row, in edit or insert state.
void setShipment(TDataSet &positions, TPos pos);

} // namespace ReturnPositions
