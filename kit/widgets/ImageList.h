#pragma once

#include <QObject>
#include <QPixmap>
#include <QVector>

class QAction;
class QPainter;

// Pictures of one size that the controls draw by index (glyphs of buttons,
// bevels, trees). A control that shows a list repaints when it changes.
class ImageList : public QObject
{
    Q_OBJECT
public:
    ImageList(int width, int height, QObject *parent = nullptr);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int count() const { return int(m_pixmaps.size()); }

    // Appends a picture, scaled to the list's size, or a null one that draws
    // nothing; answers its index.
    int add(const QPixmap &pixmap);
    // A null pixmap for an index out of range.
    QPixmap pixmap(int index) const;
    // Draws picture `index` with its top-left corner at `position`, greyed when
    // not enabled; nothing for an index out of range.
    void draw(QPainter &painter, const QPoint &position, int index, bool enabled) const;

signals:
    void changed();

private:
    int m_width;
    int m_height;
    QVector<QPixmap> m_pixmaps;
};

// The picture an action shows in the controls linked to it, an index into
// their image lists; -1 when it has none.
int actionImageIndex(const QAction *action);
void setActionImageIndex(QAction *action, int index);
