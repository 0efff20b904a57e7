#pragma once

#include "kit/search/dnPeriod.h"

// The period picker placed on forms: its captions, kind names, month and
// quarter names come from the language texts.
class TvtPeriod : public TdnPeriod
{
    Q_OBJECT
public:
    explicit TvtPeriod(QWidget *parent = nullptr);

    // Takes every text from the current language.
    void ApplyLang();

protected:
    void FillPeriodTypes() override;
};
