#pragma once

#include <QString>
#include <stdexcept>

// Raised by datasets, fields and parameters on misuse or bad values.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
