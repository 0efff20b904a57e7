/*
 * Checks the writing and reading of data packets as XML. One packet with a column for each of
 * eleven types goes through writeXmlPacket and readXmlPacket and must come back equal, nulls
 * included. A literal packet then covers details found in stored files, and broken input must end
 * in EDatabaseError.
 */
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/XmlPacket.h"

#include <gtest/gtest.h>

namespace {

DataPacket everyType()
{
    DataPacket packet;
    packet.fields = {{QStringLiteral("id"), TFieldType::Integer},
                     {QStringLiteral("big"), TFieldType::LargeInt},
                     {QStringLiteral("flag"), TFieldType::Boolean},
                     {QStringLiteral("rate"), TFieldType::Float},
                     {QStringLiteral("amount"), TFieldType::Decimal, 0, 15, 4},
                     {QStringLiteral("name"), TFieldType::String, 128},
                     {QStringLiteral("memo"), TFieldType::Memo},
                     {QStringLiteral("data"), TFieldType::Blob},
                     {QStringLiteral("day"), TFieldType::Date},
                     {QStringLiteral("at"), TFieldType::Time},
                     {QStringLiteral("stamp"), TFieldType::DateTime}};
    // The values are picked to break a careless writer: 9000000000 exceeds 32 bits, and the
    // decimal 12.5 carries four places. The text holds quotes, markup characters and a line break,
    // which an XML parser turns into a space unless it is escaped in the attribute. The bytes
    // start with a zero, so their length is given explicitly.
    packet.rows.append({1, qlonglong(9000000000), true, 0.1, QVariant::fromValue(Decimal(125000, 4)),
                        QStringLiteral("Ключ \"quoted\" & <tagged>\nsecond line"), QStringLiteral("многострочный\ntext"),
                        QByteArray("\x00\x01\xff", 3), QDate(2010, 7, 2), QTime(11, 1, 0, 250),
                        QDateTime(QDate(1899, 12, 30), QTime(0, 0))});
    // A row of default cells, which are invalid variants and stand for nulls.
    packet.rows.append(DataRow(packet.fields.size()));
    return packet;
}

TEST(XmlPacket, EveryTypeAndNullsSurviveARoundTrip)
{
    const DataPacket packet = everyType();
    const DataPacket back = readXmlPacket(writeXmlPacket(packet));
    // The counts must agree before the loops index both packets.
    ASSERT_EQ(back.fields.size(), packet.fields.size());
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        EXPECT_EQ(back.fields[i].name, packet.fields[i].name);
        EXPECT_EQ(back.fields[i].type, packet.fields[i].type) << i;
    }
    EXPECT_EQ(back.fields[5].size, 128);
    EXPECT_EQ(back.fields[4].scale, 4);
    ASSERT_EQ(back.rows.size(), 2);
    for (qsizetype i = 0; i < packet.fields.size(); ++i)
        EXPECT_EQ(back.rows[0][i], packet.rows[0][i]) << packet.fields[i].name.toStdString();
    for (const QVariant &cell : back.rows[1])
        EXPECT_FALSE(cell.isValid()) << "a null is an absent attribute";
}

TEST(XmlPacket, ReadsTheLayoutOfStoredSystemFiles)
{
    // The XML declaration has to be the very first text, so the literal starts right after its
    // opening parenthesis. RowState and PARAMS match no field and must not disturb the reading.
    // The time 11:01:00000 runs seconds and milliseconds together without a separator.
    const QByteArray stored = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="dbid" fieldtype="i4"/><FIELD attrname="desc" fieldtype="string" WIDTH="128"/>
<FIELD attrname="fbackuptime" fieldtype="dateTime"/></FIELDS><PARAMS CHANGE_LOG="1 0 4"/></METADATA>
<ROWDATA><ROW RowState="4" dbid="1" desc="Main" fbackuptime="20100702T11:01:00000"/><ROW dbid="2"/></ROWDATA></DATAPACKET>)";
    const DataPacket packet = readXmlPacket(stored);
    ASSERT_EQ(packet.rows.size(), 2);
    EXPECT_EQ(packet.rows[0][0], 1);
    EXPECT_EQ(packet.rows[0][1].toString(), "Main");
    EXPECT_EQ(packet.rows[0][2].toDateTime(), QDateTime(QDate(2010, 7, 2), QTime(11, 1)));
    EXPECT_FALSE(packet.rows[1][1].isValid());
}

TEST(XmlPacket, MalformedInputIsRefusedWithItsLine)
{
    EXPECT_THROW(readXmlPacket("<DATAPACKET><METADATA>"), EDatabaseError);
    // Well-formed XML, but with the wrong root element.
    EXPECT_THROW(readXmlPacket("<OTHER/>"), EDatabaseError);
    try {
        readXmlPacket("<DATAPACKET>\n<METADATA><FIELDS><FIELD attrname=\"n\" fieldtype=\"i4\"/></FIELDS></METADATA>\n"
                      "<ROWDATA><ROW n=\"abc\"/></ROWDATA></DATAPACKET>");
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 3"))) << e.message().toStdString();
    }
}

} // namespace
