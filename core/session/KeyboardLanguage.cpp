#include "core/session/KeyboardLanguage.h"

#include "common/Trace.h"
#include "core/data/DataSetHelpers.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <utility>

namespace {

// Both the result of a failed lookup and the value IsKnownKbdLangCode tests for, so the two uses
// must keep sharing this constant.
const QString UnknownCode = QStringLiteral("??");

// Keyboard languages are numbered by their primary language id; the codes of
// these numbers are what the indicator has always shown.
constexpr std::pair<int, const char16_t *> codesByPrimaryId[]{
    {1, u"AR"},  {2, u"BU"},  {3, u"CA"},  {4, u"CH"},  {5, u"CZ"},  {6, u"DA"},  {7, u"GE"},  {8, u"GR"},
    {9, u"EN"},  {10, u"SP"}, {11, u"FI"}, {12, u"FR"}, {13, u"HE"}, {14, u"HU"}, {15, u"IC"}, {16, u"IT"},
    {17, u"JA"}, {18, u"KO"}, {19, u"DU"}, {20, u"NO"}, {21, u"PO"}, {22, u"PO"}, {24, u"RO"}, {25, u"RU"},
    {26, u"CR"}, {27, u"SL"}, {28, u"AL"}, {29, u"SW"}, {30, u"TH"}, {31, u"TU"}, {33, u"IN"}, {34, u"UK"},
    {35, u"BE"}, {36, u"SL"}, {37, u"ES"}, {38, u"LA"}, {39, u"LI"}, {41, u"FA"}, {42, u"VI"}, {44, u"AZ"},
    {45, u"BA"}, {54, u"AF"}, {56, u"FA"},
};

constexpr std::pair<QLocale::Language, int> primaryIdsByLanguage[]{
    {QLocale::Arabic, 1},       {QLocale::Bulgarian, 2},         {QLocale::Catalan, 3},
    {QLocale::Chinese, 4},      {QLocale::Czech, 5},             {QLocale::Danish, 6},
    {QLocale::German, 7},       {QLocale::Greek, 8},             {QLocale::English, 9},
    {QLocale::Spanish, 10},     {QLocale::Finnish, 11},          {QLocale::French, 12},
    {QLocale::Hebrew, 13},      {QLocale::Hungarian, 14},        {QLocale::Icelandic, 15},
    {QLocale::Italian, 16},     {QLocale::Japanese, 17},         {QLocale::Korean, 18},
    {QLocale::Dutch, 19},       {QLocale::NorwegianBokmal, 20},  {QLocale::NorwegianNynorsk, 20},
    {QLocale::Polish, 21},      {QLocale::Portuguese, 22},       {QLocale::Romanian, 24},
    {QLocale::Russian, 25},     {QLocale::Croatian, 26},         {QLocale::Serbian, 26},
    {QLocale::Bosnian, 26},     {QLocale::Slovak, 27},           {QLocale::Albanian, 28},
    {QLocale::Swedish, 29},     {QLocale::Thai, 30},             {QLocale::Turkish, 31},
    {QLocale::Indonesian, 33},  {QLocale::Ukrainian, 34},        {QLocale::Belarusian, 35},
    {QLocale::Slovenian, 36},   {QLocale::Estonian, 37},         {QLocale::Latvian, 38},
    {QLocale::Lithuanian, 39},  {QLocale::Persian, 41},          {QLocale::Vietnamese, 42},
    {QLocale::Azerbaijani, 44}, {QLocale::Basque, 45},           {QLocale::Afrikaans, 54},
    {QLocale::Faroese, 56},
};

int primaryIdOf(QLocale::Language language)
{
    for (const auto &[known, id] : primaryIdsByLanguage) {
        if (known == language)
            return id;
    }
    return 0;
}

QString codeOfPrimaryId(int id)
{
    for (const auto &[known, code] : codesByPrimaryId) {
        if (known == id)
            return QString::fromUtf16(code);
    }
    return UnknownCode;
}

} // namespace

// Ukrainian gives 34 and then "UK". A code cannot be turned back into a language: Slovak (27) and
// Slovenian (36) both show "SL".
QString KbdLangCodeOf(QLocale::Language language)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "KbdLangCodeOf");
    return codeOfPrimaryId(primaryIdOf(language));
}

QString GetKbdLangCode()
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "GetKbdLangCode");
    // The input method belongs to a GUI application; under a plain QCoreApplication, or before an
    // application object exists, the cast gives null and the code stays unknown.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return UnknownCode;
    return KbdLangCodeOf(QGuiApplication::inputMethod()->locale().language());
}

bool IsKnownKbdLangCode(const QString &code)
{
    return code != UnknownCode;
}
