#pragma once

#include <QString>

// The rules the reference books share that need no window or server.

// What a dialog shows of the record it loaded.
enum class RecordState { New, Existing, Copy };

// How a book's dialog treats its default check box.
struct DefaultBoxRules
{
    // A copy starts with the source's flag (else unchecked).
    bool copyTakesDefault = true;
    // The box of a new record or copy can be used; off: it is never, and a new
    // record becomes the default only as the first one.
    bool newRecordMayClaim = true;
};

struct DefaultBox
{
    bool checked = false;
    bool enabled = true;

    bool operator==(const DefaultBox &) const = default;
};

// The default check box after a record is loaded. A book without a default
// record yet (`bookHasDefault` false) makes the record its default; the
// default record cannot give up its flag in its own dialog, another record
// takes it over.
DefaultBox defaultBoxAfterLoad(const DefaultBoxRules &rules, RecordState state, bool bookHasDefault,
                               bool recordIsDefault);

// The session's allowed-warehouse list ("*" all, "-1" none, else ids joined by
// ",") once the user has been granted warehouse `wid`.
QString allowedWarehousesWith(const QString &allowed, int wid);
