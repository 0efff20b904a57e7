#pragma once

#include "kit/style/TColor.h"

#include <QPointer>
#include <QWidget>

class ImageList;
class QAction;
class QMenu;

enum TdnButtonType { dnbtStandard = 0, dnbtChecked = 1 };
enum TdnButtonStyle { dnbsFlat = 0, dnbsUser = 1 };
enum TdnButtonViewStyle { dnvsCaptionGlyph = 0, dnvsCaptionOnly = 1, dnvsGlyphOnly = 2 };

// The flat tool button of toolbars, title bars and search edits: a glyph and
// or a caption, a three-dimensional or hot-filled frame that shows while the
// mouse is over it, an optional checked state shared by a group of siblings,
// and an optional arrow part at its right end that drops a menu down.
// Like any tool button it takes no focus; the keyboard reaches it through the
// shortcut of its linked action.
class TdnSpeedButton : public QWidget
{
    Q_OBJECT
public:
    explicit TdnSpeedButton(QWidget *parent = nullptr);

    // The linked action: the caption, hint, enabled and visible states, the
    // checked state and the picture follow it; a click triggers it.
    QAction *Action() const;
    void setAction(QAction *action);

    bool Active() const { return m_active; }
    void setActive(bool active);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool AllwaysShowFrame() const { return m_allwaysShowFrame; }
    void setAllwaysShowFrame(bool show);
    TdnButtonType ButtonType() const { return m_buttonType; }
    void setButtonType(TdnButtonType type);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool Checked() const { return m_checked; }
    void setChecked(bool checked);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    ImageList *DisabledImages() const;
    void setDisabledImages(ImageList *images);
    int DisabledImageIndex() const { return m_disabledImageIndex; }
    void setDisabledImageIndex(int index);
    bool DroppedDown() const { return m_droppedDown; }
    void setDroppedDown(bool droppedDown);
    int DroppedDownArrowRange() const { return m_droppedDownArrowRange; }
    void setDroppedDownArrowRange(int range) { m_droppedDownArrowRange = range; }
    int GroupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index) { m_groupIndex = index; }
    TColor HotBorderColor() const { return m_hotBorderColor; }
    void setHotBorderColor(TColor color);
    TColor HotTrackColor() const { return m_hotTrackColor; }
    void setHotTrackColor(TColor color);
    ImageList *Images() const;
    void setImages(ImageList *images);
    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    int LeftMargin() const { return m_leftMargin; }
    void setLeftMargin(int margin);
    int Offset() const { return m_offset; }
    void setOffset(int offset);
    bool ParentColorEx() const { return m_parentColorEx; }
    void setParentColorEx(bool parentColor);
    QMenu *PopupMenu() const;
    void setPopupMenu(QMenu *menu);
    int PopupYOffset() const { return m_popupYOffset; }
    void setPopupYOffset(int offset);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);
    TdnButtonStyle Style() const { return m_style; }
    void setStyle(TdnButtonStyle style);
    TdnButtonViewStyle ViewStyle() const { return m_viewStyle; }
    void setViewStyle(TdnButtonViewStyle style);

    bool isHot() const { return m_hot; }
    bool isDown() const { return m_down; }
    bool isArrowPressed() const { return m_arrowPressed; }

    // What a click of the mouse does: toggles a checked button (a checked one
    // of a group stays checked), then tells of the click and runs the action.
    void click();

    QSize sizeHint() const override;

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void takeFromAction();
    void watchImages(QPointer<ImageList> &slot, ImageList *images);
    void uncheckGroupSiblings();
    void dropMenuDown();
    bool isInArrowPart(int x) const;

    void paintBackground(QPainter &painter, const QRect &r) const;
    void paintHotOrActive(QPainter &painter, const QRect &r) const;
    void paintFrame(QPainter &painter, const QRect &r) const;
    int paintGlyph(QPainter &painter, int captionWidth) const;
    void paintArrow(QPainter &painter) const;
    void paintCaption(QPainter &painter, int glyphRight, int captionWidth) const;
    int arrowSpace() const;
    bool showsGlyph() const;
    bool showsCaption() const;
    bool isPaintedDown() const;
    bool isPaintedChecked() const;

    QPointer<QAction> m_action;
    bool m_active = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_allwaysShowFrame = false;
    TdnButtonType m_buttonType = dnbtStandard;
    QString m_caption;
    bool m_checked = false;
    TColor m_color = TColors::clBtnFace;
    QPointer<ImageList> m_disabledImages;
    int m_disabledImageIndex = -1;
    bool m_droppedDown = false;
    int m_droppedDownArrowRange = 15;
    int m_groupIndex = 0;
    TColor m_hotBorderColor = TColors::clHotBorder;
    TColor m_hotTrackColor = TColors::clHotFill;
    QPointer<ImageList> m_images;
    int m_imageIndex = 0;
    int m_leftMargin = 4;
    int m_offset = 1;
    bool m_parentColorEx = true;
    QPointer<QMenu> m_popupMenu;
    int m_popupYOffset = 0;
    bool m_showSeparator = true;
    TdnButtonStyle m_style = dnbsFlat;
    TdnButtonViewStyle m_viewStyle = dnvsGlyphOnly;

    bool m_hot = false;
    bool m_down = false;
    bool m_arrowPressed = false;
    bool m_pressedHere = false;  // a left press began on the button: its release inside clicks
    bool m_menuShown = false;    // the mouse leaves for the menu, the button stays pressed
};
