/*
 * Derives an invoice's status from shipping, validity and debt, tested in that order, and gives
 * its word and colour.
 */
#include "sales/frames/AccOutStatus.h"

#include "common/LangText.h"
#include "documents/rules/DocTexts.h"

std::optional<AccOutStatus> AccOutStatusOf(int checked, const QDateTime &toDate, const QDateTime &onDate,
                                           double unpaid)
{
    // The codes equal the enum's values, so a cast is enough.
    if (checked == 1 || checked == 2)
        return AccOutStatus(checked);
    // Strictly later: a validity ending exactly at onDate has passed.
    if (!toDate.isValid() || toDate > onDate)
        return AccOutStatus::Urgent;
    if (unpaid > 0)
        return AccOutStatus::NotUrgent;
    return std::nullopt;
}

QString AccOutStatusText(AccOutStatus status)
{
    // Indexed by the enum's value, so the order must follow AccOutStatus.
    static const char *const keys[]{"IsUrgent", "IsPartialyExecuted", "IsExecuted", "IsNotUrgent"};
    return GetLangText(WaybillTexts, QLatin1StringView(keys[int(status)]));
}

QColor AccOutStatusColor(AccOutStatus status)
{
    switch (status) {
    case AccOutStatus::PartialyExecuted:
        return Qt::blue;
    case AccOutStatus::Executed:
        return Qt::darkGreen;
    case AccOutStatus::NotUrgent:
        return Qt::red;
    case AccOutStatus::Urgent:
        break;
    }
    return {};
}
