#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

namespace fb {

// A failed Firebird call: the readable text of the status vector and its codes.
class Error : public std::runtime_error
{
public:
    Error(const QString &message, QList<qint64> gdsCodes = {}, int sqlCode = 0);

    const QString &message() const { return m_message; }
    const QList<qint64> &gdsCodes() const { return m_gdsCodes; }
    int sqlCode() const { return m_sqlCode; }
    bool hasCode(qint64 gdsCode) const { return m_gdsCodes.contains(gdsCode); }

    bool isForeignKeyViolation() const;
    bool isUniqueViolation() const;
    bool isLockConflict() const;   // update conflicts and deadlocks as well
    bool isCorruption() const;
    bool isCancelled() const;     // the statement was stopped from outside

private:
    QString m_message;
    QList<qint64> m_gdsCodes;
    int m_sqlCode;
};

} // namespace fb
