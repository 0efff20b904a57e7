#pragma once

#include "platform/data/FieldDef.h"

#include <QByteArrayView>

// Receives a result cell by cell in raw form, so that a result can go where it is
// needed (a packet, the wire) without a variant for every cell. The calls come as
// begin, then for each row beginRow, one value call per field in field order and
// endRow, then end.
class RowSink
{
public:
    // Dates count days from 1970-01-01, negative before: the count the wire carries,
    // so that encoding writes it unchanged and a QDate is one addition away.
    static constexpr qint64 EpochJulianDay = 2440588;

    virtual ~RowSink() = default;

    virtual void begin(const FieldDefs &fields) = 0;
    virtual void beginRow() = 0;

    virtual void addNull() = 0;
    virtual void addBool(bool value) = 0;
    virtual void addInteger(qint64 value) = 0;
    virtual void addDouble(double value) = 0;
    // mantissa × 10^-scale
    virtual void addDecimal(qint64 mantissa, int scale) = 0;
    // UTF-8, read as QString::fromUtf8 reads it: an initial byte order mark is
    // dropped and invalid sequences become replacement characters.
    virtual void addText(QByteArrayView utf8) = 0;
    virtual void addBytes(QByteArrayView bytes) = 0;
    virtual void addDate(qint64 days) = 0;
    // Milliseconds since midnight.
    virtual void addTime(int msecs) = 0;
    // A local wall time: the day and the milliseconds since its midnight.
    virtual void addDateTime(qint64 days, int msecs) = 0;

    virtual void endRow() = 0;
    virtual void end(qsizetype rowCount) = 0;
    // A sink that has taken all it may: no further row is fetched for it.
    virtual bool isFull() const { return false; }
};
