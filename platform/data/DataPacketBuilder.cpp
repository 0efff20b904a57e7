/*
 * Receives a result set cell by cell and stores it as rows of variants. begin supplies the
 * columns, beginRow opens a row, and each add call appends one cell to the last row, so cells must
 * arrive in field order and after beginRow. take then hands the whole packet over.
 */
#include "platform/data/DataPacketBuilder.h"

#include "platform/data/Decimal.h"

#include <QDateTime>
#include <limits>
#include <utility>

namespace {

// Day 0 is the day whose Julian number is EpochJulianDay.
QDate dateOfDay(qint64 days)
{
    return QDate::fromJulianDay(days + RowSink::EpochJulianDay);
}

bool fitsInt(qint64 value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

void DataPacketBuilder::begin(const FieldDefs &fields)
{
    m_packet.fields = fields;
}

void DataPacketBuilder::beginRow()
{
    m_packet.rows.emplaceBack().reserve(m_packet.fields.size());
}

void DataPacketBuilder::addNull()
{
    // An empty variant stands for null and still takes its column's place.
    row().emplaceBack();
}

void DataPacketBuilder::addBool(bool value)
{
    row().emplaceBack(value);
}

void DataPacketBuilder::addInteger(qint64 value)
{
    DataRow &cells = row();
    // The number of cells already in the row is the index of the column being filled. 3000000000
    // in an Integer field is beyond int, so it stays a qlonglong.
    if (m_packet.fields.at(cells.size()).type == TFieldType::Integer && fitsInt(value))
        cells.emplaceBack(int(value));
    else
        cells.emplaceBack(qlonglong(value));
}

void DataPacketBuilder::addDouble(double value)
{
    row().emplaceBack(value);
}

void DataPacketBuilder::addDecimal(qint64 mantissa, int scale)
{
    const Decimal decimal(mantissa, scale);
    row().emplaceBack(QMetaType::fromType<Decimal>(), &decimal);
}

void DataPacketBuilder::addText(QByteArrayView utf8)
{
    row().emplaceBack(QString::fromUtf8(utf8));
}

void DataPacketBuilder::addBytes(QByteArrayView bytes)
{
    row().emplaceBack(bytes.toByteArray());
}

void DataPacketBuilder::addDate(qint64 days)
{
    row().emplaceBack(dateOfDay(days));
}

void DataPacketBuilder::addTime(int msecs)
{
    row().emplaceBack(QTime::fromMSecsSinceStartOfDay(msecs));
}

void DataPacketBuilder::addDateTime(qint64 days, int msecs)
{
    row().emplaceBack(QDateTime(dateOfDay(days), QTime::fromMSecsSinceStartOfDay(msecs)));
}

DataPacket DataPacketBuilder::take()
{
    // The fields go with the rows, so begin has to run before the next beginRow.
    return std::exchange(m_packet, DataPacket());
}
