#pragma once

#include "documents/base/StoredDocument.h"
#include "documents/rules/BatchTurn.h"
#include "documents/waybillout/stock/WaybillOutSources.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class DocModel;
class TDataSet;
class TdnSocketConnection;

// The reading of a stored outgoing waybill into its dialog's document model:
// the header, the positions with their batches and extra taxes, the links
// and the payment made at once. Server errors reach the caller.

// The header of waybill `wbillid` (pWaybill_Get); nothing when it has none.
struct WaybillOutHeader
{
    QString num;
    bool returnsVAT = false;  // stored as defnum 1
    int defnum = 0;           // of a sales document: the own bank account
    QDateTime ondate;
    int kaid = 0;
    std::optional<int> personid;
    QString received;
    QString attnum;
    QDate attdate;
    QString reason;
    std::optional<int> entid;
    int shippedAccount = 0;  // the account or order it ships, 0 none
    QString notes;
    int currid = 0;
    double onvalue = 1;
    bool checked = false;
    QDateTime todate;         // of a sales document: valid until, none while null
};
std::optional<WaybillOutHeader> ReadWaybillOutHeader(TdnSocketConnection &connection, int wbillid);

// The customer order the waybill ships, 0 when none.
int ShippedOrderOf(TdnSocketConnection &connection, int wbillid);
// The contract with the customer the waybill belongs to, 0 when none.
int ContractOf(TdnSocketConnection &connection, int wbillid);

// The waybill's batch rows into mdWMatTurn, and the same into mdWMatTurnOld.
void LoadBatchTurns(TdnSocketConnection &connection, DocModel &doc, int wbillid);
// Its goods, then its services, appended to mdDet by field name.
void LoadPositions(TdnSocketConnection &connection, DocModel &doc, int wbillid);
// A serial-number position without its numbers takes those of its batches,
// joined by "; ".
void JoinSerialsOfBatches(DocModel &doc);

// The batch rows of the document as it was loaded (mdWMatTurnOld).
QList<BatchTurn> StoredTurns(const DocModel &doc);

// The account or customer order `wbillid` as a waybill ships it: its header,
// its customer contract, its batch rows and the extra taxes of its lines.
SourceDocument ReadSourceDocument(TdnSocketConnection &connection, int wbillid);
