#pragma once

#include "kit/style/TColor.h"
#include "kit/widgets/dnBevel.h"

#include <QPixmap>
#include <QWidget>

// A group box whose frame shows only the chosen sides, takes the hot colour
// while the mouse is over it, can hide its caption and can put a picture
// behind a caption on its top or bottom side. The caption sits on any of
// thirteen places; on the left and right sides it is turned on its side.
class TdnGroupBox : public QWidget
{
    Q_OBJECT
public:
    enum class CaptionPosition {
        TopLeft, TopCenter, TopRight,
        BottomLeft, BottomCenter, BottomRight,
        LeftTop, LeftCenter, LeftBottom,
        RightTop, RightCenter, RightBottom,
        Center
    };
    // Standard: an etched frame; Flat: a lit frame around a shadow frame;
    // UltraFlat: one-pixel lines on the chosen sides; Native: the desktop's frame.
    enum class Look { Standard, Flat, UltraFlat, Native };

    explicit TdnGroupBox(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    CaptionPosition captionPosition() const { return m_captionPosition; }
    void setCaptionPosition(CaptionPosition position);
    Look look() const { return m_look; }
    void setLook(Look look);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    TdnBevelEdges Edges() const { return m_edges; }
    void setEdges(TdnBevelEdges edges);
    bool HotTrack() const { return m_hotTrack; }
    void setHotTrack(bool hotTrack);
    TColor HotTrackColor() const { return m_hotTrackColor; }
    void setHotTrackColor(TColor color) { m_hotTrackColor = color; }
    bool HideCaption() const { return m_hideCaption; }
    void setHideCaption(bool hide);
    // A copy is kept.
    QPixmap CaptionBkPicture() const { return m_captionBkPicture; }
    void setCaptionBkPicture(const QPixmap &picture);

    bool isHot() const { return m_hot; }

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct CaptionPlace
    {
        QRect rect;
        QRect frame;
    };
    CaptionPlace captionPlace() const;
    bool isCaptionVertical() const;
    void paintFrame(QPainter &painter, const QRect &frame) const;
    void paintUltraFlatLines(QPainter &painter, const QRect &frame) const;
    void paintCaption(QPainter &painter, const QRect &captionRect) const;
    void updateMargins();

    QString m_caption;
    CaptionPosition m_captionPosition = CaptionPosition::TopLeft;
    Look m_look = Look::UltraFlat;
    TColor m_color = TColors::clBtnFace;
    TdnBevelEdges m_edges = AllBevelEdges;
    bool m_hotTrack = true;
    TColor m_hotTrackColor = TColors::clHotBorder;
    bool m_hideCaption = false;
    QPixmap m_captionBkPicture;
    bool m_hot = false;
};
