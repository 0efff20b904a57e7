#pragma once

#include "platform/fb/FbStatus.h"

#include <QByteArray>

namespace fb {

// The whole content of a blob.
QByteArray readBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, ISC_QUAD id,
                    Status &status);
// A new blob holding `data`; answers its id for a message.
ISC_QUAD writeBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, const QByteArray &data,
                   Status &status);

} // namespace fb
