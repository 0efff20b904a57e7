#pragma once

#include "platform/data/FieldDef.h"
#include "platform/fb/FbStatus.h"

#include <QList>
#include <QString>

namespace fb {

// How a value is stored in a message buffer.
enum class ValueKind { Null, Text, Varying, Short, Long, Int64, Float, Double, Date, Time, Timestamp, Boolean, Blob };

// One field of an input or output message: where its value sits and the type it
// has for us.
struct MessageColumn
{
    QString name;
    ValueKind kind = ValueKind::Null;
    TFieldType type = TFieldType::Unknown;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;  // bytes
    int characters = 0;   // of a text
    int precision = 0;    // digits of an exact number
    int scale = 0;        // digits after the point of an exact number
    bool nullable = true;
};

// The fields of a message, named by their aliases. Throws fb::Error for a type
// that has no counterpart here (arrays).
QList<MessageColumn> messageColumns(Firebird::IMessageMetadata *metadata, Status &status);

FieldDef fieldDefOf(const MessageColumn &column);

} // namespace fb
