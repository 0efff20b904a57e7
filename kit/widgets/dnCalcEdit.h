#pragma once

#include "kit/style/TColor.h"

#include <QLineEdit>
#include <optional>

class TdnPopupCalculator;

// The numeric edit of the dialogs (amounts, prices, quantities, rates): keeps
// a fixed number of decimals, rounded as all money and quantities are, with
// halves away from zero on the decimal value. ',' and '.' both type the
// locale's decimal separator, a further decimal is refused, and the space bar
// or an arithmetic sign opens the pop-up calculator, whose Escape puts the
// edit's text back.
class TdnCalcEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TdnCalcEdit(QWidget *parent = nullptr);
    ~TdnCalcEdit() override;

    int DecimalPlaces() const { return m_decimalPlaces; }
    // Rounds the text to the new number of decimals.
    void setDecimalPlaces(int places);
    // The colour of the pop-up calculator.
    TColor CalcColor() const;
    void setCalcColor(TColor color);
    // A refused key beeps.
    bool BeepOnError() const { return m_beepOnError; }
    void setBeepOnError(bool beep) { m_beepOnError = beep; }

    // The text as a number; 0 when it holds none.
    double Value() const;
    // Rounds to DecimalPlaces, then shows the value.
    void setValue(double value);

    TdnPopupCalculator *calculator() const { return m_calculator; }
    bool isCalculatorOpen() const;
    // Opens the calculator on the edit's value; an arithmetic sign given is
    // its first operation.
    void openCalculator(QChar operation = QChar());

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TdnPopupCalculator;

    void RoundToDecimals();
    void calculatorClosed();
    // Escape in the calculator.
    void restoreTextBeforeCalculator();

    bool refusesDecimal(QChar typed) const;
    void refuseKey();
    QChar decimalSeparator() const;

    int m_decimalPlaces = 2;
    bool m_beepOnError = true;
    TdnPopupCalculator *m_calculator;
    QString m_textBeforeCalculator;
};

// The text of a number as the edits show it: at most `decimals` decimals with
// the locale's separator, no trailing zeros, no group separators.
QString formatEditNumber(double value, int decimals);
// The number an edit's text stands for; nothing for a text that is none.
std::optional<double> parseEditNumber(const QString &text);
