#pragma once

#include <QByteArray>
#include <QtEndian>

// The 4-byte length that starts a frame, for writing broken frames by hand.
inline QByteArray lengthPrefix(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}
