#pragma once

#include <QString>
#include <stdexcept>

// The walk cannot go on: a control it needs is missing, or the program
// refused what the user did. Names the step it stopped at.
class WalkStopped : public std::runtime_error
{
public:
    WalkStopped(const QString &step, const QString &reason)
        : std::runtime_error((step + QStringLiteral(": ") + reason).toStdString()), m_step(step), m_reason(reason)
    {
    }

    const QString &step() const { return m_step; }
    const QString &reason() const { return m_reason; }

private:
    QString m_step;
    QString m_reason;
};
