#pragma once

// The currency card as openers of other subsystems use it, made by its class
// name through the form registry: on one currency's rate alone (the services
// card's rate button).
class ICurrencyRateCard
{
public:
    virtual ~ICurrencyRateCard() = default;
    // Only the rate and its inverse stay editable, and the rate edit takes
    // the focus when the card is shown.
    virtual void SetRateOnly() = 0;
    virtual bool IsRateOnly() const = 0;
};

class QDateTime;
class TdnSocketConnection;

// Opens the currency card on currency `currid`'s rate of `onDate`: rate
// `rateId` is changed, or with 0 a new one is added. True when the user
// confirmed it. Throws when the build has no currency card with a rate mode.
bool EditCurrencyRate(TdnSocketConnection &connection, const QDateTime &onDate, int currid, int rateId);
