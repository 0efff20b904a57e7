/*
 * Turns party records, typed numbers and position rows into the texts and amounts of the printed
 * form. The party functions join the filled requisites into lines or one text. The word functions
 * share one parser and differ in gender, grammatical form and unit. Position values come from one
 * set of printed sums, so that the sum, tax and total of a row agree.
 */
#include "documents/torg12/Torg12Texts.h"

#include "core/rules/InWords.h"
#include "documents/print/PrintedPositions.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSet.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxDocCount = 100000;

QString nameOf(const TvtKAgent::Values &partner)
{
    // The short name stands in where no full name was entered.
    return partner.fullname.isEmpty() ? partner.name : partner.fullname;
}

bool isPerson(const TvtKAgent::Values &partner)
{
    // These two kinds are identified by passport, the other kinds by tax codes.
    return partner.ktype == 1 || partner.ktype == 2;
}

// The whole part of a typed number in words, by `words`.
std::optional<QString> wordsOf(const QString &number, const std::function<QString(qint64)> &words)
{
    const std::optional<double> value = parseEditNumber(number.trimmed());
    if (!value)
        return std::nullopt;
    // The fraction is dropped, not rounded: 12.7 is written as twelve.
    return words(qint64(std::trunc(*value))).trimmed();
}

} // namespace

QStringList Torg12PartnerLines(const TvtKAgent::Values &partner, const QString &address, const QString &account)
{
    QString name = nameOf(partner);
    // The tax number alone decides: with an empty kpp the text still has the slash, as in
    // "5009998887/". A party with neither codes nor passport gets just its name and the comma.
    if (!isPerson(partner) && !partner.inn.isEmpty())
        name += QStringLiteral(", ИНН/КПП ") + partner.inn + u'/' + partner.kpp + QStringLiteral(", ");
    else if (isPerson(partner) && !(partner.docnum.isEmpty() && partner.docseries.isEmpty()))
        name += QStringLiteral(", Паспорт  ") + partner.docseries + u' ' + partner.docnum + QStringLiteral(", ");
    else
        name += QStringLiteral(", ");
    // Each line ends in a blank, so that the lines joined stay apart.
    QString place = address.trimmed();
    if (!partner.phone.isEmpty())
        place += QStringLiteral(", тел.: ") + partner.phone;
    place += u' ';
    QStringList lines{name, place};
    if (!account.isEmpty())
        lines << account;
    return lines;
}

QString Torg12EnterpriseText(const TvtKAgent::Values &ent, const QString &address, const QString &account)
{
    QString text = nameOf(ent) + QStringLiteral(", ИНН/КПП ") + ent.inn + u'/' + ent.kpp;
    if (!address.trimmed().isEmpty())
        text += QStringLiteral(", ") + address.trimmed();
    if (!ent.phone.isEmpty())
        text += QStringLiteral(", тел.: ") + ent.phone;
    if (!account.isEmpty())
        text += QStringLiteral(", ") + account;
    return text;
}

std::optional<QString> Torg12WeightWords(const QString &number)
{
    const std::optional<QString> words = wordsOf(number, [](qint64 n) { return PropisRus(n, rgMasculine, false); });
    return words ? std::optional<QString>(*words + QStringLiteral(" кг")) : std::nullopt;
}

std::optional<QString> Torg12CountWords(const QString &number)
{
    return wordsOf(number, [](qint64 n) { return PropisRus(n, rgNeuter, false); });
}

std::optional<QString> Torg12SheetWords(const QString &number)
{
    return wordsOf(number, [](qint64 n) { return PropisRus(n, rgNeuter, true); });
}

int Torg12DocCount(int count)
{
    return std::clamp(count, 1, MaxDocCount);
}

std::optional<QVariant> Torg12PositionValue(const TDataSet &positions, const QString &lowerName)
{
    static const QStringList names{QStringLiteral("possumnds"), QStringLiteral("posnds"), QStringLiteral("possum"),
                                   QStringLiteral("posprice")};
    // The names are compared as given, so the caller must pass them in lower case. An empty
    // dataset has no current row to read.
    if (!names.contains(lowerName) || positions.isEmpty())
        return std::nullopt;
    const double amount = PrintedFloat(positions, u"amount");
    const double onvalue = PrintedFloat(positions, u"onvalue");
    const double nds = PrintedFloat(positions, u"nds");
    const double price2 = PrintedFloat(positions, u"price2");
    const PrintedSums sums = PrintedPositionSums(amount, price2, onvalue, nds);
    if (lowerName == u"possumnds")
        return sums.withVAT;
    // Taking the difference makes tax and net add up to the total. With 20% tax, 2 pieces at 120
    // give 240 in all, 200 net and 40 tax.
    if (lowerName == u"posnds")
        return sums.withVAT - sums.withoutVAT;
    if (lowerName == u"possum")
        return sums.withoutVAT;
    // For an amount of 1 the price is computed just like possum, so both columns show the same
    // figure, such as 12.50 for one bolt at 15 with 20% tax. Other amounts take the stored price
    // converted by onvalue.
    if (amount != 1)
        return PrintedFloat(positions, u"price") * onvalue;
    return PrintedPositionSums(1, price2, onvalue, nds).withoutVAT;
}
