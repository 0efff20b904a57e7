/*
 * Holds pictures by index and draws them, and stores on an action the index of its picture. The
 * index lives in a dynamic property, so QAction needs no subclass.
 */
#include "kit/widgets/ImageList.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

const char *const ImageIndexProperty = "ImageIndex";

} // namespace

ImageList::ImageList(int width, int height, QObject *parent)
    : QObject(parent)
    , m_width(width)
    , m_height(height)
{
}

int ImageList::add(const QPixmap &pixmap)
{
    // The aspect ratio is kept, so a picture may stay smaller than the list's size: in a 16 by 16
    // list, 32 by 16 becomes 16 by 8. A null picture still takes up an index.
    m_pixmaps.append(pixmap.isNull() || pixmap.size() == QSize(m_width, m_height)
                         ? pixmap
                         : pixmap.scaled(m_width, m_height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    emit changed();
    return count() - 1;
}

QPixmap ImageList::pixmap(int index) const
{
    return index >= 0 && index < count() ? m_pixmaps.at(index) : QPixmap();
}

void ImageList::draw(QPainter &painter, const QPoint &position, int index, bool enabled) const
{
    const QPixmap picture = pixmap(index);
    if (picture.isNull())
        return;
    if (enabled) {
        painter.drawPixmap(position, picture);
        return;
    }
    // The application's style makes the greyed version from its palette, anew on each call.
    QStyleOption option;
    option.palette = QApplication::palette();
    painter.drawPixmap(position, QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option));
}

int actionImageIndex(const QAction *action)
{
    const QVariant index = action->property(ImageIndexProperty);
    // Without this test an unset property would read as 0, a valid index.
    return index.isValid() ? index.toInt() : -1;
}

void setActionImageIndex(QAction *action, int index)
{
    action->setProperty(ImageIndexProperty, index);
    // Linked controls learn of it as of any other change of the action.
    emit action->changed();
}
