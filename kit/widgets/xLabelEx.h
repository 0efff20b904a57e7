#pragma once

#include "kit/style/TColor.h"
#include "kit/widgets/ItemFlow.h"

#include <QRegion>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

// One item of an item label: its text, the screen area it took at the last
// layout, and whether the mouse is over it.
struct TxLabItem
{
    QString Text;
    QRegion Region;
    bool Hot = false;
};

// A label whose text is a sequence of items, one per line of Captions, that
// flow like the words of a paragraph; each item is clickable, takes the hot
// colour under the mouse and can have a hint of its own.
class TxLabelEx : public QWidget
{
    Q_OBJECT
public:
    explicit TxLabelEx(QWidget *parent = nullptr);

    QStringList Captions() const { return m_captions; }
    void setCaptions(const QStringList &captions);
    // The width follows the text: all items side by side on one line.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool HotTrack() const { return m_hotTrack; }
    void setHotTrack(bool hotTrack);
    TColor HotTrackColor() const { return m_hotTrackColor; }
    void setHotTrackColor(TColor color);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    // Kept for the forms; items are always drawn left-aligned.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    TColor Color() const { return m_color; }
    void setColor(TColor color);

    const std::vector<TxLabItem> &items() const { return m_items; }

    // Asked for the hint of the item under the mouse; an empty answer keeps
    // the label's hint as it is.
    std::function<void(int index, QString &text)> OnGetHintText;

    QSize sizeHint() const override;

signals:
    void clicked();
    void itemClicked(int index);

protected:
    // Rebuilds the items from Captions, sizes and lays them out.
    virtual void RebuildItems();
    // Lays the items out and stores each one's region.
    virtual void CalcRegions();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void autoSizeWidth();
    void setHotItemsAt(const QPoint &point);
    void clearHotItems();
    void askHint(int index);
    int firstHotItem() const;

    QStringList m_captions;
    bool m_autoSize = false;
    bool m_hotTrack = true;
    TColor m_hotTrackColor = TColors::clBlue;
    bool m_transparent = true;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    TColor m_color = TColors::clBtnFace;

    std::vector<TxLabItem> m_items;
    std::vector<ItemPiece> m_pieces;
    bool m_mouseInside = false;
    int m_hintedItem = -1;
    bool m_autoSizing = false;
};
