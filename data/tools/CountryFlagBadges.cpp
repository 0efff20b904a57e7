// Draws the country pictures of the country pickers: a badge per country with
// its two-letter code on a colour of its own, plus the grey generic badge
// "__". Writes them as PNG files with a resource list for rcc.

#include "PictureFolder.h"
#include "common/CountryRules.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <iostream>

namespace {

constexpr QSize BadgeSize(32, 20);
const QString GenericName = QStringLiteral("__");

// Neighbouring codes get distant hues, so that lists do not look striped.
QColor badgeColour(const QString &code)
{
    if (code == GenericName)
        return QColor(150, 150, 150);
    const int letters = (code[0].unicode() - 'A') * 26 + (code[1].unicode() - 'A');
    return QColor::fromHsv(letters * 47 % 360, 150 + letters % 5 * 20, 180 + letters % 3 * 20);
}

QImage drawBadge(const QString &code)
{
    QImage badge(BadgeSize, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = badgeColour(code);
    const QRectF frame = QRectF(QPointF(0, 0), BadgeSize).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    painter.drawRoundedRect(frame, 4, 4);
    if (code != GenericName) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(qGray(colour.rgb()) > 150 ? Qt::black : Qt::white);
        painter.drawText(frame, Qt::AlignCenter, code);
    }
    return badge;
}

QStringList badgeCodes()
{
    const TCountryRules rules{QString()};
    QStringList codes{GenericName};
    for (int i = 0; i < rules.GetCount(); ++i)
        codes << rules.getItems(i).Alpha2;
    return codes;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: vt_flagbadges <output folder>" << std::endl;
        return 2;
    }
    QList<NamedPicture> pictures;
    for (const QString &code : badgeCodes())
        pictures.append({code, drawBadge(code)});
    return writePictureFolder("vt_flagbadges", QString::fromLocal8Bit(argv[1]), QStringLiteral("CountryFlags.qrc"), pictures);
}
