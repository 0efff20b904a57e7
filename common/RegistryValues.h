#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// Single values of the settings store read and written by registry paths,
// each call answering true or false and leaving RegLastError behind instead of
// throwing. HKCU is the user scope of the store, HKLM the system scope. The
// classes root has no meaning on this system: every call on it fails.
enum class RegRoot { HKCU, HKLM, HKCR };

// The client's own branch of the store.
inline const QString DornaKey = QStringLiteral("Software\\Fenwald\\Dorna");

// The failure of the calling thread's last registry call; empty after a call
// that succeeded or that found no key.
QString RegLastError();

bool ReadFromRegStr(const QString &key, const QString &name, QString &value, RegRoot root);
bool WriteToRegStr(const QString &key, const QString &name, const QString &value, RegRoot root);
bool ReadFromRegInt(const QString &key, const QString &name, int &value, RegRoot root);
bool WriteToRegInt(const QString &key, const QString &name, int value, RegRoot root);
bool ReadFromRegDate(const QString &key, const QString &name, QDateTime &value, RegRoot root);
bool WriteToRegDate(const QString &key, const QString &name, const QDateTime &value, RegRoot root);
// An integer value; `value` is whether it is not 0, and false when nothing was read.
bool ReadFromRegBool(const QString &key, const QString &name, bool &value, RegRoot root);
// Deletes the key with its values and subkeys; a missing key counts as deleted.
bool DropRegKey(const QString &key, RegRoot root);

// The stored form of date-time values (the backup schedules' times among
// them): the 8 bytes of a little-endian double counting days from 30 December
// 1899, the time of day as its fraction. An invalid date-time is stored as 0.
QByteArray regDateBytes(const QDateTime &value);
// Nothing when the bytes are not such a value.
std::optional<QDateTime> regDateFromBytes(const QByteArray &bytes);
