/*
 * Lays the current user's registry answer over Profile().CheckMoney: apply() copies a stored one
 * in, and keepAnswer() stores a new one and applies it at once.
 */
#include "core/rules/MoneyCheckPreference.h"

#include "common/RegistryValues.h"
#include "core/session/ProfileValues.h"

#include <QString>

namespace MoneyCheckPreference {

namespace {

const QString Key = QStringLiteral("Software\\Fenwald\\Dorna");
const QString AnswerValue = QStringLiteral("CheckMoney");

bool hasValue(const QString &name)
{
    // The number read is dropped; only whether the read succeeded counts.
    int value = 0;
    return ReadFromRegInt(Key, name, value, RegRoot::HKCU);
}

} // namespace

void apply()
{
    bool isOn = false;
    if (ReadFromRegBool(Key, AnswerValue, isOn, RegRoot::HKCU))
        Profile().CheckMoney = isOn;
}

void keepAnswer(bool isOn)
{
    if (hasValue(QStringLiteral("CheckMoneyModeEx")))
        return;
    WriteToRegInt(Key, AnswerValue, isOn ? 1 : 0, RegRoot::HKCU);
    Profile().CheckMoney = isOn;
    // Marked after the answer is written, so this answer is the one later calls leave alone.
    if (hasValue(QStringLiteral("CheckMoneyMode")))
        WriteToRegInt(Key, QStringLiteral("CheckMoneyModeEx"), 1, RegRoot::HKCU);
}

} // namespace MoneyCheckPreference
