#include "core/rules/Currencies.h"

#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "platform/data/DataError.h"

#include <memory>

namespace {

std::unique_ptr<TdnClientDataSet> openRate(const QString &provider, int currID, const QVariant &date,
                                           TdnSocketConnection *connection)
{
    std::unique_ptr<TdnClientDataSet> rate(NewDS(connection));
    if (!rate)
        throw EDatabaseError(QStringLiteral("no dataset for %1").arg(provider));
    rate->setProviderName(provider);
    rate->params().createParam(TFieldType::Integer, QStringLiteral("currid")).setValue(currID);
    rate->params().createParam(TFieldType::Unknown, QStringLiteral("ondate")).setValue(date);
    rate->open();
    return rate;
}

double rateOf(const TdnClientDataSet &rate)
{
    if (rate.isEmpty())
        return NoRate;
    const double value = rate.fieldByName(u"onvalue")->asFloat();
    return value > 0 ? value : NoRate;
}

double logFailure(const QString &routine, int currID, const std::exception &e)
{
    WriteToLog(QStringLiteral("! %1 (currency %2): %3").arg(routine).arg(currID).arg(QString::fromUtf8(e.what())));
    return NoRate;
}

} // namespace

double GetCurrencyRateEx(int currID, const QDate &date, TdnSocketConnection *connection)
{
    QDate rateDate;
    int rateID = 0;
    return GetCurrencyRate(currID, rateDate, rateID, date, connection);
}

double GetCurrencyRate(int currID, QDate &rateDate, int &rateID, const QDate &date, TdnSocketConnection *connection)
{
    try {
        const std::unique_ptr<TdnClientDataSet> rate =
            openRate(QStringLiteral("pCurrency_RateEx"), currID, date, connection);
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

double GetCurrencyInfo(int currID, QString &shortName, int &rateID, QDate &rateDate, const QDateTime &date,
                       TdnSocketConnection *connection)
{
    try {
        const std::unique_ptr<TdnClientDataSet> rate =
            openRate(QStringLiteral("pCurrency_GetInfo"), currID, date, connection);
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

double CurrToCurr(int fromCurr, int toCurr, const QDate &date, int specialCurr, double specialRate,
                  TdnSocketConnection *connection)
{
    if (fromCurr == toCurr)
        return 1;
    const auto rateOfCurrency = [&](int currID) {
        return currID == specialCurr ? specialRate : GetCurrencyRateEx(currID, date, connection);
    };
    const double from = rateOfCurrency(fromCurr);
    if (from <= 0)
        return NoRate;
    const double to = rateOfCurrency(toCurr);
    if (to <= 0)
        return NoRate;
    return from / to;
}
