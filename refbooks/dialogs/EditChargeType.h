#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

// A kind of expense payment.
class TfrmEditChargeType : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditChargeType(QWidget *parent = nullptr);
};
