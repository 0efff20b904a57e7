// Draws the pictures of the branding bundle: "splash" for the server's about
// box (black, the lower part left free for the version, rights and address
// lines) and "about" for the client's. Both show the product's mark, a stack of
// crates, with the title and subtitle read from the bundle's text files.
// Writes them as PNG files with a resource list for rcc.

#include "PictureFolder.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <iostream>

namespace {

struct Picture
{
    QString name;
    QSize size;
    QColor top;
    QColor bottom;
    // The part of the picture the mark and the texts use; the rest stays free.
    qreal usedHeight;
};

const QColor Amber(236, 164, 38);
const QColor Teal(38, 166, 154);

QString readText(const QDir &folder, const QString &fileName)
{
    QFile file(folder.filePath(fileName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

void drawCrate(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.setPen(QPen(colour.darker(170), 2));
    painter.setBrush(colour);
    painter.drawRoundedRect(box, 3, 3);
    painter.drawLine(box.topLeft() + QPointF(4, 4), box.bottomRight() - QPointF(4, 4));
    painter.drawLine(box.topRight() + QPointF(-4, 4), box.bottomLeft() + QPointF(4, -4));
}

// Three crates, two below and one on top, standing on `base`.
void drawMark(QPainter &painter, const QPointF &base, qreal crate)
{
    const qreal gap = crate / 8;
    drawCrate(painter, QRectF(base.x() - crate - gap / 2, base.y() - crate, crate, crate), Amber);
    drawCrate(painter, QRectF(base.x() + gap / 2, base.y() - crate, crate, crate), Teal);
    drawCrate(painter, QRectF(base.x() - crate / 2, base.y() - 2 * crate - gap, crate, crate), Amber.lighter(115));
}

void drawText(QPainter &painter, const QRectF &area, const QString &text, int pixelSize, bool bold, const QColor &colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

QImage draw(const Picture &picture, const QString &title, const QString &subtitle)
{
    QImage image(picture.size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, picture.size.height());
    background.setColorAt(0, picture.top);
    background.setColorAt(1, picture.bottom);
    painter.fillRect(image.rect(), background);

    const qreal width = picture.size.width();
    const qreal used = picture.usedHeight;
    const qreal crate = used / 5;
    drawMark(painter, QPointF(width / 2, used * 0.5), crate);
    drawText(painter, QRectF(0, used * 0.55, width, used * 0.25), title, int(used / 6), true, Qt::white);
    drawText(painter, QRectF(width * 0.05, used * 0.8, width * 0.9, used * 0.2), subtitle, int(used / 16), false,
             QColor(200, 200, 200));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: vt_brandingpictures <output folder> <folder of the bundle's texts>" << std::endl;
        return 2;
    }
    const QDir texts(QString::fromLocal8Bit(argv[2]));
    const QString title = readText(texts, QStringLiteral("text1.txt"));
    const QString subtitle = readText(texts, QStringLiteral("text2.txt"));
    const QList<Picture> pictures{
        {QStringLiteral("splash"), QSize(420, 280), Qt::black, Qt::black, 190},
        {QStringLiteral("about"), QSize(480, 300), QColor(22, 44, 74), QColor(8, 16, 30), 210},
    };
    QList<NamedPicture> drawn;
    for (const Picture &picture : pictures)
        drawn.append({picture.name, draw(picture, title, subtitle)});
    return writePictureFolder("vt_brandingpictures", QString::fromLocal8Bit(argv[1]),
                              QStringLiteral("BrandingPictures.qrc"), drawn);
}
