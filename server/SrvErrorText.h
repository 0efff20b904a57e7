#pragma once

#include <QString>
#include <exception>

namespace fb {
class Attachment;
class Error;
} // namespace fb

// The message of an exception as the server's error texts quote it.
QString exceptionText(const std::exception &error);

// Who is told of a refusal: the name of a record that holds a refused delete
// goes only to those who may see its list.
struct RefusalAudience
{
    int userId = -1;
    bool isAdmin = false;
};

// What a client is told of a failed database call: a refused unique or
// foreign key, a broken check constraint or an exception raised by a
// procedure as a DbRefusal message (common/DbRefusal.h), with the records
// that refer to a refused delete counted on `attachment` and an exception's
// parameters read against its declared message; the database's own message
// otherwise.
QString clientErrorText(const fb::Error &error, fb::Attachment &attachment, const RefusalAudience &audience);
