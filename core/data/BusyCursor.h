#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// The busy cursor for a scope, where there is a screen to show it on.
class BusyCursor
{
public:
    explicit BusyCursor(bool wanted = true)
        : m_shown(wanted && qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    const bool m_shown;
};
