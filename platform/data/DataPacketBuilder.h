#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/RowSink.h"

// Builds a DataPacket from the cells it receives, as the variant types of the
// fields: integers of Integer fields as int (when they fit), others as qlonglong.
class DataPacketBuilder final : public RowSink
{
public:
    void begin(const FieldDefs &fields) override;
    void beginRow() override;
    void addNull() override;
    void addBool(bool value) override;
    void addInteger(qint64 value) override;
    void addDouble(double value) override;
    void addDecimal(qint64 mantissa, int scale) override;
    void addText(QByteArrayView utf8) override;
    void addBytes(QByteArrayView bytes) override;
    void addDate(qint64 days) override;
    void addTime(int msecs) override;
    void addDateTime(qint64 days, int msecs) override;
    void endRow() override {}
    void end(qsizetype) override {}

    // The packet built so far; the builder is empty afterwards.
    DataPacket take();

private:
    DataRow &row() { return m_packet.rows.last(); }

    DataPacket m_packet;
};
