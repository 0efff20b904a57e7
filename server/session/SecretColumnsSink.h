#pragma once

#include "platform/data/RowSink.h"

#include <QList>
#include <functional>
#include <optional>

// Passes a provider's rows on, but writes the columns that hold sealed
// secrets as `reveal` answers for them: the opened text for an administrator,
// null for everyone else.
class SecretColumnsSink : public RowSink
{
public:
    using Reveal = std::function<std::optional<QString>(const QString &sealed)>;

    SecretColumnsSink(RowSink &target, std::function<bool(const QString &column)> isSecret, Reveal reveal);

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

private:
    // True when the next value is of a secret column; moves on to the column after it.
    bool nextIsSecret();

    RowSink &m_target;
    std::function<bool(const QString &)> m_isSecret;
    Reveal m_reveal;
    QList<bool> m_secretColumns;
    qsizetype m_column = 0;
};
