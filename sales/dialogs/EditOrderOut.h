#pragma once

#include "sales/dialogs/EditAccOut.h"

// The modal edit dialog of one customer order: the invoice's dialog for a
// document of the customer-order kind, which numbers itself from the order
// numbering, reserves its batches by reservations of its own kind and may
// take goods that are not in stock yet.
class TfrmEditOrderOut : public TfrmEditAccOut
{
    Q_OBJECT
public:
    explicit TfrmEditOrderOut(QWidget *parent = nullptr);

protected:
    QString titleOf(bool stored) const override;
    QString paymentTitle() const override;
    const char *termCaptionKey() const override;
};
