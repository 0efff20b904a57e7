/*
 * Turns the engine's description of a message into columns the rest of the layer can use. For each
 * field, messageColumn copies name, position and byte length, then describeType maps the SQL type
 * to a storage kind and a field type through one of three helpers. The kind says how the bytes lie
 * in the buffer, the type what the value means to the caller. fieldDefOf later reduces a column to
 * the definition shown with a result.
 */
#include "platform/fb/FbMessageColumn.h"

namespace fb {

namespace {

// Character set ids as the engine numbers them.
constexpr unsigned charSetOctets = 1;
constexpr unsigned charSetUnicodeFss = 3;
constexpr unsigned charSetUtf8 = 4;

// The metadata reports the collation in the high byte.
constexpr unsigned charSetMask = 0xFF;

// The most bytes one character can take. Sets not named here count as one byte, so their character
// count equals their byte length.
int bytesPerCharacter(unsigned charSet)
{
    switch (charSet) {
    case charSetUtf8:
        return 4;
    case charSetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

void describeText(MessageColumn &column, ValueKind kind, unsigned charSet)
{
    column.kind = kind;
    // Text in the octets set is raw bytes, so it must not be decoded as a string.
    column.type = charSet == charSetOctets ? TFieldType::Blob : TFieldType::String;
    // The engine gives the length in bytes: 80 bytes of UTF-8 are 80 / 4 = 20 characters.
    column.characters = int(column.length) / bytesPerCharacter(charSet);
}

// Integers with a negative scale are exact decimals of the integer's digits.
void describeInteger(MessageColumn &column, ValueKind kind, TFieldType integerType, int digits, int scale)
{
    column.kind = kind;
    if (scale == 0) {
        column.type = integerType;
        return;
    }
    column.type = TFieldType::Decimal;
    column.precision = digits;
    // The sign is turned, as our scale counts digits after the point: 12345 stored with scale -2
    // is 123.45, scale 2.
    column.scale = -scale;
}

void describe(MessageColumn &column, ValueKind kind, TFieldType type)
{
    column.kind = kind;
    column.type = type;
}

void describeType(MessageColumn &column, Firebird::IMessageMetadata *metadata, Status &status, unsigned index)
{
    // The lowest bit only marks the field as nullable, which isNullable answers as well. Without
    // the mask a nullable SQL_LONG, 497 instead of 496, would match no case.
    const unsigned sqlType = metadata->getType(&status, index) & ~1u;
    switch (sqlType) {
    case SQL_TEXT:
        return describeText(column, ValueKind::Text, metadata->getCharSet(&status, index) & charSetMask);
    case SQL_VARYING:
        return describeText(column, ValueKind::Varying, metadata->getCharSet(&status, index) & charSetMask);
    case SQL_SHORT:
        // The digits are those that any value of the width can hold in full: 4 for 16 bits, whose
        // limit is 32767, 9 for 32 bits and 18 for 64.
        return describeInteger(column, ValueKind::Short, TFieldType::Integer, 4, metadata->getScale(&status, index));
    case SQL_LONG:
        return describeInteger(column, ValueKind::Long, TFieldType::Integer, 9, metadata->getScale(&status, index));
    case SQL_INT64:
        return describeInteger(column, ValueKind::Int64, TFieldType::LargeInt, 18, metadata->getScale(&status, index));
    case SQL_FLOAT:
        return describe(column, ValueKind::Float, TFieldType::Float);
    case SQL_DOUBLE:
        return describe(column, ValueKind::Double, TFieldType::Float);
    case SQL_TYPE_DATE:
        return describe(column, ValueKind::Date, TFieldType::Date);
    case SQL_TYPE_TIME:
        return describe(column, ValueKind::Time, TFieldType::Time);
    case SQL_TIMESTAMP:
        return describe(column, ValueKind::Timestamp, TFieldType::DateTime);
    case SQL_BOOLEAN:
        return describe(column, ValueKind::Boolean, TFieldType::Boolean);
    case SQL_BLOB:
        return describe(column, ValueKind::Blob,
                        metadata->getSubType(&status, index) == isc_blob_text ? TFieldType::Memo : TFieldType::Blob);
    // A parameter that is only tested for null has no type of its own; it stays Unknown so that
    // another use of the name can supply one.
    case SQL_NULL:
        return describe(column, ValueKind::Null, TFieldType::Unknown);
    default:
        throw Error(QStringLiteral("Column '%1' has an unsupported type (%2)").arg(column.name).arg(sqlType));
    }
}

MessageColumn messageColumn(Firebird::IMessageMetadata *metadata, Status &status, unsigned index)
{
    MessageColumn column;
    column.name = QString::fromUtf8(metadata->getAlias(&status, index));
    column.offset = metadata->getOffset(&status, index);
    column.nullOffset = metadata->getNullOffset(&status, index);
    column.length = metadata->getLength(&status, index);
    column.nullable = metadata->isNullable(&status, index);
    // Comes last, because it reads the length for texts and the name for its error.
    describeType(column, metadata, status, index);
    return column;
}

} // namespace

QList<MessageColumn> messageColumns(Firebird::IMessageMetadata *metadata, Status &status)
{
    const unsigned count = metadata->getCount(&status);
    QList<MessageColumn> columns;
    columns.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        columns.append(messageColumn(metadata, status, i));
    return columns;
}

FieldDef fieldDefOf(const MessageColumn &column)
{
    FieldDef field;
    field.name = column.name;
    field.type = column.type;
    // Only texts have a size: characters for strings, bytes for octets. Other kinds keep the
    // default.
    if (column.kind == ValueKind::Text || column.kind == ValueKind::Varying)
        field.size = column.type == TFieldType::String ? column.characters : int(column.length);
    field.precision = column.precision;
    field.scale = column.scale;
    field.required = !column.nullable;
    return field;
}

} // namespace fb
