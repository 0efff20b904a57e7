#pragma once

#include "kit/style/TColor.h"

#include <QWidget>

// What the kit's panels share: a caption, a colour, and the panel's frame of an
// outer bevel, a border in the panel's colour and an inner bevel. The frame's
// width is kept free as the contents margins, so a layout set on the panel
// lies inside it.
class BevelPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Bevel { None, Lowered, Raised };

    explicit BevelPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    Bevel BevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevel bevel);
    Bevel BevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevel bevel);
    int BevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);

    // The width of the frame on each side: the border and every bevel present.
    int frameInset() const;

protected:
    // A plain panel: its colour inside its frame.
    void paintEvent(QPaintEvent *event) override;
    // Draws the bevels and the border; answers the rectangle inside them.
    QRect paintBevels(QPainter &painter) const;
    QColor color() const { return fromTColor(m_color, palette()); }

private:
    void paintBevel(QPainter &painter, QRect &rect, Bevel bevel) const;
    void frameChanged();

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    TColor m_color = TColors::clBtnFace;
    Bevel m_bevelOuter = Bevel::Raised;
    Bevel m_bevelInner = Bevel::None;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
};
