/*
 * Turns the comment lines that lead a provider's text into a ProviderHeader, and checks macro
 * values against the rules declared there. parseProviderHeader walks the lines and hands most
 * keywords to a small parser of their own, which splits the rest of the line on spaces and throws
 * ProviderFormatError when the words do not fit; a header is therefore returned whole or not at
 * all. checkMacroValue then takes one parsed MacroRule at a time and reports a misfit as text
 * instead of throwing.
 */
#include "db/format/ProviderHeader.h"

#include "db/format/MacroCondition.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The index of a word here is cast to AccessRight in parseRight, so the order must follow that
// enum: "modify" is at index 2, which is AccessRight::Modify.
const QStringList rightNames{QStringLiteral("view"), QStringLiteral("insert"), QStringLiteral("modify"),
                             QStringLiteral("delete"), QStringLiteral("post")};

bool isIdentifier(QStringView word)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(word.toString()).hasMatch();
}

// The number of words picks the form: one word must be login, admin or lookup, two must be an
// identifier and a name from rightNames. Letter case counts. The View in the one-word results only
// fills the field.
ProviderRight parseRight(const QString &value)
{
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    if (words.size() == 1 && words[0] == u"login")
        return {ProviderRight::Login, {}, AccessRight::View};
    if (words.size() == 1 && words[0] == u"admin")
        return {ProviderRight::Admin, {}, AccessRight::View};
    if (words.size() == 1 && words[0] == u"lookup")
        return {ProviderRight::Lookup, {}, AccessRight::View};
    if (words.size() == 2 && isIdentifier(words[0]) && rightNames.contains(words[1]))
        return {ProviderRight::Function, words[0], AccessRight(rightNames.indexOf(words[1]))};
    throw ProviderFormatError(QStringLiteral("bad right \"%1\": expected login, admin, "
                                             "lookup or <form class> view|insert|modify|delete|post").arg(value));
}

MacroRule parseMacro(const QString &declaration)
{
    // "<name>: <kind> [words]"
    const qsizetype colon = declaration.indexOf(u':');
    const QString name = declaration.left(colon).trimmed();
    // Without a colon indexOf gives -1 and left(-1) returns the whole text, so a bare name would
    // pass as an identifier; hence the separate test of the colon.
    if (colon < 0 || !isIdentifier(name))
        throw ProviderFormatError(QStringLiteral("bad macro declaration \"%1\"").arg(declaration));
    const QStringList words = declaration.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
    MacroRule rule;
    rule.name = name;
    const QString kind = words.value(0);
    if (kind == u"condition" && words.size() == 1)
        rule.kind = MacroRule::Condition;
    else if (kind == u"ints" && words.size() == 1)
        rule.kind = MacroRule::Ints;
    else if (kind == u"statement" && words.size() == 1)
        rule.kind = MacroRule::Statement;
    else if (kind == u"words" && words.size() > 1) {
        // For "d: words asc desc" the list holds "words", "asc" and "desc", and mid(1) keeps the
        // last two. A lone "words" has size 1 and ends in the error below.
        rule.kind = MacroRule::Words;
        rule.words = words.mid(1);
    } else
        throw ProviderFormatError(QStringLiteral("bad kind of macro %1: expected condition, ints, "
                                                 "statement or words followed by the allowed words").arg(name));
    return rule;
}

QStringList parseReservedColumns(const QString &value)
{
    const QStringList columns = value.split(u' ', Qt::SkipEmptyParts);
    if (columns.isEmpty() || columns.size() > 2 || !std::all_of(columns.cbegin(), columns.cend(), isIdentifier))
        throw ProviderFormatError(QStringLiteral("bad reserved columns \"%1\": expected the reserved column, "
                                                 "after the free one if any").arg(value.trimmed()));
    // With one name or two, the reserved column is the last item.
    return columns;
}

ProviderLookup parseLookup(const QString &value)
{
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || !std::all_of(words.cbegin(), words.cend(), isIdentifier))
        throw ProviderFormatError(QStringLiteral("bad lookup \"%1\": expected the key column, the provider "
                                                 "and the names of its columns if renamed").arg(value.trimmed()));
    // Two words leave mid(2) empty, which means that the looked-up columns keep their own names.
    return {words[0], words[1], words.mid(2)};
}

ProviderParts parseParts(const QString &value)
{
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 3 || !std::all_of(words.cbegin(), words.cend(), isIdentifier))
        throw ProviderFormatError(QStringLiteral("bad parts \"%1\": expected the parameters of a range's bounds "
                                                 "and the provider of the ids' bounds").arg(value.trimmed()));
    return {words[0], words[1], words[2]};
}

PurchaseColumns parsePurchase(const QString &value)
{
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    const qsizetype when = words.indexOf(u"when");
    // For "nds when counted" the position is 1, so the columns are the one word before it and the
    // flag is word 2. Without "when" the position is -1, and mid(0, -1) takes every word as a
    // column.
    const PurchaseColumns purchase{words.mid(0, when), when < 0 ? QString() : words.value(when + 1)};
    // "when" must be the last word but one, which refuses "price when" and "price when a b". In
    // "when bought" the flag fits, but no column is left and the next test refuses it.
    const bool flagFits = when < 0 || (when == words.size() - 2 && isIdentifier(purchase.flag));
    if (purchase.columns.isEmpty() || !std::all_of(purchase.columns.cbegin(), purchase.columns.cend(), isIdentifier)
        || !flagFits)
        throw ProviderFormatError(QStringLiteral("bad purchase columns \"%1\": expected the columns, followed by "
                                                 "\"when\" and the flag column if any").arg(value.trimmed()));
    return purchase;
}

// Each item is an optional minus sign and 1 to 18 digits, so it fits a signed 64-bit integer,
// whose largest value has 19 digits. At least one item is needed.
bool isIntegerList(const QString &value)
{
    static const QRegularExpression list(QStringLiteral("^\\s*-?\\d{1,18}\\s*(,\\s*-?\\d{1,18}\\s*)*$"));
    return list.match(value).hasMatch();
}

// Parameter and column names compare without letter case, as the database's do.
bool containsName(const QStringList &names, QStringView name)
{
    for (const QString &listed : names) {
        if (name.compare(listed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// Macro names match with exact letter case, unlike parameter and column names. The result points
// into `macros`, so it must not be kept across a change to that list; null means the name is not
// declared.
const MacroRule *ProviderHeader::macro(QStringView name) const
{
    for (const MacroRule &rule : macros) {
        if (rule.name == name)
            return &rule;
    }
    return nullptr;
}

bool ProviderHeader::isPasswordParam(QStringView name) const
{
    return containsName(passwordParams, name);
}

bool ProviderHeader::isSecret(QStringView name) const
{
    return containsName(secretNames, name);
}

bool ProviderHeader::runsAnyStatement() const
{
    return std::any_of(macros.begin(), macros.end(), [](const MacroRule &rule) { return rule.kind == MacroRule::Statement; });
}

ProviderHeader parseProviderHeader(const QString &text)
{
    ProviderHeader header;
    bool hasRight = false;
    for (const QString &rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        // The first line that is neither blank nor a comment ends the header, so a right declared
        // below the start of the statement does not count.
        if (!line.startsWith(u"--"))
            break;
        const QString content = line.mid(2).trimmed();
        // Each mid() below skips the length of its keyword, here 6 for "right:", so the two must
        // change together. A comment line that starts with no known keyword matches no branch and
        // is passed over.
        if (content.startsWith(u"right:")) {
            if (hasRight)
                throw ProviderFormatError(QStringLiteral("more than one right"));
            header.right = parseRight(content.mid(6).trimmed());
            hasRight = true;
        } else if (content.startsWith(u"macro ")) {
            const MacroRule rule = parseMacro(content.mid(6));
            if (header.macro(rule.name))
                throw ProviderFormatError(QStringLiteral("macro %1 declared twice").arg(rule.name));
            header.macros.append(rule);
        } else if (content.startsWith(u"password:")) {
            header.passwordParams += content.mid(9).split(u' ', Qt::SkipEmptyParts);
        } else if (content.startsWith(u"secret:")) {
            header.secretNames += content.mid(7).split(u' ', Qt::SkipEmptyParts);
        } else if (content.startsWith(u"reserved:")) {
            // A second reserved line replaces the first, as a second parts line does, whereas
            // password, secret, lookup and purchase lines add up.
            header.reservedColumns = parseReservedColumns(content.mid(9));
        } else if (content.startsWith(u"lookup:")) {
            header.lookups.append(parseLookup(content.mid(7)));
        } else if (content.startsWith(u"parts:")) {
            header.parts = parseParts(content.mid(6));
        } else if (content.startsWith(u"purchase:")) {
            header.purchase.append(parsePurchase(content.mid(9)));
        }
    }
    if (!hasRight)
        throw ProviderFormatError(QStringLiteral("no \"-- right:\" line in the provider header"));
    // This waits for the end of the loop because the right may be declared after the macro.
    for (const MacroRule &rule : header.macros) {
        if (rule.kind == MacroRule::Statement && header.right.kind != ProviderRight::Admin)
            throw ProviderFormatError(QStringLiteral("macro %1 takes whole statements, so the provider must be "
                                                     "for administrators only").arg(rule.name));
    }
    return header;
}

QString checkMacroValue(const MacroRule &rule, const QString &value)
{
    // An empty text would fail the integer pattern and the word list, so it is let through before
    // the rule is looked at.
    if (value.trimmed().isEmpty())
        return {};
    // The length counts surrounding spaces too, and is tested before the switch so that it also
    // binds Statement macros.
    if (value.size() > MaxMacroLength)
        return QStringLiteral("longer than %1 characters").arg(MaxMacroLength);
    switch (rule.kind) {
    case MacroRule::Statement:
        return {};
    case MacroRule::Ints:
        return isIntegerList(value) ? QString() : QStringLiteral("not a list of integers");
    case MacroRule::Words:
        for (const QString &word : rule.words) {
            if (value.trimmed().compare(word, Qt::CaseInsensitive) == 0)
                return {};
        }
        return QStringLiteral("not one of: %1").arg(rule.words.join(u", "));
    case MacroRule::Condition:
        return checkMacroCondition(value);
    }
    // Reached only when `kind` holds a number outside the enum, as every case above returns.
    return QStringLiteral("unknown macro kind");
}
