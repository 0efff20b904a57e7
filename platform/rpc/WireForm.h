#pragma once

#include <QtGlobal>

// CBOR tags and constants of the value forms; shared by the writing and the reading side.
namespace rpc::wire {

enum Tag : quint64 {
    DecimalFractionTag = 4,
    DateTag = 100,
    TimeTag = 61001,
    DateTimeTag = 61002,
    DataPacketTag = 61020,
    ParamsTag = 61021,
};

enum FieldFlag : int {
    RequiredFlag = 1,
    ReadOnlyFlag = 2,
};

// Dates count days and date-times milliseconds from 1970-01-01, over the years 1 to 9999.
constexpr qint64 EpochJulianDay = 2440588;
constexpr qint64 FirstDay = -719162;  // 0001-01-01
constexpr qint64 LastDay = 2932896;   // 9999-12-31
constexpr qint64 MsecsPerDay = 86400000;

// Deeper nesting is refused, so that hostile input cannot exhaust the stack.
constexpr int MaxNesting = 32;

} // namespace rpc::wire
