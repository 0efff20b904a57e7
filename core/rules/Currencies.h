#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class TdnSocketConnection;

// Currency rates and conversion. A rate is the price of one unit of a currency
// in the base currency, in force from its date until the next rate. None of
// these calls throws: a missing rate, or any failure (written to the client
// log), answers NoRate, which callers test for. No rate ever enters arithmetic.

constexpr double NoRate = -1;

// The rate in force on `date`.
double GetCurrencyRateEx(TdnSocketConnection &connection, int currID, const QDate &date);
// The same, with the rate's own date and row id; both stay as they were when
// there is no rate. The base currency without a stored rate answers 1 with no
// date and row id 0.
double GetCurrencyRate(TdnSocketConnection &connection, int currID, QDate &rateDate, int &rateID, const QDate &date);
// The rate in force at the moment `date`, with the currency's short name; the
// outputs stay as they were when there is no rate.
double GetCurrencyInfo(TdnSocketConnection &connection, int currID, QString &shortName, int &rateID, QDate &rateDate,
                       const QDateTime &date);
// The factor that turns an amount in fromCurr into toCurr on `date`: 1 for
// the same currency (no server call), NoRate when either rate is missing or
// not positive. specialRate stands for the rate of specialCurr (a rate typed
// in a document); callers that want stored rates only pass 0 and NoRate.
double CurrToCurr(TdnSocketConnection &connection, int fromCurr, int toCurr, const QDate &date, int specialCurr = 0,
                  double specialRate = NoRate);
