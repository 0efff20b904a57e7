/*
 * Reads and writes single typed values of a SettingsStore, reporting failure by a false result and
 * a message kept per thread. The typed functions are thin: readValue and writeValue clear the old
 * message, map the root to a scope, open a store for that one call and record what went wrong. The
 * string, integer and date readers change the caller's variable only on success, while
 * ReadFromRegBool assigns it either way. Dates travel as eight bytes, and one decoder serves both
 * the type check and the reading.
 */
#include "common/RegistryValues.h"

#include "platform/settings/SettingsStore.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// Sessions of the server call these helpers from their own threads.
thread_local QString lastError;

// Day 0 of the stored count, so 1 January 1900 is day 2.
const QDate dateZero(1899, 12, 30);
constexpr double msecsPerDay = 86400000.0;
// Far beyond any date a setting holds; keeps the day count inside the integers.
constexpr double maxDaysFromZero = 1.0e7;

enum class RegType { String, Integer, Date };

QString rootLabel(RegRoot root)
{
    switch (root) {
    case RegRoot::HKCU:
        return QStringLiteral("HKCU\\");
    case RegRoot::HKLM:
        return QStringLiteral("HKLM\\");
    case RegRoot::HKCR:
        return QStringLiteral("HKCR\\");
    }
    return {};
}

QString valuePath(const QString &key, const QString &name)
{
    return key + u'\\' + name;
}

// Replaces the thread's message with function, root and path in front, as in
// "ReadFromRegInt(HKCU\Software\Width): " and then the reason.
void fail(const char *function, RegRoot root, const QString &path, const QString &message)
{
    lastError = QLatin1StringView(function) + u'(' + rootLabel(root) + path + QStringLiteral("): ") + message;
}

// Nothing for the classes root, after recording the refusal.
std::optional<SettingsScope> scopeOf(const char *function, RegRoot root, const QString &path)
{
    switch (root) {
    case RegRoot::HKCU:
        return SettingsScope::User;
    case RegRoot::HKLM:
        return SettingsScope::System;
    case RegRoot::HKCR:
        break;
    }
    // Only a root without a scope gets here, so callers can return at once: the message is already
    // recorded.
    fail(function, root, path, QStringLiteral("the classes root is not kept on this system"));
    return std::nullopt;
}

// Types must match exactly, without conversion: the text "5" is no Integer. Bytes count as a Date
// only when they decode, and ReadFromRegDate relies on that when it dereferences its own decoding.
bool hasType(const QVariant &value, RegType type)
{
    switch (type) {
    case RegType::String:
        return value.metaType().id() == QMetaType::QString;
    case RegType::Integer:
        return value.metaType().id() == QMetaType::Int;
    case RegType::Date:
        return value.metaType().id() == QMetaType::QByteArray && regDateFromBytes(value.toByteArray()).has_value();
    }
    return false;
}

bool CheckRegValueType(const SettingsStore &store, const QString &key, const QString &name, RegType type)
{
    if (!store.valueExists(key, name)) {
        lastError = QStringLiteral("Value not found: ") + name + QStringLiteral(" in ") + key;
        return false;
    }
    if (!hasType(store.value(key, name), type)) {
        lastError = QStringLiteral("Value of wrong type: ") + name + QStringLiteral(" in ") + key;
        return false;
    }
    return true;
}

// The stored value, when the key and a value of the type are there.
std::optional<QVariant> readValue(const char *function, const QString &key, const QString &name, RegType type,
                                  RegRoot root)
{
    lastError.clear();
    const QString path = valuePath(key, name);
    const std::optional<SettingsScope> scope = scopeOf(function, root, path);
    if (!scope)
        return std::nullopt;
    const SettingsStore store(*scope);
    // An error of the store itself is reported before any lookup, so that it does not pass for a
    // missing key.
    if (!store.lastError().isEmpty()) {
        fail(function, root, path, store.lastError());
        return std::nullopt;
    }
    // A missing key returns with the message still empty, while a missing value or a wrong type
    // under an existing key leaves one. Callers can tell the two apart by RegLastError.
    if (!store.keyExists(key) || !CheckRegValueType(store, key, name, type))
        return std::nullopt;
    return store.value(key, name);
}

// Every write reaches the file at once, so that the other programs see it.
bool writeValue(const char *function, const QString &key, const QString &name, const QVariant &value, RegRoot root)
{
    lastError.clear();
    const QString path = valuePath(key, name);
    const std::optional<SettingsScope> scope = scopeOf(function, root, path);
    if (!scope)
        return false;
    SettingsStore store(*scope);
    store.setValue(key, name, value);
    // The answer is that of sync, not of setValue: a value that could not be synchronised counts
    // as not written.
    if (store.sync())
        return true;
    fail(function, root, path, store.lastError());
    return false;
}

// True for an empty key and for one made of slashes alone, such as "\\" or "/". DropRegKey uses it
// to refuse deleting a whole scope.
bool namesTheRoot(const QString &key)
{
    return QString(key).remove(u'\\').remove(u'/').isEmpty();
}

double daysOf(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    // Date and time are taken as the value shows them, and no time zone is stored. 1 January 1900
    // 06:00 gives 2.25; 29 December 1899 06:00 is day -1 and gives -1.25.
    const double days = double(dateZero.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / msecsPerDay;
    // Before the day zero the fraction still counts forward from midnight.
    return days < 0 ? days - fraction : days + fraction;
}

} // namespace

QString RegLastError()
{
    return lastError;
}

bool ReadFromRegStr(const QString &key, const QString &name, QString &value, RegRoot root)
{
    const std::optional<QVariant> stored = readValue("ReadFromRegStr", key, name, RegType::String, root);
    // On failure `value` keeps what the caller put there, so it can be preset with a default.
    if (stored)
        value = stored->toString();
    return stored.has_value();
}

bool WriteToRegStr(const QString &key, const QString &name, const QString &value, RegRoot root)
{
    return writeValue("WriteToRegStr", key, name, value, root);
}

bool ReadFromRegInt(const QString &key, const QString &name, int &value, RegRoot root)
{
    const std::optional<QVariant> stored = readValue("ReadFromRegInt", key, name, RegType::Integer, root);
    if (stored)
        value = stored->toInt();
    return stored.has_value();
}

bool WriteToRegInt(const QString &key, const QString &name, int value, RegRoot root)
{
    return writeValue("WriteToRegInt", key, name, value, root);
}

bool ReadFromRegDate(const QString &key, const QString &name, QDateTime &value, RegRoot root)
{
    const std::optional<QVariant> stored = readValue("ReadFromRegDate", key, name, RegType::Date, root);
    if (stored)
        value = *regDateFromBytes(stored->toByteArray());
    return stored.has_value();
}

bool WriteToRegDate(const QString &key, const QString &name, const QDateTime &value, RegRoot root)
{
    return writeValue("WriteToRegDate", key, name, regDateBytes(value), root);
}

bool ReadFromRegBool(const QString &key, const QString &name, bool &value, RegRoot root)
{
    int number = 0;
    const bool read = ReadFromRegInt(key, name, number, root);
    value = read && number != 0;
    return read;
}

bool DropRegKey(const QString &key, RegRoot root)
{
    const char function[] = "DropRegKey";
    lastError.clear();
    const std::optional<SettingsScope> scope = scopeOf(function, root, key);
    if (!scope)
        return false;
    // This test stands before the store is opened, so a root key never reaches removeKey.
    if (namesTheRoot(key)) {
        fail(function, root, key, QStringLiteral("the root itself cannot be deleted"));
        return false;
    }
    SettingsStore store(*scope);
    if (!store.keyExists(key))
        return true;
    store.removeKey(key);
    if (store.sync())
        return true;
    fail(function, root, key, store.lastError());
    return false;
}

QByteArray regDateBytes(const QDateTime &value)
{
    const double days = daysOf(value);
    quint64 bits = 0;
    // Copying the bits gives the double's pattern without a cast between unrelated pointer types.
    // The byte order is then fixed, so the stored form is the same on every machine: 1.5 days ends
    // in the bytes F8 3F.
    std::memcpy(&bits, &days, sizeof bits);
    const quint64 stored = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char *>(&stored), sizeof stored);
}

std::optional<QDateTime> regDateFromBytes(const QByteArray &bytes)
{
    if (bytes.size() != sizeof(quint64))
        return std::nullopt;
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    // NaN needs the first test, because a comparison with it is false and would let it through.
    // The limit keeps the conversion to qint64 below defined.
    if (!std::isfinite(days) || std::abs(days) > maxDaysFromZero)
        return std::nullopt;
    // Truncation goes towards zero and the fraction loses its sign, which mirrors daysOf: -1.25
    // becomes day -1 and 0.25, that is 06:00 on 29 December 1899.
    const double wholeDays = std::trunc(days);
    qint64 msecs = std::llround(std::abs(days - wholeDays) * msecsPerDay);
    QDate date = dateZero.addDays(qint64(wholeDays));
    // Rounding can reach a full day: 2.999999999 leaves 86399999.9 milliseconds, rounded to
    // 86400000, which is no valid time of day. It becomes midnight of day 3.
    if (msecs >= qint64(msecsPerDay)) {
        date = date.addDays(1);
        msecs -= qint64(msecsPerDay);
    }
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}
