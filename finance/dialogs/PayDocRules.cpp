/*
 * Works out the payment dialog's decisions and figures from plain values, without widgets or
 * database. A direction selects its numbering kind and settings, a finance pick becomes a cash
 * desk or an account, and the amount functions feed the sum and balance figures. The confirm check
 * reads its input alone. Nothing keeps state, so calls may come in any order.
 */
#include "finance/dialogs/PayDocRules.h"

#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"

namespace {

// The document settings (ProfDocType) of incoming and outgoing payments and charges.
constexpr int IncomingSettings = 6;
constexpr int OutgoingSettings = 7;
constexpr int ChargeSettings = 10;

} // namespace

bool isPayDocDirection(int direction)
{
    return direction == pddIncoming || direction == pddOutgoing || direction == pddCharge;
}

int payDocNumKind(int direction)
{
    switch (direction) {
    case pddIncoming:
        return dnkPayDocIn;
    case pddOutgoing:
        return dnkPayDocOut;
    case pddCharge:
        return dnkPayDocCharge;
    default:
        return 0;
    }
}

int payDocSettingsType(int direction)
{
    switch (direction) {
    case pddIncoming:
        return IncomingSettings;
    case pddOutgoing:
        return OutgoingSettings;
    case pddCharge:
        return ChargeSettings;
    default:
        return 0;
    }
}

FinancePick FinancePick::of(int picked)
{
    // A pick of 7 is cash desk 7, while 1000005 is own account 5.
    if (picked > 0 && picked < OwnAccountIds)
        return {ptCash, picked};
    return {ptCashless, picked - OwnAccountIds};
}

PaymentFigures paymentFigures(double amount, double rate, bool withVat, double vatRate)
{
    PaymentFigures figures;
    figures.inBaseCurrency = RoundToDigits(-2, amount * rate);
    // VAT is taken out of the sum, not added: 120 at 20 % holds 120 - 120 / 1.2 = 20.
    if (withVat)
        figures.vat = figures.inBaseCurrency - figures.inBaseCurrency / (1 + vatRate / 100);
    return figures;
}

PaidBalance balanceAfter(double total, double paidBefore, double thisPayment)
{
    const double paid = RoundToDigits(-2, thisPayment + paidBefore);
    // An overpaid document gets a negative rest: 300 less 350 is -50.
    return {paid, RoundToDigits(-2, total - paid)};
}

bool isConfirmable(const PayDocInput &input)
{
    if (input.number.trimmed().isEmpty())
        return false;
    if (input.partnerId <= 0 && input.direction != pddCharge)
        return false;
    // Written as a negation so that NaN is refused too.
    if (!input.hasPayType || !input.hasCurrency || !(input.amount > 0))
        return false;
    if (input.payType == ptCashless && input.accountId <= 0)
        return false;
    return !input.byDocument || input.documentId > 0;
}
