#pragma once

#include "kit/style/TColor.h"

#include <QPointer>
#include <QPushButton>

class TxGradient;
class TxStyleContainer;

// The push button of the dialogs (confirm, cancel, apply, save, preview): a
// flat or gradient face, a one-pixel three-dimensional frame, a hot-track look
// while the mouse is over it, and a gradient that a style container can share
// among buttons. In a dialog the Default button (setDefault) clicks on Enter.
class TxButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TxButton(QWidget *parent = nullptr);
    ~TxButton() override;

    TColor Color() const { return m_color; }
    void setColor(TColor color);
    TColor ColorInner() const { return m_colorInner; }
    void setColorInner(TColor color);
    TColor ColorOuter() const { return m_colorOuter; }
    void setColorOuter(TColor color);
    TColor DisabledColor() const { return m_disabledColor; }
    void setDisabledColor(TColor color);
    TColor DisabledShadowColor() const { return m_disabledShadowColor; }
    void setDisabledShadowColor(TColor color);
    bool DrawFocusRect() const { return m_drawFocusRect; }
    void setDrawFocusRect(bool draw);
    bool DrawFrame() const { return m_drawFrame; }
    void setDrawFrame(bool draw);
    TColor FocusRectColor() const { return m_focusRectColor; }
    void setFocusRectColor(TColor color);
    // Owned by the button.
    TxGradient *Gradient() const { return m_gradient; }
    // Copies the settings of `gradient`.
    void setGradient(const TxGradient &gradient);
    bool HotTrack() const { return m_hotTrack; }
    void setHotTrack(bool hotTrack);
    TColor HotTrackShadowColor() const { return m_hotTrackShadowColor; }
    void setHotTrackShadowColor(TColor color);
    TxStyleContainer *StyleContainer() const;
    void setStyleContainer(TxStyleContainer *container);

    bool isHot() const { return m_hot; }

    QSize sizeHint() const override;

protected:
    // The frame (DrawFrame): the focus outline, then the 3-D or hot frame.
    virtual void PaintFrame(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    friend class TxStyleContainer;

    bool isHotTracked() const;
    void paintBackground(QPainter &painter);
    void paintCaption(QPainter &painter);

    TColor m_color = TColors::clBtnFace;
    TColor m_colorInner = TColors::clBtnHighlight;
    TColor m_colorOuter = TColors::clBtnShadow;
    TColor m_disabledColor = TColors::clBtnShadow;
    TColor m_disabledShadowColor = TColors::clBtnHighlight;
    bool m_drawFocusRect = true;
    bool m_drawFrame = true;
    TColor m_focusRectColor = TColors::clBlack;
    TxGradient *m_gradient;
    bool m_hotTrack = true;
    TColor m_hotTrackShadowColor = TColors::clBtnShadow;
    QPointer<TxStyleContainer> m_styleContainer;
    bool m_hot = false;
};
