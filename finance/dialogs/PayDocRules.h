#pragma once

#include <QString>

// What the payment dialog works out from its input, apart from the widgets.

// The directions of a payment (paydoc.doctype).
enum PayDocDirection { pddIncoming = 1, pddOutgoing = -1, pddCharge = -2 };

bool isPayDocDirection(int direction);
// The numbering kind (DocNumKind) and the document settings (ProfDocType) of
// a direction; 0 for anything else.
int payDocNumKind(int direction);
int payDocSettingsType(int direction);

// The forms of payment (ptypeid).
enum PayTypeCode { ptCash = 1, ptCashless = 2 };

// A pick of the finance view: a cash desk (below OwnAccountIds) or an own bank
// account (its id plus OwnAccountIds).
struct FinancePick
{
    static constexpr int OwnAccountIds = 1000000;
    int payType = ptCash;
    int id = 0;

    static FinancePick of(int picked);
};

// The figures of the amount panel: the amount in the base currency and the
// VAT in it (0 unless the amount includes VAT).
struct PaymentFigures
{
    double inBaseCurrency = 0;
    double vat = 0;
};
PaymentFigures paymentFigures(double amount, double rate, bool withVat, double vatRate);

// What a document or contract still awaits after this payment: `paid` the
// sum paid with it, `remaining` the rest of `total`.
struct PaidBalance
{
    double paid = 0;
    double remaining = 0;
};
PaidBalance balanceAfter(double total, double paidBefore, double thisPayment);

// The input confirm needs.
struct PayDocInput
{
    int direction = pddIncoming;
    QString number;
    int partnerId = 0;
    bool hasPayType = false;
    int payType = ptCash;
    bool hasCurrency = false;
    double amount = 0;
    int accountId = 0;
    // Paying by document: the document or contract chosen, when the box is ticked.
    bool byDocument = false;
    int documentId = 0;
};
bool isConfirmable(const PayDocInput &input);
