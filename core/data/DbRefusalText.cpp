#include "core/data/DbRefusalText.h"

#include "common/DbRefusal.h"
#include "common/LangText.h"

#include <QDate>
#include <QLocale>

namespace {

const QString Section = QStringLiteral("DbRefusal");

QString text(const QString &key)
{
    return GetLangText(Section, key);
}

// The kind of record a table holds, as the keys of its words: "<kind>" for one
// record, "<kind>Many" for several.
QString kindOfTable(const QString &table)
{
    static const QList<std::pair<const char *, QStringList>> kinds{
        {"Goods", {"materials", "mattaxes", "matprices", "matkits", "matchange", "kamatdiscount"}},
        {"GoodsGroup", {"matgroup", "matgrouptaxes", "matgroupprices", "kamatgroupdiscount"}},
        {"Service", {"services"}},
        {"Partner", {"kagent", "kaaddr", "agentpersons", "kadiscount"}},
        {"Account", {"agentaccount"}},
        {"BankPerson", {"bankspersons"}},
        {"Document",
         {"waybilllist", "waybillmove", "paydoc", "taxwb", "docs", "contracts", "payorder", "cashorder", "wbtorg12",
          "invoiceparams", "warrantydocs"}},
        {"DocLine", {"waybilldet", "waybillsvc", "taxwbdet", "contrdet", "waybilldettaxes", "warrantydet", "serials"}},
        {"PriceList", {"pricelist", "plcols", "plcolptypes"}},
        {"User", {"users", "useraccesswh", "profiles"}},
        {"DiscCard", {"disccards"}},
        {"Rate", {"currencyrate"}},
    };
    for (const auto &[kind, tables] : kinds) {
        if (tables.contains(table))
            return QString::fromLatin1(kind);
    }
    return QStringLiteral("Record");
}

QString valueOf(const DbRefusal &refusal, const QString &column)
{
    return refusal.values.value(refusal.columns.indexOf(column));
}

QString shownDate(const QString &stored)
{
    const QDate date = QDate::fromString(stored, Qt::ISODate);
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : stored;
}

QString duplicateText(const DbRefusal &refusal)
{
    if (refusal.table == u"currencyrate")
        return text(QStringLiteral("DuplicateRate")).arg(shownDate(valueOf(refusal, QStringLiteral("ondate"))));
    // A name is what the user typed: the message repeats it.
    if (!refusal.columns.contains(u"name"))
        return text(QStringLiteral("Duplicate"));
    const QString key = refusal.table == u"users" ? QStringLiteral("DuplicateUser") : QStringLiteral("DuplicateName");
    return text(key).arg(valueOf(refusal, QStringLiteral("name")));
}

QString inUseText(const DbRefusal &refusal)
{
    const QString kind = kindOfTable(refusal.table);
    if (refusal.count == 1 && !refusal.example.trimmed().isEmpty())
        return text(QStringLiteral("InUseNamed")).arg(text(kind), refusal.example.trimmed());
    if (refusal.count == 1)
        return text(QStringLiteral("InUse")).arg(text(kind));
    if (refusal.count > 1)
        return text(QStringLiteral("InUseCounted")).arg(text(kind + QStringLiteral("Many"))).arg(refusal.count);
    return text(QStringLiteral("InUse")).arg(text(kind + QStringLiteral("Many")));
}

} // namespace

QString DbRefusalText(const DbRefusal &refusal)
{
    switch (refusal.kind) {
    case DbRefusal::Kind::Duplicate:
        return duplicateText(refusal);
    case DbRefusal::Kind::InUse:
        return inUseText(refusal);
    case DbRefusal::Kind::MissingReference:
        return text(QStringLiteral("MissingReference"));
    }
    return {};
}

QString UserErrorMessage(const QString &message)
{
    const std::optional<DbRefusal> refusal = DbRefusal::fromMessage(message);
    return refusal ? DbRefusalText(*refusal) : message;
}
