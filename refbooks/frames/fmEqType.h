#pragma once

#include "refbooks/frames/RefBookList.h"

// The kinds of equipment: one row at a time is chosen and deleted.
class TfmEqType : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmEqType(QWidget *parent = nullptr);
};
