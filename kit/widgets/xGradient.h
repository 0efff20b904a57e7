#pragma once

#include "kit/style/TColor.h"
#include "kit/widgets/Painting.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The background gradient of a push button: from ColorBegin to ColorEnd, or,
// with HalfEffect, to ColorEnd over the first half of what is left, a solid
// band of HalfColorPercent per cent of ColorEnd in the middle, and back to
// ColorBegin. Every change repaints the button that owns it.
class TxGradient : public QObject
{
    Q_OBJECT
public:
    // `button` is repainted on every change; none for a shared style's gradient.
    explicit TxGradient(QWidget *button = nullptr, QObject *parent = nullptr);

    TColor ColorBegin() const { return m_colorBegin; }
    void setColorBegin(TColor color);
    TColor ColorEnd() const { return m_colorEnd; }
    void setColorEnd(TColor color);
    TGradientDirection Direction() const { return m_direction; }
    void setDirection(TGradientDirection direction);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool HalfEffect() const { return m_halfEffect; }
    void setHalfEffect(bool halfEffect);
    // Kept within 0 … 100.
    int HalfColorPercent() const { return m_halfColorPercent; }
    void setHalfColorPercent(int percent);

    // Takes the six settings of `other` and repaints the button, without
    // telling of a change.
    void Assign(const TxGradient &other);

    // Paints the gradient over the button's client rectangle.
    void Paint(QPainter &painter) const;

signals:
    // Any setting changed (OnChange).
    void changed();

private:
    void settingChanged();

    QPointer<QWidget> m_button;
    TColor m_colorBegin = TColors::clBtnFace;
    TColor m_colorEnd = TColors::clBtnFace;
    TGradientDirection m_direction = gdHorizontal;
    bool m_enabled = false;
    bool m_halfEffect = false;
    int m_halfColorPercent = 0;
};
