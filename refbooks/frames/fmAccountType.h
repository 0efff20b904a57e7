#pragma once

#include "refbooks/frames/RefBookList.h"

// The kinds of bank account. The list opens on the default kind.
class TfmAccountType : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmAccountType(QWidget *parent = nullptr);

    // An id of 0 or below stands on the default kind.
    void SetCurrentID(int id) override;

protected:
    void standOnShownRow() override;
};
