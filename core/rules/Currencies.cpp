/*
 * Fetches currency rates from the server and computes cross rates from them. The fetching
 * functions turn a std::exception into a log line and NoRate, so callers test the result instead
 * of catching. Their output arguments are written only once a positive rate has been found, so
 * they keep the caller's values when there is none. CurrToCurr divides two such rates, either of
 * which the caller can replace with its own.
 */
#include "core/rules/Currencies.h"

#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "platform/data/DataError.h"

#include <memory>

namespace {

std::unique_ptr<TdnClientDataSet> openRate(TdnSocketConnection &connection, const QString &provider, int currID,
                                           const QVariant &date)
{
    std::unique_ptr<TdnClientDataSet> rate(NewDS(connection));
    // Thrown inside the try block of the calling function, so it ends as a logged NoRate too.
    if (!rate)
        throw EDatabaseError(QStringLiteral("no dataset for %1").arg(provider));
    rate->setProviderName(provider);
    rate->params().createParam(TFieldType::Integer, QStringLiteral("currid")).setValue(currID);
    // The date arrives as a QDate from GetCurrencyRate and as a QDateTime from GetCurrencyInfo, so
    // no fixed type is declared.
    rate->params().createParam(TFieldType::Unknown, QStringLiteral("ondate")).setValue(date);
    rate->open();
    return rate;
}

double rateOf(const TdnClientDataSet &rate)
{
    if (rate.isEmpty())
        return NoRate;
    const double value = rate.fieldByName(u"onvalue")->asFloat();
    // Zero and negative rates count as no rate, and so does NaN, for which the comparison is
    // false.
    return value > 0 ? value : NoRate;
}

double logFailure(const QString &routine, int currID, const std::exception &e)
{
    WriteToLog(QStringLiteral("! %1 (currency %2): %3").arg(routine).arg(currID).arg(QString::fromUtf8(e.what())));
    return NoRate;
}

} // namespace

double GetCurrencyRateEx(TdnSocketConnection &connection, int currID, const QDate &date)
{
    QDate rateDate;
    int rateID = 0;
    return GetCurrencyRate(connection, currID, rateDate, rateID, date);
}

double GetCurrencyRate(TdnSocketConnection &connection, int currID, QDate &rateDate, int &rateID, const QDate &date)
{
    try {
        const std::unique_ptr<TdnClientDataSet> rate =
            openRate(connection, QStringLiteral("pCurrency_RateEx"), currID, date);
        // The rates to come follow the one in force: leading, none is in force yet.
        if (!rate->isEmpty() && rate->fieldByName(u"ondate")->asDate() > date)
            return NoRate;
        // From here on the first row, if there is one, is not dated later than date.
        const double value = rateOf(*rate);
        if (value != NoRate) {
            rateDate = rate->fieldByName(u"ondate")->asDate();
            rateID = rate->fieldByName(u"rateid")->asInteger();
        }
        return value;
    } catch (const std::exception &e) {
        return logFailure(QStringLiteral("GetCurrencyRate"), currID, e);
    }
}

double GetCurrencyInfo(TdnSocketConnection &connection, int currID, QString &shortName, int &rateID, QDate &rateDate,
                       const QDateTime &date)
{
    try {
        const std::unique_ptr<TdnClientDataSet> rate =
            openRate(connection, QStringLiteral("pCurrency_GetInfo"), currID, date);
        // The first row is taken as the provider gives it; its date is not compared with date as
        // in GetCurrencyRate.
        const double value = rateOf(*rate);
        if (value != NoRate) {
            rateDate = rate->fieldByName(u"ondate")->asDate();
            rateID = rate->fieldByName(u"rateid")->asInteger();
            shortName = rate->fieldByName(u"shortname")->asString();
        }
        return value;
    } catch (const std::exception &e) {
        return logFailure(QStringLiteral("GetCurrencyInfo"), currID, e);
    }
}

double CurrToCurr(TdnSocketConnection &connection, int fromCurr, int toCurr, const QDate &date, int specialCurr,
                  double specialRate)
{
    // Needs no server call, and gives 1 even for a currency that has no rate.
    if (fromCurr == toCurr)
        return 1;
    const auto rateOfCurrency = [&](int currID) {
        // specialRate stands in for the server's rate of specialCurr, on either side of the
        // conversion.
        return currID == specialCurr ? specialRate : GetCurrencyRateEx(connection, currID, date);
    };
    const double from = rateOfCurrency(fromCurr);
    // Also catches a specialRate of 0 or less, which never passed through rateOf, and saves the
    // second fetch.
    if (from <= 0)
        return NoRate;
    const double to = rateOfCurrency(toCurr);
    if (to <= 0)
        return NoRate;
    // With rates of 40 and 8 the result is 5: one unit of fromCurr is worth five of toCurr. The
    // checks above keep the divisor positive.
    return from / to;
}
