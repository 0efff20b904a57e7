/*
 * Collects the cells of each stock row, corrects the amounts once the row is complete, and then
 * forwards or drops it. begin looks the columns up by name, addCell stores the cells, and endRow
 * asks the held stock for the row's amount before sendRow replays the cells to the target. Since
 * rows can be dropped here, end passes on the number sent instead of the count it receives.
 */
#include "server/session/ReservedStockSink.h"

#include <cmath>

namespace {

// A row with no more than this free is used up.
constexpr double NothingLeft = 1e-8;

using Cell = ForwardingRowSink::Cell;

double valueOf(const Cell &cell)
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

// Adds `amount` to a number cell; a null one counts as 0 of the kind and scale of `like`.
void addTo(Cell &cell, double amount, const Cell &like)
{
    // A null cell first becomes a zero that the branches below can add to. When `like` is itself
    // null or text, that zero is a Double.
    if (cell.kind == Cell::Null)
        cell = like.kind == Cell::Decimal || like.kind == Cell::Integer ? Cell{.kind = like.kind, .extra = like.extra}
                                                                        : Cell{.kind = Cell::Double};
    // A decimal is an integer scaled by a power of ten: adding 2.5 to a cell with extra 2 adds 250
    // to its number.
    if (cell.kind == Cell::Decimal)
        cell.number += std::llround(amount * std::pow(10.0, cell.extra));
    else if (cell.kind == Cell::Double)
        cell.real += amount;
    else if (cell.kind == Cell::Integer)
        cell.number += std::llround(amount);
}

qsizetype columnNamed(const FieldDefs &fields, const QString &name)
{
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

ReservedStockSink::ReservedStockSink(RowSink &target, HeldStock held, const QString &freeColumn,
                                     const QString &reservedColumn)
    : ForwardingRowSink(target), m_held(std::move(held)), m_freeName(freeColumn), m_reservedName(reservedColumn)
{
}

void ReservedStockSink::begin(const FieldDefs &fields)
{
    m_posidColumn = columnNamed(fields, QStringLiteral("posid"));
    m_matidColumn = columnNamed(fields, QStringLiteral("matid"));
    m_widColumn = columnNamed(fields, QStringLiteral("wid"));
    m_freeColumn = columnNamed(fields, m_freeName);
    m_reservedColumn = columnNamed(fields, m_reservedName);
    m_rowsSent = 0;
    ForwardingRowSink::begin(fields);
}

void ReservedStockSink::beginRow()
{
    m_row.clear();
    m_rowBytes.clear();
}

void ReservedStockSink::addCell(qsizetype, const Cell &cell)
{
    // The bytes are copied and remembered by offset, since the buffer may move in memory as later
    // cells are appended.
    HeldCell held{cell, m_rowBytes.size()};
    if (cell.kind == Cell::Text || cell.kind == Cell::Bytes)
        m_rowBytes.append(cell.bytes);
    m_row.push_back(held);
}

std::optional<int> ReservedStockSink::keyOf(qsizetype column) const
{
    // A column the list lacks and a null value both give no key.
    if (column < 0 || column >= qsizetype(m_row.size()) || m_row[column].cell.kind == Cell::Null)
        return std::nullopt;
    return int(m_row[column].cell.number);
}

ReservedStockSink::Cell *ReservedStockSink::cellAt(qsizetype column)
{
    return column >= 0 && column < qsizetype(m_row.size()) ? &m_row[column].cell : nullptr;
}

void ReservedStockSink::endRow()
{
    // With nothing held the row passes unchanged, even if its free amount is already 0. With 5
    // free and 5 held, free drops to 0 and the row is left out.
    const double held = m_held.heldOn(keyOf(m_posidColumn), keyOf(m_matidColumn), keyOf(m_widColumn));
    if (held != 0) {
        Cell *free = cellAt(m_freeColumn);
        if (free)
            addTo(*free, -held, *free);
        // The free cell, already reduced, lends its kind and scale to a null reserved cell.
        if (Cell *reserved = cellAt(m_reservedColumn))
            addTo(*reserved, held, free ? *free : *reserved);
        if (free && valueOf(*free) <= NothingLeft)
            return;
    }
    sendRow();
}

void ReservedStockSink::sendRow()
{
    target().beginRow();
    for (HeldCell &held : m_row) {
        // Only now is the buffer complete, so views into it stay valid while the row is sent.
        if (held.cell.kind == Cell::Text || held.cell.kind == Cell::Bytes)
            held.cell.bytes = QByteArrayView(m_rowBytes).sliced(held.bytesFrom, held.cell.bytes.size());
        send(held.cell);
    }
    target().endRow();
    ++m_rowsSent;
}

void ReservedStockSink::end(qsizetype)
{
    ForwardingRowSink::end(m_rowsSent);
}
