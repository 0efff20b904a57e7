#pragma once

#include "kit/widgets/BevelPanel.h"

#include <QPalette>

// A panel that can let its parent show through, draw a flat one-colour border
// in place of its bevels, wrap its caption, and give the hints shown while the
// mouse is over it a colour of their own.
class TdnPanel : public BevelPanel
{
    Q_OBJECT
public:
    explicit TdnPanel(QWidget *parent = nullptr);

    TColor HintColor() const { return m_hintColor; }
    void setHintColor(TColor color);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine);
    bool FlatBorder() const { return m_flatBorder; }
    void setFlatBorder(bool flatBorder);
    TColor FlatBorderColor() const { return m_flatBorderColor; }
    void setFlatBorderColor(TColor color);

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintCaption(QPainter &painter, const QRect &inner) const;

    TColor m_hintColor = TColors::clInfoBk;
    bool m_transparent = false;
    bool m_multiLine = false;
    bool m_flatBorder = false;
    TColor m_flatBorderColor = TColors::clBtnShadow;
    QPalette m_hintPaletteOutside;
    bool m_mouseInside = false;
};
