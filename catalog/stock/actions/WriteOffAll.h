#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class TdnSocketConnection;

// Writing off all stock of warehouses: one posted write-off per warehouse that
// holds anything free, all in one transaction, so that an error undoes every
// write-off of the run.

struct WriteOffAllSettings
{
    QDateTime frameDate;  // its day, with the time of the run, dates the documents
    bool rePosting = false;  // the re-posting command: its documents are not numbered by default
    // Numbering of write-offs: a number from their counter between the two
    // texts, else the document's own id.
    bool autoNum = true;
    QString prefix;
    QString suffix;

    // The session's write-off settings.
    static WriteOffAllSettings fromProfile(const QDateTime &frameDate, bool rePosting);
};

// What was written for one warehouse.
struct WrittenOff
{
    int wid = 0;
    int wbillid = 0;
    QString num;
    QDateTime ondate;
    int positions = 0;
    double total = 0;
};

// Where a run reports how far it is.
struct WriteOffProgress
{
    std::function<void(const WrittenOff &document, int steps)> documentStarted;
    std::function<void(const QString &matname, double amount, const QString &msrname)> positionStep;
    std::function<void()> warehouseDone;
};

// Writes off everything free at each of `wids` (batches read as they stand
// now, dated no earlier than the latest turn of any of them; a batch with
// nothing free gives no position) and answers the documents written. Server
// errors roll the whole run back and reach the caller.
QList<WrittenOff> WriteOffAll(TdnSocketConnection &connection, const QList<int> &wids,
                              const WriteOffAllSettings &settings, const WriteOffProgress &progress = {});

// The amount a batch position takes: what is free of it, 0 when nothing is.
double WriteOffAmount(double remain, double reserved);
// The date of a write-off made `now` on the frame's day: the day (today for the
// open end, which stands for the stock as it is) with the time of `now`, or
// the latest turn of the stock it takes when that is later.
QDateTime WriteOffDate(const QDateTime &frameDate, const QDateTime &now, const QDateTime &latestTurn);
