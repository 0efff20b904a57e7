/*
 * Turns a database refusal into a one-line JSON text and back, so that it can travel as an
 * ordinary message string. Both directions share one table of kind names, and a text without a
 * known kind is reported as not being a refusal.
 */
#include "common/DbRefusal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace {

const QString RefusalKey = QStringLiteral("refusal");

// These names are part of the message format: renaming one makes messages written with the old
// name unreadable. A new kind needs a row here, otherwise nameOf gives an empty text and
// fromMessage rejects the message.
constexpr std::array<std::pair<DbRefusal::Kind, const char *>, 5> KindNames{{
    {DbRefusal::Kind::Duplicate, "duplicate"},
    {DbRefusal::Kind::InUse, "in-use"},
    {DbRefusal::Kind::MissingReference, "missing-reference"},
    {DbRefusal::Kind::BrokenRule, "broken-rule"},
    {DbRefusal::Kind::Raised, "raised"},
}};

// Exact, case-sensitive match: "in-use" gives InUse, "In-Use" gives nothing.
std::optional<DbRefusal::Kind> kindNamed(const QString &name)
{
    for (const auto &[kind, kindName] : KindNames) {
        if (name == QLatin1StringView(kindName))
            return kind;
    }
    return std::nullopt;
}

QString nameOf(DbRefusal::Kind kind)
{
    for (const auto &[known, kindName] : KindNames) {
        if (known == kind)
            return QString::fromLatin1(kindName);
    }
    return {};
}

} // namespace

QString DbRefusal::toMessage() const
{
    const QJsonObject object{{RefusalKey, nameOf(kind)},
                             {QStringLiteral("table"), table},
                             {QStringLiteral("columns"), QJsonArray::fromStringList(columns)},
                             {QStringLiteral("values"), QJsonArray::fromStringList(values)},
                             {QStringLiteral("count"), count},
                             {QStringLiteral("example"), example},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("text"), text}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<DbRefusal> DbRefusal::fromMessage(const QString &message)
{
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
    const QJsonObject object = document.object();
    // Plain text needs no separate check: failed parsing gives an empty object, the missing key
    // reads as an empty string, and that matches no kind.
    const std::optional<Kind> kind = kindNamed(object.value(RefusalKey).toString());
    if (!kind)
        return std::nullopt;
    const auto texts = [&object](const char *key) {
        QStringList list;
        // A missing key gives an empty list. An element that is not a string becomes an empty
        // text, so later elements keep their positions.
        for (const QJsonValue &value : object.value(QLatin1StringView(key)).toArray())
            list.append(value.toString());
        return list;
    };
    // Only the kind is required; other absent fields become empty texts, or 0 for the count.
    return DbRefusal{.kind = *kind,
                     .table = object.value(QStringLiteral("table")).toString(),
                     .columns = texts("columns"),
                     .values = texts("values"),
                     .count = object.value(QStringLiteral("count")).toInt(),
                     .example = object.value(QStringLiteral("example")).toString(),
                     .name = object.value(QStringLiteral("name")).toString(),
                     .text = object.value(QStringLiteral("text")).toString()};
}
