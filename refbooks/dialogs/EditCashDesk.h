#pragma once

#include "refbooks/dialogs/RefBookDialog.h"

// A cash desk. A save also rebuilds the finance view's cash desks.
class TfrmEditCashDesk : public RefBookDialog
{
    Q_OBJECT
public:
    explicit TfrmEditCashDesk(QWidget *parent = nullptr);
};
