/*
 * Declares a decorative widget whose whole look is held in plain properties, together with the
 * enums and structs they use. The shape chooses which lines are drawn, the style chooses their
 * colour order and whether there are two, and the fill and caption are independent of both. The
 * hot state is the one part that is not a property: mouse events set it, and it can only be read
 * from outside.
 */
#pragma once

#include "kit/style/TColor.h"
#include "kit/widgets/Painting.h"

#include <QFlags>
#include <QPointer>
#include <QWidget>

class ImageList;

// bsSpacer draws no lines, but its fill and caption are still painted.
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
// bsLowered and bsRaised swap the inner and outer colours. For the box and the separator lines,
// bsSingle uses the outer one alone.
enum TdnBevelStyle { bsLowered = 0, bsRaised = 1, bsSingle = 2 };
// Each edge is one bit, so they combine freely in TdnBevelEdges.
enum TdnBevelEdge { beLeft = 0x1, beRight = 0x2, beTop = 0x4, beBottom = 0x8 };
using TdnBevelEdges = QFlags<TdnBevelEdge>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TdnBevelEdges)
constexpr TdnBevelEdges AllBevelEdges = {beLeft, beRight, beTop, beBottom};

enum TdnVertAlignment { vaTop, vaCenter, vaBottom };

// Distances in pixels from the widget's sides to the caption; Left and Top also place the picture.
struct TdnMargins
{
    int Left = 4;
    int Top = 0;
    int Right = 4;
    int Bottom = 0;
};

struct TdnAlignments
{
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Horz = Qt::AlignLeft;
    // Places the text only; the picture stays at the top margin.
    TdnVertAlignment Vert = vaCenter;
};

// The most common decoration of the forms: a box, frame or separator line in
// one or two colours, with an optional gradient fill, a caption and a picture
// before it; with HotTrack its lines take the hot colour under the mouse.
class TdnBevel : public QWidget
{
    Q_OBJECT
public:
    explicit TdnBevel(QWidget *parent = nullptr);

    TBevelShape Shape() const { return m_shape; }
    void setShape(TBevelShape shape);
    TdnBevelStyle Style() const { return m_style; }
    void setStyle(TdnBevelStyle style);
    TdnBevelEdges Edges() const { return m_edges; }
    // Takes effect only for bsBox drawn with bsSingle.
    void setEdges(TdnBevelEdges edges);
    TColor ColorInner() const { return m_colorInner; }
    void setColorInner(TColor color);
    TColor ColorOuter() const { return m_colorOuter; }
    void setColorOuter(TColor color);
    bool UseGradient() const { return m_useGradient; }
    // While on, the gradient replaces both Color and ParentColor.
    void setUseGradient(bool use);
    TColor ColorGrBegin() const { return m_colorGrBegin; }
    void setColorGrBegin(TColor color);
    TColor ColorGrEnd() const { return m_colorGrEnd; }
    void setColorGrEnd(TColor color);
    TGradientDirection GradientDirection() const { return m_gradientDirection; }
    void setGradientDirection(TGradientDirection direction);
    TColor Color() const { return m_color; }
    // Shows only with ParentColor and UseGradient both off; ParentColor starts on, so setting a
    // colour alone changes nothing visible.
    void setColor(TColor color);
    // The parent shows through where there is no gradient.
    bool ParentColor() const { return m_parentColor; }
    void setParentColor(bool parentColor);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TdnAlignments Alignments() const { return m_alignments; }
    void setAlignments(const TdnAlignments &alignments);
    TdnMargins Margins() const { return m_margins; }
    void setMargins(const TdnMargins &margins);
    bool WordBreak() const { return m_wordBreak; }
    void setWordBreak(bool wordBreak);
    ImageList *Images() const;
    void setImages(ImageList *images);
    int ImageIndex() const { return m_imageIndex; }
    // -1 means no picture; any other index is handed to the list as it is.
    void setImageIndex(int index);
    bool HotTrack() const { return m_hotTrack; }
    void setHotTrack(bool hotTrack);
    TColor HotTrackColor() const { return m_hotTrackColor; }
    void setHotTrackColor(TColor color);

    bool isHot() const { return m_hot; }

signals:
    // Only with HotTrack.
    void mouseEntered();
    // May come while the bevel stays hot, when the cursor is still inside its area.
    void mouseLeft();
    // Left button only and independent of HotTrack; doubleClicked comes for any button.
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintFill(QPainter &painter) const;
    void paintLines(QPainter &painter) const;
    void paintBoxLines(QPainter &painter, const QColor &c1, const QColor &c2) const;
    void paintCaption(QPainter &painter) const;
    void setHot(bool hot);

    TBevelShape m_shape = bsBox;
    TdnBevelStyle m_style = bsLowered;
    TdnBevelEdges m_edges = AllBevelEdges;
    TColor m_colorInner = TColors::clBtnShadow;
    TColor m_colorOuter = TColors::clBtnHighlight;
    bool m_useGradient = false;
    TColor m_colorGrBegin = TColors::clBtnFace;
    TColor m_colorGrEnd = TColors::clBtnFace;
    TGradientDirection m_gradientDirection = gdHorizontal;
    TColor m_color = TColors::clWindow;
    bool m_parentColor = true;
    QString m_caption;
    TdnAlignments m_alignments;
    TdnMargins m_margins;
    bool m_wordBreak = true;
    // Not owned: the caller keeps the list alive, and the pointer clears itself when the list
    // goes.
    QPointer<ImageList> m_images;
    // Starts at the first picture, not at -1, so setting a list is enough to show one.
    int m_imageIndex = 0;
    bool m_hotTrack = false;
    TColor m_hotTrackColor = TColors::clHotBorder;
    // Changed through setHot(), which repaints only when the state really changes.
    bool m_hot = false;
};
