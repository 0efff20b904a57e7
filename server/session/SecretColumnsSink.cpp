#include "server/session/SecretColumnsSink.h"

SecretColumnsSink::SecretColumnsSink(RowSink &target, std::function<bool(const QString &)> isSecret, Reveal reveal)
    : m_target(target), m_isSecret(std::move(isSecret)), m_reveal(std::move(reveal))
{
}

void SecretColumnsSink::begin(const FieldDefs &fields)
{
    m_secretColumns.clear();
    for (const FieldDef &field : fields)
        m_secretColumns.append(m_isSecret(field.name));
    m_target.begin(fields);
}

void SecretColumnsSink::beginRow()
{
    m_column = 0;
    m_target.beginRow();
}

bool SecretColumnsSink::nextIsSecret()
{
    return m_secretColumns.value(m_column++, false);
}

void SecretColumnsSink::addNull()
{
    nextIsSecret();
    m_target.addNull();
}

void SecretColumnsSink::addText(QByteArrayView utf8)
{
    if (!nextIsSecret()) {
        m_target.addText(utf8);
        return;
    }
    const std::optional<QString> revealed = m_reveal(QString::fromUtf8(utf8));
    if (revealed)
        m_target.addText(revealed->toUtf8());
    else
        m_target.addNull();
}

// Secrets are text: a value of another kind passes as it is.
void SecretColumnsSink::addBool(bool value)
{
    nextIsSecret();
    m_target.addBool(value);
}

void SecretColumnsSink::addInteger(qint64 value)
{
    nextIsSecret();
    m_target.addInteger(value);
}

void SecretColumnsSink::addDouble(double value)
{
    nextIsSecret();
    m_target.addDouble(value);
}

void SecretColumnsSink::addDecimal(qint64 mantissa, int scale)
{
    nextIsSecret();
    m_target.addDecimal(mantissa, scale);
}

void SecretColumnsSink::addBytes(QByteArrayView bytes)
{
    nextIsSecret();
    m_target.addBytes(bytes);
}

void SecretColumnsSink::addDate(qint64 days)
{
    nextIsSecret();
    m_target.addDate(days);
}

void SecretColumnsSink::addTime(int msecs)
{
    nextIsSecret();
    m_target.addTime(msecs);
}

void SecretColumnsSink::addDateTime(qint64 days, int msecs)
{
    nextIsSecret();
    m_target.addDateTime(days, msecs);
}

void SecretColumnsSink::endRow()
{
    m_target.endRow();
}

void SecretColumnsSink::end(qsizetype rowCount)
{
    m_target.end(rowCount);
}
