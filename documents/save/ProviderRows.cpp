#include "documents/save/ProviderRows.h"

#include <algorithm>

namespace {

// Whether every row holds one value, and not null, in `column`.
bool holdsOneValue(const QList<DataRow> &rows, qsizetype column)
{
    const QVariant &first = rows.first().at(column);
    return !first.isNull() && std::all_of(rows.cbegin(), rows.cend(), [&](const DataRow &row) {
        const QVariant &value = row.at(column);
        return value.metaType() == first.metaType() && value == first;
    });
}

} // namespace

ProviderRows::ProviderRows(QString provider, std::initializer_list<std::pair<const char16_t *, TFieldType>> columns)
    : m_provider(std::move(provider))
{
    for (const auto &[name, type] : columns)
        m_rows.fields.append(FieldDef{.name = QString::fromUtf16(name), .type = type});
}

void ProviderRows::append(QList<QVariant> row)
{
    m_rows.rows.append(std::move(row));
}

// A column with one value in every row goes once, among the parameters every
// row shares: each call then carries more rows.
void ProviderRows::send(TdnSocketConnection &connection, const ProviderParams &params) const
{
    if (isEmpty())
        return;
    ProviderParams shared = params;
    QList<qsizetype> varying;
    for (qsizetype column = 0; column < m_rows.fields.size(); ++column) {
        if (m_rows.rows.size() > 1 && holdsOneValue(m_rows.rows, column))
            shared.append({m_rows.fields.at(column).name, m_rows.rows.first().at(column)});
        else
            varying.append(column);
    }
    // Rows alike in every column are still so many calls.
    if (varying.isEmpty()) {
        varying.append(0);
        shared.removeAt(params.size());
    }
    DataPacket rows;
    for (const qsizetype column : std::as_const(varying))
        rows.fields.append(m_rows.fields.at(column));
    rows.rows.reserve(m_rows.rows.size());
    for (const DataRow &row : m_rows.rows) {
        DataRow values;
        values.reserve(varying.size());
        for (const qsizetype column : std::as_const(varying))
            values.append(row.at(column));
        rows.rows.append(std::move(values));
    }
    SendProviderRows(connection, m_provider, shared, rows);
}
