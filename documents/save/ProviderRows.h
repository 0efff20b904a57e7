#pragma once

#include "core/data/ProviderCalls.h"
#include "platform/data/DataPacket.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

// A parameter's value, null when there is none.
template <typename T>
QVariant paramOrNull(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}
inline QVariant paramOrNull(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// The calls of one provider gathered as rows of one packet: each column gives
// the parameter of its name, and the whole list goes in as few requests as
// the server takes (SendProviderRows), without waiting for the answer; a
// column that holds one value in every row travels once.
class ProviderRows
{
public:
    ProviderRows(QString provider, std::initializer_list<std::pair<const char16_t *, TFieldType>> columns);

    void append(QList<QVariant> row);
    bool isEmpty() const { return m_rows.rows.isEmpty(); }
    qsizetype size() const { return m_rows.rows.size(); }

    // Inside the caller's client transaction; `params` are those every row shares.
    void send(TdnSocketConnection &connection, const ProviderParams &params = {}) const;

private:
    QString m_provider;
    DataPacket m_rows;
};
