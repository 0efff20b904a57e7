/*
 * Keeps registry-style keys and typed values in one INI file through a QSettings object. A key
 * path is normalised and becomes a single section name, so subkeys, existence and removal are
 * worked out by comparing section names as text. Values pass through encoded() on the way in and
 * decoded() on the way out, with a text tag carrying the type. Once the file is known to be
 * malformed, changes are dropped, while a failed access only makes sync() open a new QSettings and
 * try again.
 */
#include "platform/settings/SettingsStore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <limits>

namespace {

const QLatin1StringView stringTag("str:");
const QLatin1StringView intTag("int:");
const QLatin1StringView doubleTag("double:");
const QLatin1StringView boolTag("bool:");
// encoded() walks this list to find text that needs the string tag, so a tag known to decoded()
// has to be listed here too.
const std::array<QLatin1StringView, 4> allTags{stringTag, intTag, doubleTag, boolTag};

const char organisation[] = "Fenwald";
const char application[] = "velto";
const char systemFileName[] = "velto-system.ini";
const char sharedSystemFolder[] = "/etc/xdg/Fenwald";

// "Software\Fenwald\Server\" and "Software/Fenwald/Server" name one key.
QString normalisedKey(const QString &key)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    return key.split(separators, Qt::SkipEmptyParts).join(u'\\');
}

QString settingsKey(const QString &key, const QString &name)
{
    // The backslashes stay part of the section name and the one slash splits section from value.
    // An empty key gives the bare name, a value at the top level.
    const QString section = normalisedKey(key);
    return section.isEmpty() ? name : section + u'/' + name;
}

// Both arguments must be normalised. The added backslash keeps siblings apart: "A\BB" starts with
// "A\B" but not with "A\B\". An empty key is the root and matches every section.
bool isUnderKey(const QString &section, const QString &key)
{
    return key.isEmpty() || section == key || section.startsWith(key + u'\\');
}

bool folderIsWritable(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.exists())
        return folder.isDir() && folder.isWritable();
    // A folder that is not there yet counts as writable when its parent is, since it could then be
    // created; only one level up is looked at.
    return QFileInfo(folder.absolutePath()).isWritable();
}

QString defaultSystemPath()
{
    if (folderIsWritable(QString::fromLatin1(sharedSystemFolder)))
        return QString::fromLatin1(sharedSystemFolder) + u'/' + QLatin1StringView(systemFileName);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
           + QLatin1StringView(organisation) + u'/' + QLatin1StringView(systemFileName);
}

QString defaultUserPath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QLatin1StringView(organisation),
                     QLatin1StringView(application))
        .fileName();
}

QVariant encoded(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Width and sign are not kept; integerValue picks the type again from the size of the
        // number.
        return intTag + value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits bring every finite double back unchanged: 0.1 is written as
        // 0.10000000000000001.
        return doubleTag + QString::number(value.toDouble(), 'g', std::numeric_limits<double>::max_digits10);
    case QMetaType::Bool:
        return boolTag + (value.toBool() ? QLatin1StringView("true") : QLatin1StringView("false"));
    case QMetaType::QString: {
        const QString text = value.toString();
        // Text "int:5" is stored as "str:int:5" and "str:x" as "str:str:x", so decoded() has
        // exactly one tag to take off.
        for (const QLatin1StringView tag : allTags) {
            if (text.startsWith(tag))
                return stringTag + text;
        }
        return text;
    }
    default:
        return value;
    }
}

QVariant integerValue(const QString &digits)
{
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (!ok)
        return {};
    // 5 comes back as int, while 1099511627776 (2 to the power 40) does not fit and stays
    // qlonglong.
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        return int(number);
    return number;
}

QVariant doubleValue(const QString &digits)
{
    bool ok = false;
    const double number = digits.toDouble(&ok);
    return ok ? QVariant(number) : QVariant();
}

QVariant boolValue(const QString &word)
{
    if (word == QLatin1StringView("true"))
        return true;
    if (word == QLatin1StringView("false"))
        return false;
    return {};
}

// A tag whose text does not read as its type gives the text as it stands.
QVariant decoded(const QVariant &stored)
{
    if (stored.metaType().id() != QMetaType::QString)
        return stored;
    const QString text = stored.toString();
    QVariant typed;
    // This returns at once, so what follows the tag is never read as a second tag: "str:int:5" is
    // the text "int:5".
    if (text.startsWith(stringTag))
        return text.mid(stringTag.size());
    if (text.startsWith(intTag))
        typed = integerValue(text.mid(intTag.size()));
    else if (text.startsWith(doubleTag))
        typed = doubleValue(text.mid(doubleTag.size()));
    else if (text.startsWith(boolTag))
        typed = boolValue(text.mid(boolTag.size()));
    return typed.isValid() ? typed : stored;
}

QString statusText(const QSettings &settings)
{
    switch (settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("The settings file %1 cannot be read or written").arg(settings.fileName());
    case QSettings::FormatError:
        return QStringLiteral("The settings file %1 is not a valid INI file").arg(settings.fileName());
    }
    return {};
}

} // namespace

SettingsStore::SettingsStore(SettingsScope scope)
    : m_settings(std::make_unique<QSettings>(filePath(scope), QSettings::IniFormat))
{
}

// Defined here because deleting the QSettings needs its full type, which the header only declares.
SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath(SettingsScope scope)
{
    if (scope == SettingsScope::User) {
        const QString path = qEnvironmentVariable("VT_USER_SETTINGS");
        return path.isEmpty() ? defaultUserPath() : path;
    }
    const QString path = qEnvironmentVariable("VT_SYSTEM_SETTINGS");
    return path.isEmpty() ? defaultSystemPath() : path;
}

bool SettingsStore::keyExists(const QString &key) const
{
    const QString wanted = normalisedKey(key);
    if (wanted.isEmpty())
        return true;
    // Each whole path is one top-level group, so this list covers keys of all depths.
    // "Software\Fenwald" exists as soon as "Software\Fenwald\Server" holds a value.
    const QStringList sections = m_settings->childGroups();
    return std::any_of(sections.cbegin(), sections.cend(),
                       [&wanted](const QString &section) { return isUnderKey(section, wanted); });
}

bool SettingsStore::valueExists(const QString &key, const QString &name) const
{
    return m_settings->contains(settingsKey(key, name));
}

QVariant SettingsStore::value(const QString &key, const QString &name, const QVariant &fallback) const
{
    const QVariant stored = m_settings->value(settingsKey(key, name));
    return stored.isValid() ? decoded(stored) : fallback;
}

void SettingsStore::setValue(const QString &key, const QString &name, const QVariant &value)
{
    if (isFileBroken())
        return;
    m_settings->setValue(settingsKey(key, name), encoded(value));
}

void SettingsStore::removeValue(const QString &key, const QString &name)
{
    if (isFileBroken())
        return;
    m_settings->remove(settingsKey(key, name));
}

void SettingsStore::removeKey(const QString &key)
{
    const QString doomed = normalisedKey(key);
    // An empty key would match every section below and clear them all, so it is refused.
    if (doomed.isEmpty() || isFileBroken())
        return;
    const QStringList sections = m_settings->childGroups();
    for (const QString &section : sections) {
        if (isUnderKey(section, doomed))
            m_settings->remove(section);
    }
}

QStringList SettingsStore::subKeys(const QString &key) const
{
    const QString parent = normalisedKey(key);
    const qsizetype prefixLength = parent.isEmpty() ? 0 : parent.size() + 1;
    QStringList names;
    const QStringList sections = m_settings->childGroups();
    for (const QString &section : sections) {
        if (section == parent || !isUnderKey(section, parent))
            continue;
        // Below "Software\Fenwald" (16 characters, prefix 17) the section
        // "Software\Fenwald\BackupSvc\DB1" leaves "BackupSvc\DB1", and its first part is the
        // subkey.
        const QString child = section.mid(prefixLength).section(u'\\', 0, 0);
        if (!names.contains(child))
            names.append(child);
    }
    return names;
}

QStringList SettingsStore::valueNames(const QString &key) const
{
    const QString section = normalisedKey(key);
    if (section.isEmpty())
        return m_settings->childKeys();
    // The group stays set on the shared QSettings until endGroup(), and the other methods name
    // values from the root, so the two calls must stay paired.
    m_settings->beginGroup(section);
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

// QSettings would write back only what it could read of such a file.
bool SettingsStore::isFileBroken() const
{
    // An access error does not count, so changes are still accepted after one and a later sync()
    // can write them.
    return m_settings->status() == QSettings::FormatError;
}

bool SettingsStore::sync()
{
    if (isFileBroken())
        return false;
    // QSettings keeps reporting a failed access for good; a fresh one (which
    // takes over the pending changes) answers for this write.
    if (m_settings->status() == QSettings::AccessError) {
        const QString path = m_settings->fileName();
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString SettingsStore::lastError() const
{
    return statusText(*m_settings);
}
