/*
 * Turns a DataPacket into an XML document and back. On the way out the field definitions become
 * FIELD elements and each row a ROW element whose attributes carry the non-null values, with
 * textOf giving the text. On the way in one pass over the start elements collects fields and rows,
 * and valueOf undoes textOf. Fields have to come before the rows, since a row is sized and matched
 * against the fields read so far. Faults end in malformed, which adds the line number.
 */
#include "platform/data/XmlPacket.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Field types of the XML form and the attributes that go with them.
struct XmlType
{
    QString name;
    QString subtype;
};

XmlType xmlTypeOf(TFieldType type)
{
    switch (type) {
    case TFieldType::Boolean: return {QStringLiteral("boolean"), {}};
    case TFieldType::Integer: return {QStringLiteral("i4"), {}};
    case TFieldType::LargeInt: return {QStringLiteral("i8"), {}};
    case TFieldType::Float: return {QStringLiteral("r8"), {}};
    case TFieldType::Decimal: return {QStringLiteral("fixed"), {}};
    case TFieldType::Memo: return {QStringLiteral("bin.hex"), QStringLiteral("Text")};
    case TFieldType::Blob: return {QStringLiteral("bin.hex"), QStringLiteral("Binary")};
    case TFieldType::Date: return {QStringLiteral("date"), {}};
    case TFieldType::Time: return {QStringLiteral("time"), {}};
    case TFieldType::DateTime: return {QStringLiteral("dateTime"), {}};
    // Both types are written as string, so a field of Unknown type reads back as String.
    case TFieldType::String:
    case TFieldType::Unknown: break;
    }
    return {QStringLiteral("string"), {}};
}

// Accepts more names than xmlTypeOf writes. A ui4 can reach 4294967295, past a signed 32-bit
// integer, so it becomes LargeInt, while ui2 stops at 65535 and fits Integer. A name that matches
// nothing, or is absent, becomes String.
TFieldType fieldTypeOfXml(QStringView name, QStringView subtype)
{
    if (name == u"boolean") return TFieldType::Boolean;
    if (name == u"i1" || name == u"i2" || name == u"i4" || name == u"ui1" || name == u"ui2") return TFieldType::Integer;
    if (name == u"i8" || name == u"ui4") return TFieldType::LargeInt;
    if (name == u"r8") return TFieldType::Float;
    if (name.startsWith(u"fixed")) return TFieldType::Decimal;
    if (name == u"date") return TFieldType::Date;
    if (name == u"time") return TFieldType::Time;
    if (name == u"dateTime" || name == u"SQLdateTime") return TFieldType::DateTime;
    if (name == u"bin.hex")
        return subtype.startsWith(u"Text") || subtype == u"WideText" ? TFieldType::Memo : TFieldType::Blob;
    return TFieldType::String;
}

const QString DateFormat = QStringLiteral("yyyyMMdd");
// The milliseconds follow the seconds with no separator: 08:05:03.007 is written as 08:05:03007.
const QString TimeFormat = QStringLiteral("HH:mm:sszzz");

QString textOf(const QVariant &value, TFieldType type)
{
    switch (type) {
    case TFieldType::Boolean: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // The value's own scale is passed rather than the field's, so a Decimal is written with the
    // digits it holds.
    case TFieldType::Decimal: return coerceValue(value, type, value.value<Decimal>().scale()).value<Decimal>().toString();
    // Seventeen significant digits are enough to read the same double back.
    case TFieldType::Float: return QString::number(value.toDouble(), 'g', 17);
    // Base64 here and in the Memo case has to stay matched with the decoding in valueOf.
    case TFieldType::Blob: return QString::fromLatin1(value.toByteArray().toBase64());
    case TFieldType::Memo: return QString::fromLatin1(value.toString().toUtf8().toBase64());
    case TFieldType::Date: return value.toDate().toString(DateFormat);
    case TFieldType::Time: return value.toTime().toString(TimeFormat);
    case TFieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.date().toString(DateFormat) + u'T' + dt.time().toString(TimeFormat);
    }
    default: return value.toString();
    }
}

QTime timeOf(QStringView text)
{
    // "HH:mm:sszzz" with or without the milliseconds.
    const QTime t = QTime::fromString(text.toString(), TimeFormat);
    // The second try looks at the first eight characters, HH:mm:ss, and gives an invalid QTime if
    // they do not parse either.
    return t.isValid() ? t : QTime::fromString(text.left(8).toString(), QStringLiteral("HH:mm:ss"));
}

QVariant valueOf(QStringView text, const FieldDef &def)
{
    switch (def.type) {
    // TRUE in any case and "1" are true; other texts are false, with no error.
    case TFieldType::Boolean: return text.compare(u"TRUE", Qt::CaseInsensitive) == 0 || text == u"1";
    case TFieldType::Blob: return QByteArray::fromBase64(text.toLatin1());
    case TFieldType::Memo: return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
    case TFieldType::Date: return QDate::fromString(text.left(8).toString(), DateFormat);
    case TFieldType::Time: return timeOf(text);
    case TFieldType::DateTime: {
        const QDate date = QDate::fromString(text.left(8).toString(), DateFormat);
        // Eight date characters and the T put the time at index 9: "20240305T08:05:03000" splits
        // into 20240305 and 08:05:03000. A text holding just the date gets midnight.
        const QTime time = text.size() > 9 ? timeOf(text.mid(9)) : QTime(0, 0);
        return QDateTime(date, time);
    }
    default: return coerceValue(text.toString(), def.type, def.scale);
    }
}

void writeFields(QXmlStreamWriter &xml, const FieldDefs &fields)
{
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef &f : fields) {
        const XmlType t = xmlTypeOf(f.type);
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), f.name);
        xml.writeAttribute(QStringLiteral("fieldtype"), t.name);
        // WIDTH has two meanings, the precision for a Decimal and the size for a String; readField
        // splits them the same way.
        if (f.type == TFieldType::Decimal) {
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.precision));
            xml.writeAttribute(QStringLiteral("DECIMALS"), QString::number(f.scale));
        } else if (f.type == TFieldType::String && f.size > 0) {
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.size));
        }
        if (!t.subtype.isEmpty())
            xml.writeAttribute(QStringLiteral("SUBTYPE"), t.subtype);
        if (f.required)
            xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (f.readOnly)
            xml.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
    }
    xml.writeEndElement();
}

void writeRows(QXmlStreamWriter &xml, const DataPacket &packet)
{
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const DataRow &row : packet.rows) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        // Stops at the shorter of the two, so a row with missing trailing cells is written as if
        // they were null.
        for (qsizetype i = 0; i < packet.fields.size() && i < row.size(); ++i) {
            if (row[i].isValid() && !row[i].isNull())
                xml.writeAttribute(packet.fields[i].name, textOf(row[i], packet.fields[i].type));
        }
    }
    xml.writeEndElement();
}

[[noreturn]] void malformed(const QXmlStreamReader &xml, const QString &what)
{
    // The message goes in last, so a percent sign followed by a digit inside it is not taken for a
    // placeholder.
    throw EDatabaseError(QStringLiteral("Malformed data packet at line %1: %2").arg(xml.lineNumber()).arg(what));
}

FieldDef readField(const QXmlStreamReader &xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    FieldDef f;
    f.name = a.value(QStringLiteral("attrname")).toString();
    if (f.name.isEmpty())
        malformed(xml, QStringLiteral("a field without a name"));
    f.type = fieldTypeOfXml(a.value(QStringLiteral("fieldtype")), a.value(QStringLiteral("SUBTYPE")));
    const int width = a.value(QStringLiteral("WIDTH")).toInt();
    if (f.type == TFieldType::Decimal) {
        f.precision = width;
        f.scale = a.value(QStringLiteral("DECIMALS")).toInt();
    } else {
        f.size = width;
    }
    f.required = a.value(QStringLiteral("required")) == u"true";
    f.readOnly = a.value(QStringLiteral("readonly")) == u"true";
    return f;
}

DataRow readRow(const QXmlStreamReader &xml, const FieldDefs &fields)
{
    // Cells start as invalid variants, so a field without an attribute in the row stays null.
    DataRow row(fields.size());
    for (const QXmlStreamAttribute &attr : xml.attributes()) {
        const qsizetype i = indexOfField(fields, attr.name());
        if (i < 0)
            continue;  // row state and other bookkeeping attributes
        // The conversion knows nothing of its place in the document, so its error is thrown again
        // with the line.
        try {
            row[i] = valueOf(attr.value(), fields[i]);
        } catch (const EDatabaseError &e) {
            malformed(xml, e.message());
        }
    }
    return row;
}

} // namespace

QByteArray writeXmlPacket(const DataPacket &packet)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    // Formatting with indent 0 puts elements on lines of their own without leading blanks, so a
    // reported line number leads to one element.
    xml.setAutoFormattingIndent(0);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    writeFields(xml, packet.fields);
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();
    writeRows(xml, packet);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

DataPacket readXmlPacket(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    DataPacket packet;
    bool seenRoot = false;
    // Nesting is not checked: after DATAPACKET a FIELD or ROW counts at any depth, and other
    // elements such as METADATA or PARAMS are passed over.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"DATAPACKET")
            seenRoot = true;
        else if (!seenRoot)
            malformed(xml, QStringLiteral("no DATAPACKET element"));
        else if (name == u"FIELD")
            packet.fields.append(readField(xml));
        else if (name == u"ROW")
            packet.rows.append(readRow(xml, packet.fields));
    }
    // A parser error also ends the loop, so it is checked before the packet is returned, and ahead
    // of the root check so that the parser's own message is reported.
    if (xml.hasError())
        malformed(xml, xml.errorString());
    if (!seenRoot)
        malformed(xml, QStringLiteral("no DATAPACKET element"));
    return packet;
}
