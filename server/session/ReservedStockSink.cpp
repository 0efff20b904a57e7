#include "server/session/ReservedStockSink.h"

#include <cmath>

namespace {

// A batch with no more than this free is used up.
constexpr double NothingLeft = 1e-8;

} // namespace

ReservedStockSink::ReservedStockSink(RowSink &target, ReservationTable::HeldByBatch heldByBatch, const QString &freeColumn,
                                     const QString &reservedColumn)
    : m_target(target), m_heldByBatch(std::move(heldByBatch)), m_freeName(freeColumn), m_reservedName(reservedColumn)
{
}

void ReservedStockSink::begin(const FieldDefs &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(u"posid", Qt::CaseInsensitive) == 0)
            m_posidColumn = i;
        else if (fields[i].name.compare(u"matid", Qt::CaseInsensitive) == 0)
            m_matidColumn = i;
        else if (fields[i].name.compare(m_freeName, Qt::CaseInsensitive) == 0)
            m_freeColumn = i;
        else if (fields[i].name.compare(m_reservedName, Qt::CaseInsensitive) == 0)
            m_reservedColumn = i;
    }
    m_rowsSent = 0;
    m_target.begin(fields);
}

void ReservedStockSink::beginRow()
{
    m_row.clear();
}

void ReservedStockSink::addNull()
{
    m_row.append(Cell::of(Cell::Null));
}

void ReservedStockSink::addBool(bool value)
{
    m_row.append(Cell::of(Cell::Bool, value ? 1 : 0));
}

void ReservedStockSink::addInteger(qint64 value)
{
    m_row.append(Cell::of(Cell::Integer, value));
}

void ReservedStockSink::addDouble(double value)
{
    m_row.append(Cell::of(Cell::Double, 0, 0, value));
}

void ReservedStockSink::addDecimal(qint64 mantissa, int scale)
{
    m_row.append(Cell::of(Cell::Decimal, mantissa, scale));
}

void ReservedStockSink::addText(QByteArrayView utf8)
{
    m_row.append(Cell::of(Cell::Text, 0, 0, 0, utf8.toByteArray()));
}

void ReservedStockSink::addBytes(QByteArrayView bytes)
{
    m_row.append(Cell::of(Cell::Bytes, 0, 0, 0, bytes.toByteArray()));
}

void ReservedStockSink::addDate(qint64 days)
{
    m_row.append(Cell::of(Cell::Date, days));
}

void ReservedStockSink::addTime(int msecs)
{
    m_row.append(Cell::of(Cell::Time, 0, msecs));
}

void ReservedStockSink::addDateTime(qint64 days, int msecs)
{
    m_row.append(Cell::of(Cell::DateTime, days, msecs));
}

double ReservedStockSink::valueOf(const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Integer:
        return double(cell.number);
    case Cell::Double:
        return cell.real;
    case Cell::Decimal:
        return double(cell.number) / std::pow(10.0, cell.extra);
    default:
        return 0;
    }
}

void ReservedStockSink::addTo(Cell &cell, double amount, const Cell &like)
{
    if (cell.kind == Cell::Null)
        cell = Cell::of(like.kind, 0, like.extra);
    if (cell.kind == Cell::Decimal)
        cell.number += std::llround(amount * std::pow(10.0, cell.extra));
    else if (cell.kind == Cell::Double)
        cell.real += amount;
    else if (cell.kind == Cell::Integer)
        cell.number += std::llround(amount);
}

void ReservedStockSink::endRow()
{
    const qsizetype columns = m_row.size();
    const auto has = [columns](qsizetype column) { return column >= 0 && column < columns; };
    if (has(m_posidColumn) && has(m_matidColumn) && has(m_freeColumn)) {
        const auto held =
            m_heldByBatch.constFind({int(m_row[m_posidColumn].number), int(m_row[m_matidColumn].number)});
        if (held != m_heldByBatch.cend() && *held != 0) {
            Cell &free = m_row[m_freeColumn];
            addTo(free, -*held, free);
            if (has(m_reservedColumn))
                addTo(m_row[m_reservedColumn], *held, free);
            if (valueOf(free) <= NothingLeft)
                return;
        }
    }
    m_target.beginRow();
    for (const Cell &cell : std::as_const(m_row))
        send(cell);
    m_target.endRow();
    ++m_rowsSent;
}

void ReservedStockSink::send(const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Null:
        m_target.addNull();
        break;
    case Cell::Bool:
        m_target.addBool(cell.number != 0);
        break;
    case Cell::Integer:
        m_target.addInteger(cell.number);
        break;
    case Cell::Double:
        m_target.addDouble(cell.real);
        break;
    case Cell::Decimal:
        m_target.addDecimal(cell.number, cell.extra);
        break;
    case Cell::Text:
        m_target.addText(cell.bytes);
        break;
    case Cell::Bytes:
        m_target.addBytes(cell.bytes);
        break;
    case Cell::Date:
        m_target.addDate(cell.number);
        break;
    case Cell::Time:
        m_target.addTime(cell.extra);
        break;
    case Cell::DateTime:
        m_target.addDateTime(cell.number, cell.extra);
        break;
    }
}

void ReservedStockSink::end(qsizetype)
{
    m_target.end(m_rowsSent);
}
