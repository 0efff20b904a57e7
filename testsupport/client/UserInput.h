#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QTest>

// Types `text` into `edit` as a user does, replacing what it held.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A small picture of one colour, as a user's picture file holds it.
inline QByteArray jpegOf(QColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}
