#pragma once

#include "refbooks/frames/RefBookList.h"

// The units of measure.
class TfmMeasures : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmMeasures(QWidget *parent = nullptr);
};
