#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSettings;

// Which store a key lives in: the user's own settings (what the programs
// keep per user) or the computer's (what the server and the maintenance
// service share).
enum class SettingsScope { User, System };

// A key/value store with registry-style key paths ("Software\Fenwald\Server")
// and named values under each key. The user scope is an INI file in the user's
// configuration folder; the system scope an INI file that the server and the
// maintenance service both read and write, with file locking between
// processes. VT_USER_SETTINGS and VT_SYSTEM_SETTINGS name other files (tests).
class SettingsStore
{
public:
    explicit SettingsStore(SettingsScope scope);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    static QString filePath(SettingsScope scope);

    bool keyExists(const QString &key) const;
    bool valueExists(const QString &key, const QString &name) const;
    // The stored value, or `fallback` when there is none. Integers, doubles,
    // strings, booleans and byte arrays come back as their own types.
    QVariant value(const QString &key, const QString &name, const QVariant &fallback = {}) const;
    void setValue(const QString &key, const QString &name, const QVariant &value);
    void removeValue(const QString &key, const QString &name);
    // Removes the key with all its values and subkeys.
    void removeKey(const QString &key);
    QStringList subKeys(const QString &key) const;
    QStringList valueNames(const QString &key) const;

    // Writes pending changes; false (with lastError) when the file cannot be written.
    bool sync();
    QString lastError() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
