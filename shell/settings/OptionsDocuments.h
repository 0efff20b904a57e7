#pragma once

#include "core/session/ProfileValues.h"
#include "shell/settings/OptionsDocKinds.h"
#include "shell/settings/OptionsSection.h"

class QToolButton;

// Numbering and the new-document settings of one document kind: automatic
// numbering with prefix, suffix and the current number, the default amount,
// created posted and zero prices, as the kind has them.
class TOptDocNumbering : public OptionsSection
{
    Q_OBJECT
public:
    TOptDocNumbering(const OptionsDocKind &kind, QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QCheckBox *chbAutoNum;
    QLineEdit *edPrefix;
    QLineEdit *edSuffix;
    QSpinBox *edCurrNum;
    QDoubleSpinBox *edDefAmount = nullptr;
    QCheckBox *chbChecked = nullptr;
    QCheckBox *chbAllowZero = nullptr;

private:
    // Prefix, suffix and current number are edited only with automatic numbering.
    void AutoNumClick();

    const OptionsDocKind &m_kind;
};

// The button that sorts printed positions down (Z-A) while it is down.
QToolButton *NewSortDirectionButton(OptionsSection *section, const QString &name);
void SetSortDirectionCaption(QToolButton *button);

// Incoming waybills: what Add adds, the automatic price and the printing options.
class TOptWBIn : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptWBIn(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QComboBox *cbWBInAddType;
    QCheckBox *chbWBInAutoPrice;
    QRadioButton *rbtWBInLastPrice;
    QRadioButton *rbtWBInPriceType;
    QComboBox *lcbWBInPriceType;
    QComboBox *lcbWBInShowModel;
    QComboBox *cbWbInRepSortField;
    QToolButton *btnWBInRepSortDesc;

private:
    void chbWBInAutoPriceClick();
};

// Outgoing waybills: the pricing and rounding of selling prices and the printing options.
class TOptWBOut : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptWBOut(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QCheckBox *chbWBOutAutoWH;
    QComboBox *cbWBOutAddType;
    QComboBox *cbWBOutPriceType;
    QComboBox *cbWBOutAutoPrice;
    QRadioButton *rbtPOAvg;
    QRadioButton *rbtPOLast;
    QCheckBox *chbShowRetNDS;
    QCheckBox *chbWBOutDCCheck;
    QComboBox *cbRPType;
    QRadioButton *rbtRFrac;
    QSpinBox *edRFrac;
    QRadioButton *rbtRInt;
    QSpinBox *edRInt;
    QLabel *lRDigitsCount;
    QComboBox *lcbWBOutShowModel;
    QComboBox *cbWBOutRepSortField;
    QToolButton *btnWBOutRepSortDesc;

    // The two examples of the rounding chosen; empty without rounding.
    static QString RoundingPreview(int type, int roundInt, int roundFrac);

private:
    void cbRPTypeChanged();
    void rbtRFracClick();
};

// Movements: how item names are printed and the price of the TORG-13 form,
// whose group exists for the Russian accounting rules only.
class TOptWBMove : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptWBMove(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QComboBox *lcbWBMoveShowModel;
    QGroupBox *gbTorg13;
    QRadioButton *rbtT13PriceIn;
    QRadioButton *rbtT13PriceType;
    QComboBox *lcbT13PriceTypes;

private:
    void rbtT13PriceInClick();
};

// Highlighting of unpaid documents (invoices to customers and orders), and
// for invoices the turn to the stock.
class TOptUnpaid : public OptionsSection
{
    Q_OBJECT
public:
    // `stem` names the controls (chb<stem>SelectNP, ed<stem>SelectNP).
    TOptUnpaid(const QString &stem, bool ProfileValues::*selectNP, int ProfileValues::*color,
               bool ProfileValues::*autoWH, QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QCheckBox *chbAutoWH = nullptr;
    QCheckBox *chbSelectNP;
    ColorBox *edSelectNP;

private:
    bool ProfileValues::*m_selectNP;
    int ProfileValues::*m_color;
    bool ProfileValues::*m_autoWH;
};
