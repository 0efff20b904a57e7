#include "documents/save/ProviderRows.h"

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

void ProviderRows::send(TdnSocketConnection &connection, const ProviderParams &params) const
{
    if (!isEmpty())
        SendProviderRows(connection, m_provider, params, m_rows);
}
