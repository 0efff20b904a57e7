#pragma once

#include "platform/fb/FbMessageColumn.h"

#include <QVariant>

class RowSink;

namespace fb {

bool isNullIn(const MessageColumn &column, const unsigned char *message);
void setNullIn(const MessageColumn &column, unsigned char *message, bool null);

// Hands the value of a column that is neither null nor a blob to `sink`: CHAR text
// without its trailing blanks, OCTETS text as bytes.
void sendValue(const MessageColumn &column, const unsigned char *message, RowSink &sink);
// Writes a value already coerced to the column's field type; blobs are written
// as ids. Throws fb::Error when the value does not fit the column.
void writeValue(const MessageColumn &column, const QVariant &value, unsigned char *message);

ISC_QUAD readBlobId(const MessageColumn &column, const unsigned char *message);
void writeBlobId(const MessageColumn &column, const ISC_QUAD &id, unsigned char *message);

} // namespace fb
