#pragma once

#include "platform/data/RowSink.h"

#include <QByteArrayView>

// A sink that takes every value in one raw form, a Cell.
class CellSink : public RowSink
{
public:
    // One value; `bytes` are those of a text or bytes value and are valid
    // only during the call.
    struct Cell
    {
        enum Kind { Null, Bool, Integer, Double, Decimal, Text, Bytes, Date, Time, DateTime };
        Kind kind = Null;
        qint64 number = 0;  // bool, integer, mantissa, days
        int extra = 0;      // scale, milliseconds
        double real = 0;
        QByteArrayView bytes;
    };

    void addNull() final { take({}); }
    void addBool(bool value) final { take({.kind = Cell::Bool, .number = value ? 1 : 0}); }
    void addInteger(qint64 value) final { take({.kind = Cell::Integer, .number = value}); }
    void addDouble(double value) final { take({.kind = Cell::Double, .real = value}); }
    void addDecimal(qint64 mantissa, int scale) final
    {
        take({.kind = Cell::Decimal, .number = mantissa, .extra = scale});
    }
    void addText(QByteArrayView utf8) final { take({.kind = Cell::Text, .bytes = utf8}); }
    void addBytes(QByteArrayView bytes) final { take({.kind = Cell::Bytes, .bytes = bytes}); }
    void addDate(qint64 days) final { take({.kind = Cell::Date, .number = days}); }
    void addTime(int msecs) final { take({.kind = Cell::Time, .extra = msecs}); }
    void addDateTime(qint64 days, int msecs) final { take({.kind = Cell::DateTime, .number = days, .extra = msecs}); }

protected:
    virtual void take(const Cell &cell) = 0;
};

// Passes a result on to another sink. A sink that changes something on the
// way derives from it and overrides only that: each value reaches addCell as
// a Cell with the index of its column, and send() passes a value on.
class ForwardingRowSink : public CellSink
{
public:
    explicit ForwardingRowSink(RowSink &target) : m_target(target) {}

    void begin(const FieldDefs &fields) override;
    void beginRow() override { m_target.beginRow(); }
    void endRow() override { m_target.endRow(); }
    void end(qsizetype rowCount) override { m_target.end(rowCount); }
    bool isFull() const override { return m_target.isFull(); }

protected:
    // Rows of `fields` come in and go out as rows of `sent`.
    void begin(const FieldDefs &fields, const FieldDefs &sent);
    // The value of column `column` of the current row; passed on unchanged.
    virtual void addCell(qsizetype column, const Cell &cell);
    void send(const Cell &cell);
    RowSink &target() const { return m_target; }

private:
    void take(const Cell &cell) final;

    RowSink &m_target;
    qsizetype m_columns = 0;
    qsizetype m_column = 0;
};
