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
//
// Each key is one INI section named by its whole path, so a value and a
// subkey of the same name never meet. Names keep their case and are compared
// with it; value names hold no slash. Strings are stored as they are; other
// types carry a tag that tells them apart from text: "int:5", "double:0.25",
// "bool:true", and a string that begins with a tag gets "str:" before it.
// A long-lived store sees other processes' changes after its next sync().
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

    // Writes pending changes; false (with lastError) when the file cannot be
    // written. A file that is not valid INI is never written: changes to it are
    // dropped and sync() answers false.
    bool sync();
    QString lastError() const;

private:
    bool isFileBroken() const;

    std::unique_ptr<QSettings> m_settings;
};
