/*
 * Holds the decisions of the position editor for incoming documents as functions of their
 * arguments alone, with no state between calls. The document kind steers several of them, mostly
 * through IsAgreementDoc.
 */
#include "documents/rules/IncomingPosition.h"

#include <cmath>

bool IsAgreementDoc(int docType)
{
    return docType == idtContractIn || docType == idtContractOut || docType == idtSupplierOrder;
}

int IncomingWarehouse(const WarehouseChoice &choice)
{
    if (choice.presetWid > 0)
        return choice.presetWid;
    if (!choice.chosenByUser && choice.isNewPosition && choice.goodsWid > 0)
        return choice.goodsWid;
    return choice.currentWid;
}

double ShownPurchasePrice(const PurchasePrices &stored, bool spreadsServices)
{
    return spreadsServices ? stored.fullprice : stored.price;
}

PurchasePrices PricesToWrite(double entered, bool spreadsServices, const PurchasePrices &stored)
{
    // Also keeps the division below from dividing by zero.
    if (!spreadsServices || stored.fullprice == 0)
        return {entered, entered};
    // Stored at price 12 and fullprice 10, an entered 20 gives price 24 and fullprice 20.
    return {entered * stored.price / stored.fullprice, entered};
}

bool WritesRowPerSerial(bool serialGoods, bool serialPerUnit, int docType, bool isNewPosition)
{
    return serialGoods && serialPerUnit && !IsAgreementDoc(docType) && isNewPosition;
}

bool StoresSerials(int docType)
{
    // Not the same set as IsAgreementDoc: a supplier order does keep its serial numbers.
    return docType != idtContractIn && docType != idtContractOut && docType != idtTaxedInvoice;
}

QStringList SerialsForAmount(const QStringList &serials, double amount)
{
    // Halves round away from zero, so 2.5 allows three serials; a negative amount allows none.
    const qsizetype units = std::max<qsizetype>(0, qsizetype(std::llround(amount)));
    return serials.mid(0, std::min(units, serials.size()));
}

QString JoinedSerials(const QStringList &serials)
{
    return serials.join(QStringLiteral("; "));
}

bool IsIncomingAmountValid(const IncomingInput &input)
{
    return IsAgreementDoc(input.docType) || input.amount > 0;
}

bool IsIncomingPriceValid(const IncomingInput &input)
{
    return IsAgreementDoc(input.docType) || input.price > 0 || input.allowZeroPrice || !input.priceEditable;
}

bool IsIncomingInputValid(const IncomingInput &input)
{
    // Goods and VAT rate are tested for agreement documents too; only amount and price are waived
    // there.
    return input.matId > 0 && IsIncomingAmountValid(input) && IsIncomingPriceValid(input) && input.vatRate >= 0;
}
