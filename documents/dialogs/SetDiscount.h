#pragma once

#include "kit/forms/BaseDlg.h"

class QLabel;
class QToolButton;
class TdnCalcEdit;

// Asks for one discount in percent, 0 to 100, that the opener gives to the
// positions selected in its grid (ApplyDiscountToSelected). Confirm closes
// with mrOk and the percent in Discount(); nothing is saved here.
class TfrmSetDiscount : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmSetDiscount(QWidget *parent = nullptr);

    TdnCalcEdit *edDisc;
    QLabel *lDisc;
    // The quick choices 5 %, 7 % and 10 %.
    QToolButton *dnSpeedButton2;
    QToolButton *dnSpeedButton3;
    QToolButton *dnSpeedButton4;

    // The percent typed, within 0 to 100.
    double Discount() const;

    void setid(int) override {}
    void SetCaptions() override;

protected:
    bool FormCloseQuery(int &modalResult) override;

private:
    QToolButton *newQuickButton(const char *name, double percent);
    void boundTypedDiscount();
};
