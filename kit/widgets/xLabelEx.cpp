/*
 * Flows a list of captions over the label's width and tracks which one the mouse is on. Captions
 * become items, the layout turns them into placed pieces, and each item's region is gathered from
 * its pieces; painting reads the pieces, while mouse handling tests the regions and sets the hot
 * flags. Pieces refer to items by index, so the item list has to be filled before a layout runs.
 * Item clicks and hints go by the hot flags.
 */
#include "kit/widgets/xLabelEx.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

TxLabelEx::TxLabelEx(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held and no item would turn hot
    // under a free mouse.
    setMouseTracking(true);
    resize(100, 13);
}

void TxLabelEx::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    RebuildItems();
}

void TxLabelEx::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    autoSizeWidth();
}

void TxLabelEx::setHotTrack(bool hotTrack)
{
    m_hotTrack = hotTrack;
    update();
}

void TxLabelEx::setHotTrackColor(TColor color)
{
    m_hotTrackColor = color;
    update();
}

void TxLabelEx::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TxLabelEx::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TxLabelEx::setColor(TColor color)
{
    m_color = color;
    update();
}

QSize TxLabelEx::sizeHint() const
{
    // QRect::bottom() is the last row inside, hence the one added: a last piece at top 13 with
    // height 13 has bottom 25 and gives a height of 26.
    const int bottom = m_pieces.empty() ? fontMetrics().height() : m_pieces.back().rect.bottom() + 1;
    return {width(), bottom};
}

void TxLabelEx::RebuildItems()
{
    m_items.clear();
    for (const QString &caption : std::as_const(m_captions))
        m_items.push_back({caption, {}, false});
    m_hintedItem = -1;
    if (m_autoSize)
        autoSizeWidth();
    CalcRegions();
    update();
}

void TxLabelEx::CalcRegions()
{
    const QFontMetrics metrics = fontMetrics();
    m_pieces = flowItems(m_captions, width(), metrics.height(), [&metrics](const QString &text) {
        return metrics.horizontalAdvance(text);
    });
    // A resize lays out again without rebuilding the items, so the old regions must be emptied or
    // stale areas would stay clickable.
    for (TxLabItem &item : m_items)
        item.Region = QRegion();
    for (const ItemPiece &piece : m_pieces)
        m_items[std::size_t(piece.item)].Region += piece.rect;
    updateGeometry();
}

void TxLabelEx::autoSizeWidth()
{
    // The resize below can come back here through resizeEvent; the flag ends that nested call.
    if (m_autoSizing)
        return;
    m_autoSizing = true;
    resize(fontMetrics().horizontalAdvance(m_captions.join(QString())), height());
    m_autoSizing = false;
}

void TxLabelEx::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_autoSize)
        autoSizeWidth();
    if (parentWidget())
        CalcRegions();
}

void TxLabelEx::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        RebuildItems();
    QWidget::changeEvent(event);
}

void TxLabelEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), fromTColor(m_color, palette()));
    painter.setFont(font());
    const QColor hotColor = fromTColor(m_hotTrackColor, palette());
    const QColor textColor = palette().color(QPalette::WindowText);
    for (const ItemPiece &piece : m_pieces) {
        const bool hot = m_mouseInside && m_hotTrack && m_items[std::size_t(piece.item)].Hot;
        painter.setPen(hot ? hotColor : textColor);
        painter.drawText(piece.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextSingleLine,
                         piece.text);
    }
}

void TxLabelEx::clearHotItems()
{
    for (TxLabItem &item : m_items)
        item.Hot = false;
    update();
}

void TxLabelEx::enterEvent(QEnterEvent *)
{
    m_mouseInside = true;
    clearHotItems();
    if (m_hotTrack)
        setCursor(Qt::PointingHandCursor);
}

void TxLabelEx::leaveEvent(QEvent *)
{
    m_mouseInside = false;
    clearHotItems();
    m_hintedItem = -1;
    unsetCursor();
}

void TxLabelEx::setHotItemsAt(const QPoint &point)
{
    bool changed = false;
    for (TxLabItem &item : m_items) {
        const bool hot = item.Region.contains(point);
        changed = changed || hot != item.Hot;
        item.Hot = hot;
    }
    if (changed)
        update();
    // The index is remembered so that moving within one item asks for its hint once. A gap between
    // items does not forget it; leaving the label or rebuilding the items does.
    const int hotItem = firstHotItem();
    if (hotItem >= 0 && hotItem != m_hintedItem)
        askHint(hotItem);
}

void TxLabelEx::askHint(int index)
{
    if (!OnGetHintText)
        return;
    QToolTip::hideText();
    QString text;
    OnGetHintText(index, text);
    if (!text.isEmpty())
        setToolTip(text);
    m_hintedItem = index;
}

int TxLabelEx::firstHotItem() const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Hot)
            return int(i);
    }
    return -1;
}

void TxLabelEx::mouseMoveEvent(QMouseEvent *event)
{
    m_mouseInside = true;
    setHotItemsAt(event->position().toPoint());
}

void TxLabelEx::mousePressEvent(QMouseEvent *event)
{
    setHotItemsAt(event->position().toPoint());
}

void TxLabelEx::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    emit clicked();
    // The hot item is looked up after clicked() is emitted, so a directly connected slot that sets
    // new captions leaves no hot item and itemClicked is not sent.
    const int hotItem = firstHotItem();
    if (hotItem >= 0)
        emit itemClicked(hotItem);
}
