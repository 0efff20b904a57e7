#pragma once

#include <QString>

class QWidget;

// Keeps a window's placement (position, size, maximised) in the user's
// settings between runs, under the key IniFileName\IniSection. A window
// stores nothing until it sets Active.
class TdnFormStorage
{
public:
    bool Active = false;
    QString IniFileName = QStringLiteral("Software\\Fenwald\\Dorna");
    QString IniSection;

    // Leaves the window as it is when nothing is stored.
    void RestoreFormPlacement(QWidget &form) const;
    void SaveFormPlacement(const QWidget &form) const;

private:
    QString key() const;
};
