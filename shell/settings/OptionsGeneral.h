#pragma once

#include "shell/settings/OptionsSection.h"

class QFontComboBox;

// The settings of the whole program: languages, country, stock charge method,
// printed prices, precisions, multi-enterprise view and the switches of this
// computer (page tsCommon).
class TOptCommon : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptCommon(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QComboBox *cbLang;
    QComboBox *cbRepLang;
    QComboBox *cbCountryOfOp;
    QComboBox *cbAccRules;
    QCheckBox *chbAccRules;
    QComboBox *cbChargeType;
    QComboBox *cbPrintType;
    QSpinBox *edShowPricePrec;
    QSpinBox *edMatPrecision;
    QComboBox *cbMultiEntsViewType;
    QCheckBox *chbDelToBin;
    QCheckBox *chbFilterOnSearch;
    QCheckBox *chbShowCalc;

private:
    void fillLanguages();
    void fillCountries();
    // The language boxes are disabled for the country with identifier 0.
    void enableLanguages();
};

// Odd-row colour, Enter to the next field and the fonts (page tsIntf).
class TOptIntf : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptIntf(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    ColorBox *cbOddColor;
    QCheckBox *chbNextCtrlOnEnter;
    QFontComboBox *cbMainFont;
    QSpinBox *seMainFont;
    ColorBox *cbMainFontColor;
    QFontComboBox *cbGridsFont;
    QSpinBox *seGridsFont;
    ColorBox *cbGridsFontColor;
};

// The exchange-rate check (page tsCurrency).
class TOptCurrency : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptCurrency(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QCheckBox *chbCheckCurrency;
};

// The VAT rate and the cash check (page tsFinance).
class TOptFinance : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptFinance(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QDoubleSpinBox *edNDS;
    QCheckBox *chbCheckMoney;
};

// The stock view's highlighting (page tsWH).
class TOptWarehouseView : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptWarehouseView(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QCheckBox *chbHLWMatNeeded;
    ColorBox *edHLWMatNeeded;
    QCheckBox *chbShowAllMats;

private:
    void chbHLWMatNeededClick();
};

// Weight bar codes (page tsBarCodes).
class TOptBarCodes : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptBarCodes(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QCheckBox *chbBC_Weight;
    QSpinBox *edBCFirstDigit;
    QSpinBox *edBCCodeFrom;
    QSpinBox *edBCCodeTo;
    QSpinBox *edBCCodeIntFrom;
    QSpinBox *edBCCodeIntTo;
    QSpinBox *edBCCodeFracFrom;
    QSpinBox *edBCCodeFracTo;

private:
    void chbBC_WeightClick();
};
