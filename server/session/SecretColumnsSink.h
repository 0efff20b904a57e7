#pragma once

#include "server/session/ForwardingRowSink.h"

#include <QList>
#include <functional>
#include <optional>

// Passes a provider's rows on, but writes the columns that hold sealed
// secrets as `reveal` answers for them: the opened text for an administrator,
// null for everyone else.
class SecretColumnsSink : public ForwardingRowSink
{
public:
    using Reveal = std::function<std::optional<QString>(const QString &sealed)>;

    SecretColumnsSink(RowSink &target, std::function<bool(const QString &column)> isSecret, Reveal reveal);

    void begin(const FieldDefs &fields) override;

protected:
    void addCell(qsizetype column, const Cell &cell) override;

private:
    std::function<bool(const QString &)> m_isSecret;
    Reveal m_reveal;
    QList<bool> m_secretColumns;
};
