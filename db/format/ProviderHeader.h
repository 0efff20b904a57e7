#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// The rights a function can be given, in the order the client numbers them.
enum class AccessRight { View = 0, Insert = 1, Modify = 2, Delete = 3, Post = 4 };

// Who may run a provider: any logged-in user, only the administrator, a user
// holding `right` on the function of form class `className`, or nobody: a
// lookup is read only with the rows of a provider that names it.
struct ProviderRight
{
    enum Kind { Login, Admin, Function, Lookup };
    Kind kind = Login;
    QString className;
    AccessRight right = AccessRight::View;
};

// What a macro value may hold. The empty value is always allowed: it is what a
// macro holds when the client sends none.
struct MacroRule
{
    enum Kind {
        Condition,  // a condition of the small grammar, optionally led by and/or
        Ints,       // a comma-separated list of integers
        Words,      // one of `words`
        Statement,  // any SQL: administrators' providers only
    };
    QString name;
    Kind kind = Condition;
    QStringList words;
};

// Columns a provider's rows take from another provider, looked up by the
// value of one of their own columns: the other provider takes it as its one
// parameter and answers at most one row; `names`, when given, rename its
// columns in order.
struct ProviderLookup
{
    QString keyColumn;
    QString provider;
    QStringList names;
};

// Rows that may be read in ranges of an id side by side: the provider takes
// the bounds of a range (null: open) as parameters `fromParam` and `toParam`,
// and provider `boundsProvider` answers the least and the greatest id.
struct ProviderParts
{
    QString fromParam;
    QString toParam;
    QString boundsProvider;
};

// Columns that hold purchase prices, which the server withholds from users
// without the right to see them: in every row, or, with a flag column, in the
// rows whose flag is 1. The flag comes before the columns it marks. A header
// may declare several, each with its own flag.
struct PurchaseColumns
{
    QStringList columns;
    QString flag;
};

// The comment lines that lead every provider text:
//   -- right: TfmWaybillOut modify      (or: login, admin, lookup)
//   -- macro m: condition               (or: ints, words a b c, statement)
//   -- password: pass                   (parameters bound as password hashes)
//   -- secret: xmlpass xmlseckey        (parameters stored sealed; columns of
//                                          these names opened for administrators only)
//   -- reserved: amount rsv             (rows of stock, keyed by their posid, matid
//                                          and wid columns: the server's temporary
//                                          reservations that count for the session are
//                                          taken off the free column, when one is named
//                                          first, and added to the reserved column)
//   -- lookup: kaid pKAgent_Name kaname (the columns of provider pKAgent_Name for
//                                          the row's kaid, added after the row's own,
//                                          renamed to kaname; read once per kaid)
//   -- parts: frommatid tomatid pMaterials_IdRange
//                                       (see ProviderParts)
//   -- purchase: price avgprice when bought
//                                       (see PurchaseColumns)
struct ProviderHeader
{
    ProviderRight right;
    QList<MacroRule> macros;
    QStringList passwordParams;
    QStringList secretNames;
    // Empty, or the free column (optional) and the reserved column of a stock list.
    QStringList reservedColumns;
    QList<ProviderLookup> lookups;
    std::optional<ProviderParts> parts;
    QList<PurchaseColumns> purchase;

    const MacroRule *macro(QStringView name) const;
    bool isPasswordParam(QStringView name) const;
    bool isSecret(QStringView name) const;
    // A macro of it may hold any statement: the administrator's console.
    bool runsAnyStatement() const;
};

class ProviderFormatError : public std::runtime_error
{
public:
    explicit ProviderFormatError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Throws ProviderFormatError when the header is missing, names no right, or
// declares something it does not understand.
ProviderHeader parseProviderHeader(const QString &text);

// A macro is at most this long, so that the statement it completes stays
// within what the engine takes.
constexpr qsizetype MaxMacroLength = 12 * 1024;

// Empty when `value` fits the rule; otherwise why not.
QString checkMacroValue(const MacroRule &rule, const QString &value);
