#pragma once

#include "kit/widgets/BevelPanel.h"
#include "kit/widgets/Painting.h"

// A panel with a gradient background and an indented caption: title bars and
// headers.
class TdnGradientPanel : public BevelPanel
{
    Q_OBJECT
public:
    explicit TdnGradientPanel(QWidget *parent = nullptr);

    TColor GrStartColor() const { return m_grStartColor; }
    void setGrStartColor(TColor color);
    TColor GrEndColor() const { return m_grEndColor; }
    void setGrEndColor(TColor color);
    TGradientDirection GrDirection() const { return m_grDirection; }
    void setGrDirection(TGradientDirection direction);
    // Space kept free at the right of the caption.
    int RightMargin() const { return m_rightMargin; }
    void setRightMargin(int margin);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_grStartColor;
    TColor m_grEndColor;
    TGradientDirection m_grDirection = gdHorizontal;
    int m_rightMargin = 0;
};
