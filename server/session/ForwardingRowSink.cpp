/*
 * Hands a result on to another sink value by value: take tracks the column, addCell lets a derived
 * class step in, and send turns the Cell back into the matching typed call.
 */
#include "server/session/ForwardingRowSink.h"

void ForwardingRowSink::begin(const FieldDefs &fields)
{
    begin(fields, fields);
}

void ForwardingRowSink::begin(const FieldDefs &fields, const FieldDefs &sent)
{
    // Counts the columns that come in, not those sent, because the index belongs to arriving
    // values.
    m_columns = fields.size();
    m_column = 0;
    m_target.begin(sent);
}

// Every row has a value for each field, in field order.
void ForwardingRowSink::take(const Cell &cell)
{
    addCell(m_column, cell);
    // With 3 columns the index runs 0, 1, 2, 0. Nothing resets it at beginRow, so a missing value
    // would shift the columns of later rows.
    m_column = m_column + 1 < m_columns ? m_column + 1 : 0;
}

void ForwardingRowSink::addCell(qsizetype, const Cell &cell)
{
    send(cell);
}

void ForwardingRowSink::send(const Cell &cell)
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
