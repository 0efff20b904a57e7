#pragma once

#include "kit/style/TColor.h"

#include <QWidget>

enum TxBarType { EAN13 = 0 };

// An EAN-13 barcode with its digits under the bars, one module a pixel. A
// text that is not thirteen digits shows ErrorText in its place; a code whose
// check digit is wrong is drawn in ErrorTextColor, so the mistake shows while
// the code is typed.
class TxBarCode : public QWidget
{
    Q_OBJECT
public:
    explicit TxBarCode(QWidget *parent = nullptr);

    QString BarCode() const { return m_barCode; }
    void setBarCode(const QString &code);
    TxBarType BarType() const { return m_barType; }
    void setBarType(TxBarType type);
    TColor BarColor() const { return m_barColor; }
    void setBarColor(TColor color);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    // Left margin in pixels; the bars are shorter by it at the top and bottom.
    int Margin() const { return m_margin; }
    void setMargin(int margin);
    bool ShowFirstDigit() const { return m_showFirstDigit; }
    void setShowFirstDigit(bool show);
    bool ShowLastSymbol() const { return m_showLastSymbol; }
    void setShowLastSymbol(bool show);
    QString ErrorText() const { return m_errorText; }
    void setErrorText(const QString &text);
    TColor ErrorTextColor() const { return m_errorTextColor; }
    void setErrorTextColor(TColor color);

    // The text is thirteen digits and can be drawn.
    bool isDrawable() const;
    // Drawn, but its last digit is not the check digit of the others.
    bool hasWrongCheckDigit() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSymbol(QPainter &painter) const;
    void paintErrorText(QPainter &painter) const;

    QString m_barCode;
    TxBarType m_barType = EAN13;
    TColor m_barColor = TColors::clBlack;
    TColor m_color = TColors::clWindow;
    bool m_transparent = false;
    int m_margin = 0;
    bool m_showFirstDigit = true;
    bool m_showLastSymbol = true;
    QString m_errorText = QStringLiteral("Invalid Barcode!");
    TColor m_errorTextColor = TColors::clRed;
};
