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
