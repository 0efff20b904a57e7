#pragma once

#include "common/ReservationList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

// Where a batch lies: its goods and warehouse.
struct BatchPlace
{
    int matid = 0;
    int wid = 0;
};

// A batch of one goods item as the stock rests list it: what this session
// may still take of it, with the server's temporary reservations that count
// for the session taken off.
struct FreeBatch
{
    int posid = 0;
    double amount = 0;
    double price = 0;  // purchase price
    QString sn;        // its serial number; empty when it has none
    int postype = 0;   // 0 in stock, 1 expected from a supplier order
    QDateTime ondate;  // arrival
    // What a position taking from the batch carries of it.
    int matid = 0;
    int wid = 0;
    int currid = 0;
    double onvalue = 1;
    double nds = 0;
    double discount = 0;
    QString currname{};
    QString producer{};
    QString gtd{};
    QString certnum{};
    QDateTime certdate{};
    // Of the document the batch came with, and the batch's own reserved amount.
    QString docnum{};
    QDateTime docdate{};
    QString whname{};
    int wtype = 0;
    int wbillid = 0;
    double rsv = 0;
};

// The server refused a reservation: the batch has not that much free, or the
// reservation table was busy. Nothing was reserved.
class ReservationRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    // Of a list: `refused` the place of the one a batch could not cover.
    ReservationRefused(const std::string &reason, qsizetype refused) : std::runtime_error(reason), m_refused(refused) {}
    std::optional<qsizetype> refused() const { return m_refused; }

private:
    std::optional<qsizetype> m_refused;
};

// A line's new reservations were refused and the stock it held before was
// taken meanwhile: it holds nothing now.
class ReservationLost : public ReservationRefused
{
public:
    using ReservationRefused::ReservationRefused;
};

// The server's temporary reservations as one document dialog uses them: the
// reservations it makes belong to it alone.
class ReservationPort
{
public:
    virtual ~ReservationPort() = default;

    // A new reservation of `amount` (negative gives stock back) of batch
    // `posId`; visible ones count for every session, the others for this one
    // only. Answers its id; throws ReservationRefused instead of an id that is none.
    virtual int Rsv_Add(int posId, int matId, int wid, bool visible, double amount) = 0;
    // The reservations as one, each checked as Rsv_Add checks it and counting
    // those before it: their ids in order, or none made and ReservationRefused.
    virtual QList<int> Rsv_AddList(const QList<ReservationRequest> &reservations) = 0;
    // Drops one reservation this port made.
    virtual void Rsv_Delete(int tmpId) = 0;
    // Drops every reservation this port made, and none other.
    virtual void dropAll() = 0;
    // The goods and warehouse of batch `posId` (pWayBill_GetMatID_WID); none
    // when the batch no longer exists.
    virtual std::optional<BatchPlace> batchPlace(int posId) = 0;
    // The batches of goods `matId` at warehouse `wid` with something free for
    // this session, read afresh (the stock rests less pSysRsv_List's rows that count).
    virtual QList<FreeBatch> freeBatches(int matId, int wid) = 0;
};
