#include "kit/widgets/FormTools.h"

#include <QAbstractButton>
#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int GlyphSize = 16;

} // namespace

QIcon PaintedGlyph(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return QIcon(pixmap);
}

QIcon LockGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
        p.setPen(QPen(QColor(140, 100, 0), 1));
        p.setBrush(QColor(230, 180, 40));
        p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 60, 0));
        p.drawEllipse(QRectF(7, 9.5, 2, 2));
        p.drawRect(QRectF(7.5, 11, 1, 2.5));
    });
}

QIcon SendErrMessageGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QPen(QColor(70, 90, 130), 1));
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        QPainterPath flap;
        flap.moveTo(1.5, 4.5);
        flap.lineTo(8, 10);
        flap.lineTo(14.5, 4.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(flap);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 30));
        p.drawEllipse(QRectF(9, 0.5, 7, 7));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(12.5, 2), QPointF(12.5, 4.5));
        p.drawPoint(QPointF(12.5, 6));
    });
}

QIcon HelpGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QPen(QColor(20, 70, 150), 1));
        p.setBrush(QColor(50, 120, 210));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, GlyphSize, GlyphSize), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QToolButton *NewToolButton(QWidget *parent, const QString &objectName, const QIcon &glyph, int size)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(glyph);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(size, size);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QToolButton *NewActionToolButton(QWidget *parent, const QString &objectName, QAction &action)
{
    QToolButton *button = NewToolButton(parent, objectName, action.icon(), ToolButtonSize);
    button->setDefaultAction(&action);
    return button;
}

void LinkButtonToAction(QAbstractButton &button, QAction &action)
{
    const auto follow = [&button, &action] {
        button.setText(action.text());
        button.setToolTip(action.toolTip());
        button.setEnabled(action.isEnabled());
    };
    follow();
    QObject::connect(&action, &QAction::changed, &button, follow);
    QObject::connect(&button, &QAbstractButton::clicked, &action, [&action] { action.trigger(); });
}

QAction *NewFormAction(QWidget *form, const QString &objectName, const QString &caption, const QIcon &glyph)
{
    auto *action = new QAction(glyph, caption, form);
    action->setObjectName(objectName);
    form->addAction(action);
    return action;
}

QPushButton *NewActionButton(QWidget *parent, const QString &objectName, QAction &action, const QSize &minimumSize)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setMinimumSize(minimumSize);
    LinkButtonToAction(*button, action);
    return button;
}
