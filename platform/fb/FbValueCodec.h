#pragma once

#include "platform/fb/FbMessageColumn.h"

#include <QVariant>

namespace fb {

bool isNullIn(const MessageColumn &column, const unsigned char *message);
void setNullIn(const MessageColumn &column, unsigned char *message, bool null);

// The value of a column that is neither null nor a blob, as the variant type of
// its field type.
QVariant readValue(const MessageColumn &column, const unsigned char *message);
// Writes a value already coerced to the column's field type; blobs are written
// as ids. Throws fb::Error when the value does not fit the column.
void writeValue(const MessageColumn &column, const QVariant &value, unsigned char *message);

ISC_QUAD readBlobId(const MessageColumn &column, const unsigned char *message);
void writeBlobId(const MessageColumn &column, const ISC_QUAD &id, unsigned char *message);

} // namespace fb
