#pragma once

#include "common/LangText.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

// What the stock view's units read alike: their texts and the current row.
namespace WMatText {

inline const QString Section = QStringLiteral("fmWMat");

// A text of the stock view's own section.
inline QString text(const char *key)
{
    return GetLangText(Section, QLatin1StringView(key));
}

inline QString langText(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

// The current row's integer field of a dataset, 0 when it has none.
inline int currentInt(const TDataSet &dataSet, QStringView field)
{
    if (!dataSet.isActive() || dataSet.isEmpty())
        return 0;
    return dataSet.fieldByName(field)->asInteger();
}

} // namespace WMatText
