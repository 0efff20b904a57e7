#pragma once

#include "core/session/ProfileValues.h"

#include <QHash>
#include <QVariant>

// The requisites of an own enterprise as printed forms name them, by lower-case
// name: "entname", "entaddr", "entphone", "entinn", "entaccount", "entbank",
// "entmfo", "entokpo".
QHash<QString, QVariant> EntReportValues(const EntRequisites &ent);
