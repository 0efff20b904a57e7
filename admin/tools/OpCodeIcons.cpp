/*
 * Paints one small coloured disc for each known operation code and hands out the finished icon by
 * lookup.
 */
#include "admin/tools/OpCodeIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon disc(const QColor &colour)
{
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2.5, 2.5, 9, 9));
    return QIcon(picture);
}

} // namespace

QIcon OpCodeIcon(const QString &opcode)
{
    // Built once, on the first call; QPixmap needs the running GUI application by then.
    static const QHash<QString, QIcon> icons{
        {QStringLiteral("I"), disc(QColor(0x3c, 0xa0, 0x3c))}, {QStringLiteral("U"), disc(QColor(0x3c, 0x6e, 0xc8))},
        {QStringLiteral("D"), disc(QColor(0xc8, 0x3c, 0x3c))}, {QStringLiteral("S"), disc(QColor(0x90, 0x90, 0x90))},
        {QStringLiteral("C"), disc(QColor(0xe0, 0xa0, 0x20))}};
    // A padded code still matches; an unknown one gives a null icon.
    return icons.value(opcode.trimmed());
}
