#pragma once

#include "refbooks/frames/RefBookList.h"

// The warehouses the session user may work with. A delete also refreshes the
// open stock views.
class TfmWhouse : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmWhouse(QWidget *parent = nullptr);

protected:
    void afterDelete() override;
};
