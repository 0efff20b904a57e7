#pragma once

#include "core/rules/DocKinds.h"

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <optional>

class TDataSet;
class TMemoryDataSet;

// What the movement history and the reservations of one goods item decide
// from a document's kind (DocKind): how a row counts, what it is called, which
// printed form and which journal belong to it, and how the reservations form
// their tree.

// The kinds of the rows the two lists show: the document kinds, and the
// temporary reservations, which belong to no document.
enum HistoryDocKind : int {
    dkTempReservation = 0,
    dkWaybillIn = wtypeOf(DocKind::WaybillIn),
    dkWaybillOut = wtypeOf(DocKind::WaybillOut),
    dkInvoice = wtypeOf(DocKind::AccountOut),
    dkMovement = wtypeOf(DocKind::Movement),
    dkOpeningBalance = wtypeOf(DocKind::OpeningBalance),
    dkWriteOff = wtypeOf(DocKind::WriteOff),
    dkReturnIn = wtypeOf(DocKind::ReturnIn),
    dkReturnOut = wtypeOf(DocKind::ReturnOut),
    dkSupplierOrder = wtypeOf(DocKind::OrderIn),
    dkCustomerOrder = wtypeOf(DocKind::OrderOut),
};

// How a movement row counts in the totals.
enum class MoveDirection { Incoming, Outgoing, NotCounted };

// Incoming for arrivals, outgoing for issues; a movement between warehouses
// counts only while the list shows one warehouse (filterWid 1 or more): out
// of it, or else into it.
MoveDirection classifyMovement(int wtype, int filterWid, int fromWid, int toWid);

// Which pairs of the movement footer are enabled for the kind chosen in the
// kind box (0: all kinds).
struct MoveFooterPairs
{
    bool incoming = true;
    bool outgoing = true;
    bool operator==(const MoveFooterPairs &) const = default;
};
MoveFooterPairs enabledFooterPairs(int chosenKind);

// The kind's picture in the lists; `inGroup` for a position under its
// document's group row of the reservations.
QIcon docKindIcon(int wtype, bool inGroup = false);

// The printed form (TxRepKind) of a row's document, or none.
std::optional<int> movementReportKind(int wtype, bool showPrices);
std::optional<int> reservationReportKind(int wtype);

// The journal that shows a document of the kind, for a jump to it.
struct JournalTarget
{
    quint8 viewType = 0;
    QString className;
    bool operator==(const JournalTarget &) const = default;
};
JournalTarget journalOf(int wtype);

// The period bounds the lists send: an unset from-date is the smallest date,
// an unset to-date the largest, a set one the end of its day.
QDateTime periodFromBound(const QDateTime &fromDate);
QDateTime periodToBound(const QDateTime &toDate);
// "dd.mm.yyyy", or "__________" for an unset date, as the prints show it.
QString printedDate(const QDateTime &date, bool isFrom);

// Hangs the positions of one document under one group row, in a memory
// table with the fields posid, pid, rowid, wbillid and those a group row
// copies, walked in wbillid order (no document counts as 0). Rows with posid
// 0 or below are passed over; a document with one row stays a top-level row;
// a group row gets posid = rowid = pid = -M-2, -M-3 ... (M the largest
// absolute posid) and the sum of its rows' amounts. rowid is the tree's key:
// the other rows are numbered from 1, since two temporary reservations of
// one batch share their posid.
void BuildReservationGroups(TMemoryDataSet &rows);

// The reserved quantity and its value in the base currency, over the
// positions (every row with posid above 0, group rows are not counted twice).
struct ReservationTotals
{
    double amount = 0;
    double value = 0;
};
// The value of a row is amount times rate times pricein for outgoing
// waybills and invoices, else times the price; a missing price counts as 0.
double reservationBasePrice(int wtype, const QVariant &price, const QVariant &priceIn, const QVariant &rate);
ReservationTotals CalcReservationTotals(TDataSet &rows, int amountDigits);
