#pragma once

#include "refbooks/frames/RefBookList.h"

// The kinds of expense payment. Kind 1 is fixed: it is never deleted, and the
// list opens on it.
class TfmChargeType : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmChargeType(QWidget *parent = nullptr);

    // An id below 1 stands on the fixed kind.
    void SetCurrentID(int id) override;

protected:
    void standOnShownRow() override;
    bool isFixedRecord(int key) const override;
};
