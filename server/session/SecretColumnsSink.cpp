/*
 * Replaces text in the columns `isSecret` picks by what `reveal` returns. begin settles the choice
 * once per column, and addCell looks it up by index for each cell.
 */
#include "server/session/SecretColumnsSink.h"

SecretColumnsSink::SecretColumnsSink(RowSink &target, std::function<bool(const QString &)> isSecret, Reveal reveal)
    : ForwardingRowSink(target), m_isSecret(std::move(isSecret)), m_reveal(std::move(reveal))
{
}

void SecretColumnsSink::begin(const FieldDefs &fields)
{
    m_secretColumns.clear();
    for (const FieldDef &field : fields)
        m_secretColumns.append(m_isSecret(field.name));
    ForwardingRowSink::begin(fields);
}

// Secrets are text: a value of another kind passes as it is.
void SecretColumnsSink::addCell(qsizetype column, const Cell &cell)
{
    // A column index beyond the fields given to begin counts as not secret.
    if (cell.kind != Cell::Text || !m_secretColumns.value(column, false)) {
        send(cell);
        return;
    }
    const std::optional<QString> revealed = m_reveal(QString::fromUtf8(cell.bytes));
    if (revealed)
        target().addText(revealed->toUtf8());
    else
        target().addNull();
}
