#pragma once

#include <QString>

namespace fb {
class Transaction;
}

// Makes the procedures, functions, triggers and views of a database again from
// `codeScript`, in `transaction`, which stays the caller's to commit. Every one
// the database has is dropped first (the triggers, then each view, procedure
// and function once nothing left depends on it), so that neither a changed
// parameter list nor an object the script no longer makes stands in the way.
// Throws fb::Error, or std::runtime_error naming the objects that something
// other than this code depends on.
void replaceDatabaseCode(fb::Transaction &transaction, const QString &codeScript);
