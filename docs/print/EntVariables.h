#pragma once

#include "core/session/ProfileValues.h"

#include <QVariant>

// The requisites of an own enterprise as printed forms name them ("entname",
// "entaddr", "entphone", "entinn", "entaccount", "entbank", "entmfo",
// "entokpo"); `name` in lower case. Invalid for any other name.
QVariant EntReportValue(const EntRequisites &ent, const QString &name);
