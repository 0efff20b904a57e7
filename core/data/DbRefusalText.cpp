/*
 * Turns a described database refusal into a sentence from the language files. DbRefusalText
 * chooses a builder by the refusal's kind; the builders fetch a template by key and fill in the
 * refusal's values, example or count. A table's name serves only to choose a message or a kind of
 * record. RaiseInWords is the way in for a failed server call: it parses the error's message and
 * throws either the worded RefusalError or an error like the one it was given.
 */
#include "core/data/DbRefusalText.h"

#include "common/DbRefusal.h"
#include "common/LangText.h"
#include "common/TxLngManager.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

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
    // The comparison is exact, so table names must arrive in lower case to match. A table listed
    // twice would take the first kind that holds it. A new kind needs two texts in the language
    // files, such as "Goods" and "GoodsMany".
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
    // Tables outside the list still get a message, so the language files need "Record" and
    // "RecordMany" too.
    return QStringLiteral("Record");
}

QString valueOf(const DbRefusal &refusal, const QString &column)
{
    // `columns` and `values` run in parallel. For a column that is not there indexOf gives -1, and
    // value(-1) gives an empty text instead of failing.
    return refusal.values.value(refusal.columns.indexOf(column));
}

QString shownDate(const QString &stored)
{
    const QDate date = QDate::fromString(stored, Qt::ISODate);
    // Text that does not read as an ISO date is shown as it came, so the message never loses the
    // value.
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : stored;
}

QString duplicateText(const DbRefusal &refusal)
{
    // A rate repeats by its date, not by a name, so this table is handled before the test for a
    // "name" column.
    if (refusal.table == u"currencyrate")
        return text(QStringLiteral("DuplicateRate")).arg(shownDate(valueOf(refusal, QStringLiteral("ondate"))));
    // A name is what the user typed: the message repeats it.
    if (!refusal.columns.contains(u"name"))
        return text(QStringLiteral("Duplicate"));
    const QString key = refusal.table == u"users" ? QStringLiteral("DuplicateUser") : QStringLiteral("DuplicateName");
    return text(key).arg(valueOf(refusal, QStringLiteral("name")));
}

// Chooses among four messages by count and example. One "waybilllist" row with the example " A-17
// " gives InUseNamed with the words for "Document" and "A-17"; three rows give InUseCounted with
// the words for "DocumentMany" and 3.
QString inUseText(const DbRefusal &refusal)
{
    const QString kind = kindOfTable(refusal.table);
    // Both texts go in by a single arg() call, so a "%1" inside the example is not taken for a
    // placeholder.
    if (refusal.count == 1 && !refusal.example.trimmed().isEmpty())
        return text(QStringLiteral("InUseNamed")).arg(text(kind), refusal.example.trimmed());
    if (refusal.count == 1)
        return text(QStringLiteral("InUse")).arg(text(kind));
    if (refusal.count > 1)
        return text(QStringLiteral("InUseCounted")).arg(text(kind + QStringLiteral("Many"))).arg(refusal.count);
    // A count of zero or less means no usable number: the plural is used and no figure is shown.
    return text(QStringLiteral("InUse")).arg(text(kind + QStringLiteral("Many")));
}

// A text of the language files, empty where they have none.
QString textIfAny(const QString &section, const QString &key)
{
    const TxLngManager *manager = LangManager();
    return manager ? manager->GetText(section, key, true) : QString();
}

QString brokenRuleText(const DbRefusal &refusal)
{
    // The rule's name is the key in "DbRules"; a rule without words there gets the general
    // BrokenRule text.
    const QString rule = textIfAny(QStringLiteral("DbRules"), refusal.name);
    return rule.isEmpty() ? text(QStringLiteral("BrokenRule")) : rule;
}

// The language files' words for the exception, its parameters in their %1,
// %2...; the text it was raised with where they have none.
QString raisedText(const DbRefusal &refusal)
{
    // An empty name is not looked up; like a name without words, it leads to the raised text
    // itself.
    const QString words = refusal.name.isEmpty() ? QString() : textIfAny(QStringLiteral("DbExceptions"), refusal.name);
    if (words.isEmpty())
        return refusal.text;
    // In one pass, so that a parameter's own "%1" stays as it is.
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    // With the words "No %2 in %1" and the values "A" and "B", the first match takes values[1] and
    // the second values[0], giving "No B in A". One digit is read, so "%12" is the first value
    // followed by "2". A number beyond the values adds nothing.
    QString filled;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(words); it.hasNext();) {
        const QRegularExpressionMatch one = it.next();
        filled += words.mid(from, one.capturedStart() - from) + refusal.values.value(one.captured(1).toInt() - 1);
        from = one.capturedEnd();
    }
    // Adds what follows the last placeholder; without any, `from` is still 0 and the words are
    // returned whole.
    return filled + words.mid(from);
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
    case DbRefusal::Kind::BrokenRule:
        return brokenRuleText(refusal);
    case DbRefusal::Kind::Raised:
        return raisedText(refusal);
    }
    return {};
}

void RaiseInWords(const rpc::RemoteError &error)
{
    const std::optional<DbRefusal> refusal = DbRefusal::fromMessage(error.message());
    // The category is carried over, so code that sorts errors by category treats the worded error
    // like the original.
    if (refusal)
        throw RefusalError(error.category(), DbRefusalText(*refusal));
    throw error;
}
