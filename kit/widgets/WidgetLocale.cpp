#include "kit/widgets/WidgetLocale.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

namespace {

enum class FieldKind { Date, Time, DateTime };

// The format a date or time field takes from `locale` when none is set.
QString localeFormat(const QLocale &locale, FieldKind kind)
{
    switch (kind) {
    case FieldKind::Date:
        return locale.dateFormat(QLocale::ShortFormat);
    case FieldKind::Time:
        return locale.timeFormat(QLocale::ShortFormat);
    case FieldKind::DateTime:
        return locale.dateTimeFormat(QLocale::ShortFormat);
    }
    return {};
}

// The kind of format the field shows when it is its locale's own; none when
// the field was given a format of its own.
std::optional<FieldKind> localeFormatKind(const QDateTimeEdit &field)
{
    for (const FieldKind kind : {FieldKind::Date, FieldKind::Time, FieldKind::DateTime}) {
        if (field.displayFormat() == localeFormat(field.locale(), kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace

void FollowDefaultLocale()
{
    QList<std::pair<QPointer<QDateTimeEdit>, FieldKind>> localeFormatted;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        for (QDateTimeEdit *field : window->findChildren<QDateTimeEdit *>()) {
            if (const std::optional<FieldKind> kind = localeFormatKind(*field))
                localeFormatted.append({field, *kind});
        }
    }
    for (QWidget *window : windows) {
        if (!window->testAttribute(Qt::WA_SetLocale))
            window->unsetLocale();
    }
    for (const auto &[field, kind] : std::as_const(localeFormatted)) {
        if (field)
            field->setDisplayFormat(localeFormat(field->locale(), kind));
    }
}
