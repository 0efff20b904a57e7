#pragma once

#include <QByteArray>
#include <QMetaType>

namespace rpc {

// A data packet already in its wire form, written onto the wire as it is; the
// peer reads an ordinary DataPacket.
struct EncodedDataPacket
{
    QByteArray cbor;
    qsizetype rowCount = 0;
};

} // namespace rpc

Q_DECLARE_METATYPE(rpc::EncodedDataPacket)
