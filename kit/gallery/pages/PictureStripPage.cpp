// The picture strip of the goods card with a few sample pictures.

#include "kit/gallery/GalleryPage.h"
#include "kit/widgets/kxImgList.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Paints a vertical gradient with a disc on it and returns the picture encoded in the given
// format, as the bytes of an image file. The disc scales with the size: for 320 by 200 its centre
// is at (106, 66) and its radius is 33.
QByteArray samplePicture(const QColor &top, const QColor &bottom, const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    // A new QImage has undefined pixels, so the gradient has to cover the whole rectangle before
    // anything else is drawn.
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(250, 220, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() / 3, size.height() / 3), size.height() / 6, size.height() / 6);
    // Ends painting explicitly, so that the image is complete and no longer in use by the painter
    // when it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QWidget *pictureStripPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgPictureStrip"));
    auto *strip = new TkxImgList(page);
    strip->setObjectName(QStringLiteral("kxImgList1"));
    strip->AddImageFromStream(samplePicture(QColor(90, 150, 220), QColor(200, 230, 250), {320, 200}, "JPEG"), 11);
    strip->AddImageFromStream(samplePicture(QColor(40, 120, 60), QColor(180, 220, 140), {200, 300}, "PNG"), 12);
    strip->AddImageFromStream(samplePicture(QColor(120, 60, 140), QColor(240, 200, 220), {300, 300}, "BMP"), 13);
    strip->AddImageFromStream(samplePicture(QColor(200, 90, 40), QColor(250, 230, 180), {400, 250}, "JPEG"), 14);
    // These calls name the pictures by their place in the order of adding, from 0 to 3, and not by
    // the 11 to 14 given above. Reordering the additions would move the marks to other pictures.
    strip->SetDefaultImage(0);
    strip->SetPostToWeb(0, true);
    strip->SetPostToWeb(2, true);
    strip->SetDeleted(3, true);
    // Gets no pictures, to show the strip in its empty state. Its height is capped and the stretch
    // goes to the filled strip, which therefore gets the extra room.
    auto *empty = new TkxImgList(page);
    empty->setObjectName(QStringLiteral("kxImgListEmpty"));
    empty->setMaximumHeight(140);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(strip, 1);
    layout->addWidget(empty);
    return page;
}

const bool pictureStripPageRegistered = registerGalleryPage(QStringLiteral("Picture strip"), pictureStripPage);

} // namespace
