#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>

namespace rpc {

// A data packet already in its wire form, written onto the wire as it is; the
// peer reads an ordinary DataPacket. The form comes in pieces, in order: the
// packet's head, then runs of whole rows, so that a long packet is never
// copied into one growing buffer, nor into the answer that carries it.
struct EncodedDataPacket
{
    QList<QByteArray> pieces;
    qsizetype rowCount = 0;
};

} // namespace rpc

Q_DECLARE_METATYPE(rpc::EncodedDataPacket)
