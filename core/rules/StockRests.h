#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TMemoryDataSet;
class TdnSocketConnection;

// What there is of a goods item in stock, and the names behind the ids that
// position editors, pickers and journals show. Every lookup is a provider
// call on a temporary dataset of the connection given. Server errors reach
// the caller unchanged.

// The remain of goods `matID` in stock on `date`, over the warehouses the
// session user may work with.
double GetMatRest(TdnSocketConnection &connection, int matID, const QDateTime &date);

// The provider that lists the batches for GetMatRestsByKAorWID: those that
// came from partner `entID` (1 or more), those a customer order may take
// (warehouse -1), else those of warehouse `wid`.
QString stockRestProvider(int entID, int wid);

// A temporary reservation of the server that counts for this client: the
// batch it holds goods of, how many, and the warehouse and goods of the batch.
struct TempReservation
{
    int posid;
    double amount;
    int wid = 0;
    int matid = 0;
};

// The server's temporary reservations of the connection's database that count
// for this client, for the windows that list them one by one (stock figures
// come with them counted in by the server): every visible one, and the
// invisible ones of this session when the connection is the data module's (no
// other connection knows its session id).
QList<TempReservation> CountedReservations(TdnSocketConnection &connection);
// Those of goods `matID`.
QList<TempReservation> CountedReservations(TdnSocketConnection &connection, int matID);

// How GetMatRestsByKAorWID orders the batches it found.
enum BatchSortMode { bsmArrival = 0, bsmArrivalDesc = 1 };

// Empties `memData` and fills it with the batches of goods `matID` that can be
// taken out of stock on `date` (see stockRestProvider), one row per batch:
// docnum, docdate, matid, wid, whname, posid, amount, price, onvalue, NDS,
// Discount, ondate, currid, postype, gtd, certnum, producer, certdate, and,
// when memData has them, currname, wtype, wbillid, sn and rsv. The server has
// taken the temporary reservations that count for the connection's session
// off `amount` and added them to `rsv`; a batch with nothing left is left
// out. Sort mode bsmArrival or bsmArrivalDesc orders the rows by postype and
// arrival, any other keeps the provider's order; the cursor ends on the first
// row. matID 0 only empties it.
void GetMatRestsByKAorWID(TdnSocketConnection &connection, int matID, int entID, int wid, const QDateTime &date,
                          TMemoryDataSet &memData, int sortMode);

// Empties `dataSet` and fills it with what partner `kaID` bought of goods
// `matID` and may still return, the positions of return `wbillID` not
// counted (0: every return counts): docnum, matid, wid, whname, posid, sourceid, amount, price, onvalue,
// NDS, Discount, ondate, currid, currname, sn, wbillid, wtype, gtd, producer,
// certnum, certdate, cardid.
void GetMatSelsByKA(TdnSocketConnection &connection, int matID, int kaID, TMemoryDataSet &dataSet, int wbillID = 0);

// The goods of document position `posID`; 0 for an unknown position.
int GetMatIdByPosId(TdnSocketConnection &connection, int posID);

// The name of a goods item with what lists show beside it; all empty for an
// unknown item.
struct MatNames
{
    QString name;
    QString article;
    QString measure;  // short name of its unit
    int groupID = 0;
    bool serials = false;  // counted by serial numbers
};
MatNames MatName(TdnSocketConnection &connection, int matID);

// The name of a goods group or a warehouse; empty for an unknown one.
QString MatGrpName(TdnSocketConnection &connection, int grpID);
QString WHName(TdnSocketConnection &connection, int wid);

// A 13-digit code made from the first twelve characters of `text`, printed as
// a barcode of goods and of outgoing waybills.
QString genBarCodeFromStr(const QString &text);
