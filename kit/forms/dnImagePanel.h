#pragma once

#include "kit/style/TColor.h"

#include <QPixmap>
#include <QWidget>

// A panel that draws a picture stretched over its whole area, under its
// caption: the navigation window's right-hand panel and the settings dialog's
// main panel. Without a picture it paints as a plain panel: bevels, border,
// colour and caption.
class TdnImagePanel : public QWidget
{
    Q_OBJECT
public:
    enum TPanelBevel { bvNone, bvLowered, bvRaised };

    explicit TdnImagePanel(QWidget *parent = nullptr);

    const QPixmap &Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);

    TPanelBevel BevelOuter = bvRaised;
    TPanelBevel BevelInner = bvNone;
    int BevelWidth = 1;
    int BorderWidth = 0;
    TColor Color = TColors::clBtnFace;
    Qt::Alignment Alignment = Qt::AlignHCenter;
    QString Caption;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Draws a bevel inside `rect` and answers the rectangle left inside it.
    QRect drawBevel(QPainter &painter, const QRect &rect, TPanelBevel bevel) const;

    QPixmap m_picture;
};
