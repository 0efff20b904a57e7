/*
 * Turns numbers, sums, dates and durations into text for printed forms. Numbers and sums branch on
 * the report language, which is read anew through reportLanguage, and pass to the word builder of
 * that language. Sums first go through moneyOf, which rounds once and splits the result, so that
 * units, cents and sign agree in the long and the short form. Dates and durations instead take
 * their words from the Period section of the language texts.
 */
#include "core/rules/InWords.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/StringUtils.h"
#include "core/rules/Rounding.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"

#include <QLocale>

namespace {

enum ReportLanguage { rlEnglish = 0, rlRussian = 1, rlUkrainian = 2, rlSpanish = 3 };

const QString PeriodSection = QStringLiteral("Period");

int reportLanguage()
{
    return CurrentLangSelection().RepLangIndex;
}

// A sum rounded to cents, as its whole part and its cents in two digits.
struct Money
{
    double rounded = 0;
    qint64 units = 0;
    QString unitsText; // keeps the sign of sums between -1 and 0: "-0"
    QString cents;
};

Money moneyOf(double sum)
{
    // Splitting text avoids a second rounding of the fraction: 12.5 becomes "12.50", so units 12
    // and cents "50". For -0.4 the text is "-0.40": units is 0 and has lost the sign, which
    // survives in unitsText as "-0" and in rounded.
    Money money;
    money.rounded = RoundToDigits(-2, sum);
    // The decimal text of the rounded sum carries its cents exactly.
    const QString text = QString::number(money.rounded, 'f', 2);
    const qsizetype point = text.indexOf(u'.');
    money.unitsText = text.first(point);
    money.units = money.unitsText.toLongLong();
    money.cents = text.mid(point + 1);
    return money;
}

QString moneyWords(qint64 units)
{
    switch (reportLanguage()) {
    case rlRussian:
        return PropisRus(units, rgMasculine, false);
    case rlUkrainian:
        // The hryvnia is feminine: "одна", "дві".
        return PropisUKR(units, false);
    default:
        // English and Spanish go through NumInWords, which adds the blank that the Spanish words
        // lack; the unit name is appended directly after it.
        return NumInWords(units, 1, 1);
    }
}

// The words of the whole units of a sum; a sum between -1 and 0 has no
// negative units to carry its sign, so it is read "minus zero".
QString signedMoneyWords(const Money &money)
{
    // Nonzero units carry their own sign into the words. A sum that rounds to zero, such as
    // -0.001, gets no minus either, because even a negative zero passes the test >= 0.
    if (money.units != 0 || money.rounded >= 0)
        return moneyWords(money.units);
    QString zero = moneyWords(0);
    switch (reportLanguage()) {
    case rlRussian:
        // PropisRus and PropisUKR write the first letter in upper case, so it is lowered once
        // "Минус" or "Мінус" stands before it.
        return QStringLiteral("Минус ") + zero.replace(0, 1, zero.first(1).toLower());
    case rlUkrainian:
        return QStringLiteral("Мінус ") + zero.replace(0, 1, zero.first(1).toLower());
    case rlSpanish:
        return QStringLiteral("menos ") + zero;
    default:
        return QStringLiteral("minus ") + zero;
    }
}

QString langCodeOf(int index)
{
    return index >= 0 && index < int(LangCodes.size()) ? QString(LangCodes[std::size_t(index)])
                                                       : QString::number(index);
}

} // namespace

QString NumInWords(qint64 value, int gender, quint8 flag)
{
    const bool feminine = gender == 2;
    switch (reportLanguage()) {
    case rlEnglish:
        return NumInWordsENG(value);
    case rlRussian:
        // The last argument asks for the prepositional case, so flag 1 must become false. Only
        // Russian uses flag; English and Spanish ignore gender as well.
        return PropisRus(value, feminine ? rgFeminine : rgMasculine, flag != 1);
    case rlUkrainian:
        return PropisUKR(value, !feminine);
    case rlSpanish:
        return NumInWordsESP(value, true) + u' ';
    default:
        return QStringLiteral("no NumInWords for lang: %1").arg(reportLanguage());
    }
}

QString MoneyToStr(double sum)
{
    const int language = reportLanguage();
    // Tested before any words are made: for an unknown language moneyWords would return the
    // message of NumInWords, and it would end up inside the sum.
    if (language < rlEnglish || language > rlSpanish)
        return QStringLiteral("no MoneyToStr for lang: ") + langCodeOf(CurrentLangSelection().LangIndex);
    const Money money = moneyOf(sum);
    const ProfileValues &profile = Profile();
    QString unitName = profile.BaseCurrRepShortName;
    QString fractionName = profile.BaseCurrRepFracName;
    // Only English inflects the names here, each by its own count: with "dollar" and "cent", 1.01
    // ends in "dollar 01 cent" and 2.50 in "dollars 50 cents". The other languages use the
    // profile's names unchanged.
    if (language == rlEnglish) {
        unitName = NounAfterCountENG(money.units, unitName);
        fractionName = NounAfterCountENG(money.cents.toLongLong(), fractionName);
    }
    return signedMoneyWords(money) + unitName + u' ' + money.cents + u' ' + fractionName;
}

QString MoneyToStrShort(double sum)
{
    const Money money = moneyOf(sum);
    const ProfileValues &profile = Profile();
    switch (reportLanguage()) {
    case rlEnglish:
    case rlSpanish: {
        QLocale locale;
        // The decimal sign follows the default locale, but thousands are not grouped: 1234.5 is
        // written "1234.50" or "1234,50".
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(money.rounded, 'f', 2) + u' ' + profile.BaseCurrRepShortName;
    }
    case rlRussian:
    case rlUkrainian:
        // Uses unitsText and not units, so that -0.40 keeps its minus and starts with "-0".
        return money.unitsText + u' ' + profile.BaseCurrRepShortName + u' ' + money.cents + u' '
               + profile.BaseCurrRepFracName;
    default:
        return QString();
    }
}

QString DateInWords(const QDate &date)
{
    return QStringLiteral("%1 %2 %3")
        .arg(date.day())
        .arg(GetLangText(PeriodSection, QStringLiteral("monthpp%1").arg(date.month())))
        .arg(date.year());
}

QString HoursInWords(int n)
{
    return QString::number(n) + u' ' + PluralForm(n, GetLangText(PeriodSection, QStringLiteral("timeHourDeclensions")));
}

QString MinutesInWords(int n)
{
    return QString::number(n) + u' ' + PluralForm(n, GetLangText(PeriodSection, QStringLiteral("timeMinDeclensions")));
}

QString DurationInWords(qint64 seconds)
{
    if (seconds < 60)
        return GetLangText(PeriodSection, QStringLiteral("timeLessMin"));
    // From 60 seconds on at least one part is present, and leftover seconds are dropped: 3725
    // gives 1 hour and 2 minutes. A whole number of hours, such as 7200, leaves the blank after
    // the hours at the end of the text.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    QString text;
    if (hours >= 1)
        text = HoursInWords(int(hours)) + u' ';
    if (minutes >= 1)
        text += MinutesInWords(int(minutes));
    return text;
}

QString SecondsToWords(qint64 seconds)
{
    return DurationInWords(seconds);
}
