#pragma once

#include "platform/data/FieldType.h"

#include <QList>
#include <QString>

// Structure of one column of a data packet or dataset.
struct FieldDef
{
    QString name;
    TFieldType type = TFieldType::Unknown;
    int size = 0;       // characters of a string, bytes otherwise
    int precision = 0;  // digits of a decimal
    int scale = 0;      // digits after the point of a decimal
    bool required = false;
    bool readOnly = false;
    // Filled by the dataset's onCalcFields for each row; a data packet never carries it.
    bool calculated = false;

    bool operator==(const FieldDef &) const = default;
};

using FieldDefs = QList<FieldDef>;

// Index of the field named `name` compared without case, or -1.
qsizetype indexOfField(const FieldDefs &fields, QStringView name);
