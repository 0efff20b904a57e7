#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

// A kind of bank account.
class TfrmEditAccountType : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditAccountType(QWidget *parent = nullptr);
};
