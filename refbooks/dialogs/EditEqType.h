#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

// A kind of equipment. A new kind becomes the default only as the first one;
// an existing kind takes the default over in its own dialog.
class TfrmEditEqType : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditEqType(QWidget *parent = nullptr);
};
