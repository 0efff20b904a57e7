#pragma once

#include "platform/data/DataPacket.h"

#include <QByteArray>

// The XML form of a data packet (DATAPACKET / METADATA / ROWDATA) in which the
// server keeps its system files. A null value is an absent attribute.
QByteArray writeXmlPacket(const DataPacket &packet);
// Throws EDatabaseError with the line of the fault on malformed input.
DataPacket readXmlPacket(const QByteArray &xml);
