// The image panel: a picture stretched under its caption, and the same panel
// without a picture.

#include "kit/forms/dnImagePanel.h"
#include "kit/gallery/GalleryPage.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Paints the picture in code, so the page needs no image file. The sky covers the whole pixmap
// first, because a new pixmap has undefined contents.
QPixmap samplePicture()
{
    QPixmap picture(320, 200);
    QPainter painter(&picture);
    // Runs from top to bottom over 200 pixels, the height of the pixmap; change the two together.
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(220, 235, 250));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 150, 80));
    // The ellipses reach past the picture's edges, so only their tops show, as hills. This one
    // starts at 140 and is cut off at 200. The darker one is drawn later and covers it where they
    // meet.
    painter.drawEllipse(QRect(-60, 140, 260, 140));
    painter.setBrush(QColor(60, 120, 60));
    painter.drawEllipse(QRect(120, 150, 280, 120));
    return picture;
}

QWidget *imagePanelPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgImagePanel"));
    auto *layout = new QHBoxLayout(page);
    auto *pictured = new TdnImagePanel(page);
    pictured->setObjectName(QStringLiteral("panImage"));
    pictured->SetPicture(samplePicture());
    pictured->Caption = QStringLiteral("Reference books");
    // The picture is 320 by 200, so filling a panel of these proportions stretches it slightly.
    pictured->setFixedSize(360, 240);
    auto *plain = new TdnImagePanel(page);
    plain->setObjectName(QStringLiteral("panPlain"));
    plain->BevelOuter = TdnImagePanel::bvLowered;
    plain->BevelInner = TdnImagePanel::bvRaised;
    plain->BorderWidth = 3;
    plain->Alignment = Qt::AlignLeft;
    // The leading spaces keep the left-aligned text off the bevel.
    plain->Caption = QStringLiteral("  No picture: a plain panel");
    plain->setFixedSize(360, 240);
    layout->addWidget(pictured, 0, Qt::AlignTop);
    layout->addWidget(plain, 0, Qt::AlignTop);
    layout->addStretch();
    return page;
}

// Registers the page; the picture is painted only once the page is built.
const bool imagePanelPageRegistered = registerGalleryPage(QStringLiteral("Image panel"), imagePanelPage);

} // namespace
