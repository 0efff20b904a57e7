/*
 * Draws a flat button from its fields and turns mouse events into clicks. Setters store a value
 * and ask for a repaint, and those that change the wanted width also call updateGeometry(). The
 * mouse handlers keep the flags m_hot, m_down, m_arrowPressed and m_pressedHere, which
 * paintEvent() reads while it paints in layers: background, hot or active fill, frame, glyph,
 * arrow, caption. With a linked action the state goes round: click() triggers the action, and its
 * signals bring the new state back through takeFromAction().
 */
#include "kit/widgets/dnSpeedButton.h"

#include "kit/widgets/ImageList.h"
#include "kit/widgets/Painting.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The top of the gradient of an active button of a bar: red, green and blue 246.
constexpr TColor ActiveTopColor = 16185078;

} // namespace

TdnSpeedButton::TdnSpeedButton(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(25, 25);
}

QAction *TdnSpeedButton::Action() const
{
    return m_action;
}

ImageList *TdnSpeedButton::DisabledImages() const
{
    return m_disabledImages;
}

ImageList *TdnSpeedButton::Images() const
{
    return m_images;
}

// Passing null only unlinks: the button keeps the last caption, picture and checked state it took
// over.
void TdnSpeedButton::setAction(QAction *action)
{
    if (m_action == action)
        return;
    if (m_action) {
        // Drops every connection from the old action to this button; otherwise its later changes
        // would still call takeFromAction(), which would then read the new action.
        disconnect(m_action, nullptr, this, nullptr);
        removeAction(m_action);
    }
    m_action = action;
    if (!action)
        return;
    // Added to the button, the action's shortcut works while the button shows.
    addAction(action);
    connect(action, &QAction::changed, this, &TdnSpeedButton::takeFromAction);
    connect(action, &QAction::toggled, this, &TdnSpeedButton::takeFromAction);
    takeFromAction();
}

// Copies the action's state into the button; runs once on linking and again at each changed or
// toggled signal.
void TdnSpeedButton::takeFromAction()
{
    if (!m_action)
        return;
    if (m_caption != m_action->text()) {
        // Another language's caption needs another width.
        m_caption = m_action->text();
        updateGeometry();
    }
    setToolTip(m_action->toolTip());
    setEnabled(m_action->isEnabled());
    // Showing a widget without a parent would open it as a window of its own.
    if (parentWidget())
        setVisible(m_action->isVisible());
    // A negative index means that the action names no picture, and the button keeps its own.
    const int imageIndex = actionImageIndex(m_action);
    if (imageIndex >= 0)
        m_imageIndex = imageIndex;
    // Has an effect only on a dnbtChecked button, since setChecked() forces a standard one to
    // unchecked.
    setChecked(m_action->isChecked());
    update();
}

void TdnSpeedButton::setActive(bool active)
{
    m_active = active;
    update();
}

void TdnSpeedButton::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TdnSpeedButton::setAllwaysShowFrame(bool show)
{
    m_allwaysShowFrame = show;
    update();
}

// A standard button cannot be checked, so the state is dropped with the type.
void TdnSpeedButton::setButtonType(TdnButtonType type)
{
    if (m_buttonType == type)
        return;
    m_buttonType = type;
    if (type == dnbtStandard)
        m_checked = false;
    update();
}

void TdnSpeedButton::setCaption(const QString &caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

// Checking a button of a group (index above 0) unchecks the others. Their setChecked(false) never
// reaches uncheckGroupSiblings(), so this does not recurse.
void TdnSpeedButton::setChecked(bool checked)
{
    if (m_buttonType == dnbtStandard)
        checked = false;
    if (m_checked == checked)
        return;
    m_checked = checked;
    if (checked && m_groupIndex > 0)
        uncheckGroupSiblings();
    update();
}

// A group is made of the direct children of one parent that share an index; the same index under
// another parent is a separate group.
void TdnSpeedButton::uncheckGroupSiblings()
{
    if (!parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TdnSpeedButton *>(Qt::FindDirectChildrenOnly);
    for (TdnSpeedButton *sibling : siblings) {
        if (sibling != this && sibling->m_groupIndex == m_groupIndex)
            sibling->setChecked(false);
    }
}

void TdnSpeedButton::setColor(TColor color)
{
    m_color = color;
    update();
}

// Serves both image lists through the reference to the pointer. The old list is disconnected
// first, then a change in the new one repaints the button.
void TdnSpeedButton::watchImages(QPointer<ImageList> &slot, ImageList *images)
{
    if (slot)
        disconnect(slot, nullptr, this, nullptr);
    slot = images;
    if (images)
        connect(images, &ImageList::changed, this, qOverload<>(&QWidget::update));
    update();
}

void TdnSpeedButton::setDisabledImages(ImageList *images)
{
    watchImages(m_disabledImages, images);
}

void TdnSpeedButton::setDisabledImageIndex(int index)
{
    m_disabledImageIndex = index;
    update();
}

void TdnSpeedButton::setDroppedDown(bool droppedDown)
{
    m_droppedDown = droppedDown;
    // The arrow part adds m_droppedDownArrowRange to the width that sizeHint() asks for.
    updateGeometry();
    update();
}

void TdnSpeedButton::setHotBorderColor(TColor color)
{
    m_hotBorderColor = color;
    update();
}

void TdnSpeedButton::setHotTrackColor(TColor color)
{
    m_hotTrackColor = color;
    update();
}

void TdnSpeedButton::setImages(ImageList *images)
{
    watchImages(m_images, images);
    // sizeHint() measures the glyph by this list, which is why the disabled list needs no such
    // call.
    updateGeometry();
}

void TdnSpeedButton::setImageIndex(int index)
{
    m_imageIndex = index;
    update();
}

void TdnSpeedButton::setLeftMargin(int margin)
{
    m_leftMargin = margin;
    update();
}

void TdnSpeedButton::setOffset(int offset)
{
    m_offset = offset;
    update();
}

void TdnSpeedButton::setParentColorEx(bool parentColor)
{
    m_parentColorEx = parentColor;
    update();
}

QMenu *TdnSpeedButton::PopupMenu() const
{
    return m_popupMenu;
}

// The menu opens only from a press in the arrow part, so it also needs setDroppedDown(true).
void TdnSpeedButton::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
}

void TdnSpeedButton::setPopupYOffset(int offset)
{
    m_popupYOffset = offset;
    update();
}

void TdnSpeedButton::setShowSeparator(bool show)
{
    m_showSeparator = show;
    update();
}

void TdnSpeedButton::setStyle(TdnButtonStyle style)
{
    m_style = style;
    update();
}

void TdnSpeedButton::setViewStyle(TdnButtonViewStyle style)
{
    m_viewStyle = style;
    updateGeometry();
    update();
}

void TdnSpeedButton::click()
{
    // With an action the toggle is left to the action; doing it here as well would flip the state
    // twice. A checked button of group 2 stays checked on a click, while one of group 0 is
    // unchecked.
    if (m_buttonType == dnbtChecked && !m_action && !(m_checked && m_groupIndex > 0))
        setChecked(!m_checked);
    emit clicked();
    // A checkable action toggles itself (an exclusive group keeps its checked
    // one), and the button follows it.
    if (m_action)
        m_action->trigger();
}

// Height is fixed at 25, and so is the width unless a caption shows. With margin 4, a 16 pixel
// glyph, a 40 pixel caption and an arrow part of 15 the width is 8 + 19 + 40 + 15 = 82.
QSize TdnSpeedButton::sizeHint() const
{
    if (!showsCaption() || m_caption.isEmpty())
        return {25, 25};
    // The 3 is the gap that paintCaption() leaves between glyph and caption.
    const int glyphWidth = showsGlyph() && m_images ? m_images->width() + 3 : 0;
    const int width = 2 * m_leftMargin + glyphWidth + fontMetrics().horizontalAdvance(m_caption) + arrowSpace();
    return {qMax(25, width), 25};
}

void TdnSpeedButton::enterEvent(QEnterEvent *)
{
    m_hot = true;
    update();
}

void TdnSpeedButton::leaveEvent(QEvent *)
{
    // While the menu is open the pressed look stays; dropMenuDown() clears the flags itself when
    // the menu closes.
    if (m_menuShown)
        return;
    m_hot = false;
    m_down = false;
    update();
}

// At width 100 and range 15 the arrow part is x from 86 to 99.
bool TdnSpeedButton::isInArrowPart(int x) const
{
    return m_droppedDown && x > width() - m_droppedDownArrowRange;
}

// Any mouse button makes the button hot, but only the left one presses it.
void TdnSpeedButton::mousePressEvent(QMouseEvent *event)
{
    m_hot = true;
    if (event->button() == Qt::LeftButton) {
        m_down = true;
        m_arrowPressed = isInArrowPart(event->position().toPoint().x());
        m_pressedHere = true;
    }
    update();
    // Comes last, as dropMenuDown() returns only after the menu has closed and has by then reset
    // the flags set above.
    if (m_arrowPressed && m_popupMenu)
        dropMenuDown();
}

// exec() runs its own event loop until the menu closes. m_pressedHere is cleared before it, so
// that a later release is not taken for a click, and the flags are cleared after it because the
// button may not see the release or the leave.
void TdnSpeedButton::dropMenuDown()
{
    m_pressedHere = false;
    m_menuShown = true;
    m_popupMenu->exec(mapToGlobal(QPoint(0, height() + m_popupYOffset)));
    m_menuShown = false;
    m_down = false;
    m_hot = false;
    m_arrowPressed = false;
    update();
}

// A click needs both the press and the release inside the button. The flags are settled before
// click(), because its slots may change the button. A press in the arrow part without a menu
// clicks like any other.
void TdnSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_hot)
        m_down = false;
    m_arrowPressed = false;
    update();
    const bool clicks = m_pressedHere && rect().contains(event->position().toPoint());
    m_pressedHere = false;
    if (clicks)
        click();
}

void TdnSpeedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    // Qt sends a double click in place of the second press. Handled as a press, it lets the second
    // release click again, so a double click gives clicked() twice.
    mousePressEvent(event);
}

void TdnSpeedButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

bool TdnSpeedButton::isPaintedChecked() const
{
    return m_checked && isEnabled();
}

// A disabled button never looks pressed, even if it is checked.
bool TdnSpeedButton::isPaintedDown() const
{
    return isEnabled() && (m_down || m_checked);
}

bool TdnSpeedButton::showsGlyph() const
{
    return m_viewStyle != dnvsCaptionOnly;
}

bool TdnSpeedButton::showsCaption() const
{
    return m_viewStyle != dnvsGlyphOnly;
}

int TdnSpeedButton::arrowSpace() const
{
    return m_droppedDown ? m_droppedDownArrowRange : 0;
}

// The order matters, as each layer covers the one before. paintGlyph() also returns the right edge
// of the glyph, from which the caption is placed.
void TdnSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.setFont(font());
    const int captionWidth = showsCaption() ? fontMetrics().horizontalAdvance(m_caption) : 0;
    paintBackground(painter, r);
    if (isEnabled())
        paintHotOrActive(painter, r);
    paintFrame(painter, r);
    const int glyphRight = paintGlyph(painter, captionWidth);
    if (m_droppedDown)
        paintArrow(painter);
    if (showsCaption() && !m_caption.isEmpty())
        paintCaption(painter, glyphRight, captionWidth);
}

void TdnSpeedButton::paintBackground(QPainter &painter, const QRect &r) const
{
    // The hot fill of the user style comes before the check for the parent's colour, so it shows
    // on transparent buttons too.
    if (m_style == dnbsUser && m_hot && isEnabled() && !m_arrowPressed) {
        painter.fillRect(r, fromTColor(m_hotTrackColor, palette()));
        return;
    }
    // Nothing is filled, so the parent's background shows through.
    if (m_parentColorEx)
        return;
    if (isPaintedChecked() || m_arrowPressed)
        painter.fillRect(r, checkerBrush(palette()));
    else
        painter.fillRect(r, fromTColor(m_color, palette()));
}

// Called for enabled buttons only. Hot wins over active, and active over checked; a flat button
// gets no fill while it is hot.
void TdnSpeedButton::paintHotOrActive(QPainter &painter, const QRect &r) const
{
    // A pressed or checked button keeps one pixel free on each side of the hot fill.
    if (m_style == dnbsUser && m_hot && !m_arrowPressed)
        painter.fillRect(isPaintedDown() ? r.adjusted(1, 1, -1, -1) : r, fromTColor(m_hotTrackColor, palette()));
    else if (m_style == dnbsUser && m_active && !m_arrowPressed)
        GradientFillRect(painter, r.adjusted(1, 1, -1, -1), fromTColor(ActiveTopColor, palette()), gdVertical,
                         fromTColor(TColors::clBtnFace, palette()));
    else if (m_checked && !m_hot)
        painter.fillRect(r, checkerBrush(palette()));
}

void TdnSpeedButton::paintFrame(QPainter &painter, const QRect &r) const
{
    if (!isEnabled() && !m_allwaysShowFrame)
        return;
    // With no reason for a full frame, only an active button of the user style gets one: a line on
    // top and two sides that fade from shadow to face colour, open at the bottom.
    if (!m_hot && !m_checked && !m_allwaysShowFrame) {
        if (m_style != dnbsUser || !m_active)
            return;
        const QColor shadow = fromTColor(TColors::clBtnShadow, palette());
        const QColor face = fromTColor(TColors::clBtnFace, palette());
        drawHLine(painter, r.left(), r.left() + r.width(), r.top(), shadow);
        GradientFillRect(painter, QRect(r.left(), r.top(), 1, r.height()), shadow, gdVertical, face);
        GradientFillRect(painter, QRect(r.right(), r.top(), 1, r.height()), shadow, gdVertical, face);
        return;
    }
    // The user style draws all four sides in one colour; the flat style shows its pressed state by
    // a sunken frame instead.
    if (m_style == dnbsUser) {
        const QColor border = fromTColor(m_arrowPressed ? TColors::clBtnShadow : m_hotBorderColor, palette());
        drawBevelRect(painter, r.left(), r.top(), r.right(), r.bottom(), border, border);
        if (m_showSeparator && m_droppedDown && !m_arrowPressed)
            drawVLine(painter, width() - m_droppedDownArrowRange, 0, height(), border);
        return;
    }
    drawFrame3D(painter, r, isPaintedDown() ? FrameLook::Sunken : FrameLook::Raised, palette());
}

// The place is worked out even when no glyph is drawn, as the caller needs the right edge.
int TdnSpeedButton::paintGlyph(QPainter &painter, int captionWidth) const
{
    const bool captionToo = m_viewStyle == dnvsCaptionGlyph;
    const int glyphWidth = m_images ? m_images->width() : 0;
    // Room left once arrow, glyph and caption with its gap are taken off. Centred at width 100,
    // with glyph 16, caption 40 and no arrow, it is 100 - 16 - 44 = 40; the glyph starts at 20 and
    // ends at 36, and the caption follows at 39.
    const int space = width() - arrowSpace() - glyphWidth - (captionToo ? captionWidth + 4 : 0);
    int left = m_leftMargin;
    if (m_alignment & Qt::AlignRight)
        left = space - m_leftMargin;
    else if (m_alignment & Qt::AlignHCenter)
        left = space / 2;
    const int glyphRight = left + glyphWidth;
    if (!showsGlyph() || !m_images)
        return glyphRight;
    QPoint position(left, (height() - m_images->height()) / 2);
    // A checked or pressed glyph moves down and right by the offset, but not while the arrow part
    // is pressed.
    if ((m_checked || m_down) && !m_arrowPressed)
        position += QPoint(m_offset, m_offset);
    const bool disabled = !isEnabled();
    // An index of -1 means no picture of its own for the disabled state, so the normal index is
    // used, in whichever list is drawn.
    const int index = disabled && m_disabledImageIndex != -1 ? m_disabledImageIndex : m_imageIndex;
    if (disabled && m_disabledImages)
        m_disabledImages->draw(painter, position, index, true);
    else
        m_images->draw(painter, position, index, !disabled);
    return glyphRight;
}

// Three lines, each one pixel shorter at both ends, form a triangle that points down. At width
// 100, height 25 and range 15 it starts at x 90, y 11, and a press shifts it by one.
void TdnSpeedButton::paintArrow(QPainter &painter) const
{
    const int shift = m_down ? 1 : 0;
    const int x0 = width() - m_droppedDownArrowRange + (m_droppedDownArrowRange - 5) / 2 + shift;
    const int y0 = (height() - 3) / 2 + shift;
    const QColor black = fromTColor(TColors::clBlack, palette());
    drawHLine(painter, x0, x0 + 5, y0, black);
    drawHLine(painter, x0 + 1, x0 + 4, y0 + 1, black);
    drawHLine(painter, x0 + 2, x0 + 3, y0 + 2, black);
}

// Beside a glyph the caption just follows it, since paintGlyph() has already applied the
// alignment; alone, it is aligned here. Centred at width 28 without an arrow, an 8 pixel caption
// starts at 10.
void TdnSpeedButton::paintCaption(QPainter &painter, int glyphRight, int captionWidth) const
{
    const int captionHeight = fontMetrics().height();
    int left = glyphRight + 3;
    if (m_viewStyle == dnvsCaptionOnly) {
        left = m_leftMargin;
        if (m_alignment & Qt::AlignRight)
            left = width() - arrowSpace() - captionWidth - m_leftMargin;
        else if (m_alignment & Qt::AlignHCenter)
            left = (width() - arrowSpace() - captionWidth) / 2;
    }
    int top = (height() - captionHeight) / 2;
    // Unlike the glyph, the caption of a checked button stays in place.
    if (m_down && !m_checked && !m_arrowPressed && isEnabled()) {
        left += m_offset;
        top += m_offset;
    }
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : fromTColor(TColors::clGray, palette()));
    painter.drawText(QRect(left, top, captionWidth + 1, captionHeight),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}
