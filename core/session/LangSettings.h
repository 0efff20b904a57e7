#pragma once

#include <QLocale>
#include <QString>
#include <functional>

// The client's interface and report languages, program-wide. The settings
// dialogs set RepLangIndex before they call ApplyLangInfo.
struct LangSelection
{
    QString Lang;
    QString RepLang;
    int LangIndex = -1;
    int RepLangIndex = -1;
    QString ReportsPath; // the program folder's Reports/<RepLang>/
};
LangSelection &CurrentLangSelection();

// What LoadLangInfo found wrong in the stored values and repaired.
enum LangInfoProblem {
    lipCountryID = 1,
    lipAccRules = 2,
    lipLang = 4,
    lipLangFromCountry = 8,
    lipRepLang = 16,
    lipRepLangFromLang = 32
};

// A text of the language manager's default section.
QString GetLangTextDef(const QString &key, quint8 flags = 0);
// The label put before amounts and numbers, with a blank before it when asked.
QString GetAmountPrefix(bool leadingBlank);

// The numbers and dates of language `code` (ENG, RUS, UKR, ESP; any other: English).
QLocale LocaleOfLanguage(const QString &code);

// Switches the interface language (0-3; any other index: 0) and, unless
// countryID is -1, the country; re-reads the language files, makes the
// language's numbers and dates the default and stores the choice.
void ApplyLangInfo(int langIndex, int countryID);
// Stores country, accounting rules and languages for the computer and the
// user; false (after telling the user) when the user's values cannot be written.
bool SaveLangInfo();
// Reads country, accounting rules and languages as stored for the user,
// repairing missing or invalid values from the computer's values or the
// country's defaults. Answers the LangInfoProblem bits of the repairs. The
// first-run settings are asked after any repair; the user is told of the
// repairs unless nothing was stored for the user before (a first start).
int LoadLangInfo();
void SetReportsPath();
