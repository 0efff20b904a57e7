#pragma once

#include "kit/forms/fmBaseRef.h"

// The named user groups, sorted by name.
class TfmUserGroups : public TfmBaseRef
{
    Q_OBJECT
public:
    explicit TfmUserGroups(QWidget *parent = nullptr);

    void DoOpen(const QVariant &param) override;
    void DoDelete() override;
    void SetCaptions() override;
    void UpdateActionList() override;
};
