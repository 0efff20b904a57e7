#pragma once

#include <QString>

// The outgoing waybill's dialog as the journal of invoices opens it to ship
// an invoice, made by its class name through the form registry (the documents
// register it): a new waybill, filled from the invoice once it is loaded.
class IInvoiceShipmentDialog
{
public:
    static inline const QString ClassName = QStringLiteral("TfrmEditWaybillOut");

    virtual ~IInvoiceShipmentDialog() = default;

    // Ships the goods lines `matIds` and the service lines `svcIds` (comma
    // lists) of invoice `accId`.
    virtual void CreateByAccOut(int accId, const QString &matIds, const QString &svcIds) = 0;
};
