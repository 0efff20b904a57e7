#pragma once

#include "refbooks/frames/RefBookList.h"

// The cash desks. A delete also rebuilds the finance view's cash desks.
class TfmCashDesks : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmCashDesks(QWidget *parent = nullptr);

    // Only a real id moves the list.
    void SetCurrentID(int id) override;

protected:
    void afterDelete() override;
};
