#pragma once

#include "platform/data/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <variant>

// One column of a provider row and the member of an object's value struct that
// it fills. The member's type says how the column is read: text, an integer, a
// flag (true when the column holds 1), a floating-point quantity, a date-time,
// or money (a decimal at four places).
template<typename Values>
struct MappedColumn
{
    QStringView name;
    std::variant<QString Values::*, int Values::*, bool Values::*, double Values::*, QDateTime Values::*,
                 Decimal Values::*>
        member;
};
