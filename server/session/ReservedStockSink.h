#pragma once

#include "platform/data/RowSink.h"
#include "server/tables/ReservationTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Passes a list of batches on (rows keyed by their columns posid and matid)
// with the server's temporary reservations that count for the session taken
// into account: what they hold of a batch is taken off its free column and
// added to its reserved column, and a batch they leave nothing of is left out.
// The batch lists count them here and nowhere else.
class ReservedStockSink : public RowSink
{
public:
    ReservedStockSink(RowSink &target, ReservationTable::HeldByBatch heldByBatch, const QString &freeColumn,
                      const QString &reservedColumn);

    void begin(const FieldDefs &fields) override;
    void beginRow() override;
    void addNull() override;
    void addBool(bool value) override;
    void addInteger(qint64 value) override;
    void addDouble(double value) override;
    void addDecimal(qint64 mantissa, int scale) override;
    void addText(QByteArrayView utf8) override;
    void addBytes(QByteArrayView bytes) override;
    void addDate(qint64 days) override;
    void addTime(int msecs) override;
    void addDateTime(qint64 days, int msecs) override;
    void endRow() override;
    void end(qsizetype rowCount) override;
    bool isFull() const override { return m_target.isFull(); }

private:
    // One value of the row held back until the row is complete.
    struct Cell
    {
        enum Kind { Null, Bool, Integer, Double, Decimal, Text, Bytes, Date, Time, DateTime };
        Kind kind = Null;
        qint64 number = 0;  // integer, mantissa, days
        int extra = 0;      // scale, milliseconds
        double real = 0;
        QByteArray bytes;

        static Cell of(Kind kind, qint64 number = 0, int extra = 0, double real = 0, QByteArray bytes = {})
        {
            Cell cell;
            cell.kind = kind;
            cell.number = number;
            cell.extra = extra;
            cell.real = real;
            cell.bytes = std::move(bytes);
            return cell;
        }
    };

    // Adds `amount` to a number cell; a null one counts as 0 at the scale of `like`.
    static void addTo(Cell &cell, double amount, const Cell &like);
    static double valueOf(const Cell &cell);
    void send(const Cell &cell);

    RowSink &m_target;
    ReservationTable::HeldByBatch m_heldByBatch;
    QString m_freeName;
    QString m_reservedName;
    qsizetype m_posidColumn = -1;
    qsizetype m_matidColumn = -1;
    qsizetype m_freeColumn = -1;
    qsizetype m_reservedColumn = -1;
    QList<Cell> m_row;
    qsizetype m_rowsSent = 0;
};
