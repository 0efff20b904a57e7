#pragma once

#include "platform/rpc/RpcError.h"

#include <QString>

struct DbRefusal;

// The words a user reads for a change the database refused (DbRefusal): what
// repeats for a duplicate, which kind of record holds a record that cannot be
// deleted, in the user's language and without a table's or a column's name.
QString DbRefusalText(const DbRefusal &refusal);

// An error answer whose refusal the server described: its message is the
// user's words already, which need no error tools beside them.
class RefusalError : public rpc::RemoteError
{
public:
    using rpc::RemoteError::RemoteError;
};

// Raises `error` again, as a RefusalError in the user's words when the server
// described a refusal.
[[noreturn]] void RaiseInWords(const rpc::RemoteError &error);
