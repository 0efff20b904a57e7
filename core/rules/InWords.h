#pragma once

#include <QDate>
#include <QString>

// Numbers, amounts of money, dates and durations in words, as printed forms
// and some screens write them. Amounts and numbers follow the report language
// (RepLangIndex: 0 English, 1 Russian, 2 Ukrainian, 3 Spanish). English,
// Russian and Ukrainian results end with one blank, so that a noun can follow.

// Grammatical genders of PropisRus.
enum RusGender { rgMasculine = 0, rgFeminine = 1, rgNeuter = 2 };

// The number in words in the report language. `gender` 2 is the feminine form
// of Russian and Ukrainian, any other value the masculine; `flag` 1 asks for
// the nominative, any other value for the Russian prepositional case. Spanish
// takes the form that stands before a noun ("veintiún").
QString NumInWords(qint64 value, int gender, quint8 flag);

// "twenty-one ", "one thousand five ", "two billion ".
QString NumInWordsENG(qint64 value);
// `noun` as English writes it after a count: a word takes its plural for any
// count but one or minus one ("dollars", "pennies"); an abbreviation or a
// word in capitals ("USD", "ct.") stays as it is.
QString NounAfterCountENG(qint64 count, const QString &noun);
// "veintiuno", "un millón", "mil millones"; beforeNoun gives the shortened
// forms that precede a noun ("veintiún", "treinta y un"). No trailing blank.
QString NumInWordsESP(qint64 value, bool beforeNoun = false);
// Russian words by gender, nominative or prepositional ("Двадцать одна ",
// "Двух тысячах "), first letter upper-cased. With the client setting
// InWordsRepLang "ESP" the words are Spanish (before a noun) instead.
QString PropisRus(qint64 value, int gender, bool locative);
// Ukrainian words, masculine or feminine ("Одна ", "Два "), first letter upper-cased.
QString PropisUKR(qint64 value, bool masculine);

// The sum rounded to cents in words, followed by the base currency's report
// name, the cents in two digits and the report name of the fraction.
QString MoneyToStr(double sum);
// The same with the amount in digits: "12.50 USD" for English and Spanish,
// "12 руб. 50 коп." for Russian and Ukrainian; empty for other languages.
QString MoneyToStrShort(double sum);

// "5 марта 2024": the day, the genitive month name of the language (section
// Period, keys monthpp1 to monthpp12) and the year.
QString DateInWords(const QDate &date);
// The number and its word form (section Period, timeHourDeclensions and
// timeMinDeclensions, chosen by PluralForm).
QString HoursInWords(int n);
QString MinutesInWords(int n);
// Below a minute the language's timeLessMin; otherwise the hours (when there
// are any) followed by a blank and the minutes (when there are any).
QString DurationInWords(qint64 seconds);
QString SecondsToWords(qint64 seconds);
