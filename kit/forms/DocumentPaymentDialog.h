#pragma once

#include <QString>

// The payment dialog as a document journal opens it to pay its current
// document, made by its class name through the form registry (the finance
// forms register it): a new payment, bound once loaded.
class IDocumentPaymentDialog
{
public:
    static inline const QString ClassName = QStringLiteral("TfrmEditPayDoc");

    virtual ~IDocumentPaymentDialog() = default;

    // Binds the new payment to document `wbillId` of kind `docKind` (its
    // DocKind), with `sum` to pay and `reason` as the payment's reason.
    virtual void PayDocument(int docKind, int wbillId, double sum, const QString &reason) = 0;
};
