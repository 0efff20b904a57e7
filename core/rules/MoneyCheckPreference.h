#pragma once

// Whether a posted payment (made at once with a waybill, or on its own) is checked
// against the money at hand is each user's own choice: the answer to the
// question before such a save is kept in the user's settings and turns the
// check on or off for the running program. The company parameter CheckMoney
// stays as the administrator set it.
namespace MoneyCheckPreference {

// The user's kept answer, when there is one, becomes the running program's check.
void apply();
// Keeps `isOn` as the user's answer and applies it, unless an answer is
// marked as kept already ("CheckMoneyModeEx"); marks it so when the user
// asked not to be asked again ("CheckMoneyMode").
void keepAnswer(bool isOn);

} // namespace MoneyCheckPreference
