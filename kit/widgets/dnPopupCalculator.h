#pragma once

#include "kit/style/TColor.h"

#include <QFrame>
#include <QPointer>

class TdnCalcEdit;
class TdnSpeedButton;

// The pop-up calculator of a calculator edit: a key pad below the edit that
// computes with the edit's value and shows every step in the edit. Enter
// finishes the sum and closes it, Escape puts the edit's text back and closes
// it; either way the edit then rounds and selects its text.
class TdnPopupCalculator : public QFrame
{
    Q_OBJECT
public:
    explicit TdnPopupCalculator(TdnCalcEdit *edit);

    TColor color() const { return m_color; }
    void setColor(TColor color);

    // Shows the pad below the edit, starting from `value`; an arithmetic sign
    // given waits for its second operand.
    void popup(double value, QChar operation);

    // What a key of the pad does: a digit, the decimal separator, + - * /,
    // '=' for the result, 'C' to clear, '<' to take back a digit, '~' to
    // change the sign.
    void press(QChar key);

signals:
    // Closed any way.
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addButton(const QString &name, const QString &caption, QChar key, int row, int column, int columnSpan = 1);
    void typeDigit(QChar digit);
    void typeSeparator();
    void takeBackDigit();
    void changeSign();
    void startOperation(QChar operation);
    bool finishOperation();
    void clear();
    void showDisplay();
    double displayValue() const;

    QPointer<TdnCalcEdit> m_edit;
    TColor m_color = TColors::clBtnFace;
    QString m_display;
    double m_operand = 0;
    QChar m_operation;
    bool m_startsNewNumber = true;
};
