/*
 * Drops the triggers, views, procedures and functions of a Firebird database and then runs a
 * script that makes them again, all in the caller's transaction. The system tables are read into a
 * list of pairs, who depends on whom, before anything is dropped. The drops then go in rounds,
 * each taking the objects whose users are already gone. The rounds share the set of dropped
 * objects: a user stops counting only once it is recorded there. When a round finds nothing to
 * drop, an exception names what is left and what uses it.
 */
#include "server/DatabaseCode.h"

#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/fb/SqlLexer.h"
#include "server/ServerScript.h"

#include <QList>
#include <QSet>
#include <stdexcept>

namespace {

// The kinds of rdb$dependencies that the code is made of; a view depends and
// is depended on as a relation.
enum class Kind { Relation, Trigger, Procedure, Function, Other };

// Types 0 and 1 both give Relation, so that a view named as a dependent equals the same view
// listed from rdb$relations. Other is in no drop list: a dependent of that kind never enters the
// dropped set and keeps blocking what it uses.
Kind kindOfDependency(int type)
{
    switch (type) {
    case 0:
    case 1:
        return Kind::Relation;
    case 2:
        return Kind::Trigger;
    case 5:
        return Kind::Procedure;
    case 15:
        return Kind::Function;
    default:
        return Kind::Other;
    }
}

struct CodeObject
{
    Kind kind;
    QString name;

    // Kind and name together make the identity, since a trigger may bear the same name as a table.
    bool operator==(const CodeObject &) const = default;
};

// QSet needs equal objects to hash alike, so this must cover the same fields as operator==.
size_t qHash(const CodeObject &object, size_t seed = 0)
{
    return qHashMulti(seed, int(object.kind), object.name);
}

struct Dependency
{
    CodeObject dependent;
    CodeObject dependedOn;
    QString readableName;  // of a column or constraint, where the dependent is one

    QString dependentName() const { return readableName.isEmpty() ? dependent.name : readableName; }
};

// Relation can mean "drop view" here because only views are listed for dropping, never tables; the
// default branch serves Function.
QString dropStatement(const CodeObject &object)
{
    const QString name = fb::quotedIdentifier(object.name);
    switch (object.kind) {
    case Kind::Relation:
        return QStringLiteral("drop view ") + name;
    case Kind::Trigger:
        return QStringLiteral("drop trigger ") + name;
    case Kind::Procedure:
        return QStringLiteral("drop procedure ") + name;
    default:
        return QStringLiteral("drop function ") + name;
    }
}

// The name is read from the first column, so each query passed in must select it there, trimmed:
// names are compared with those of dependenciesOf, which are trimmed too.
QList<CodeObject> objectsOf(fb::Transaction &transaction, Kind kind, const QString &sql)
{
    QList<CodeObject> objects;
    for (const DataRow &row : fb::Statement(transaction, sql).execute({}).rows)
        objects.append({kind, row.value(0).toString()});
    return objects;
}

// Triggers of check constraints belong to their tables, not to the code.
QList<CodeObject> triggersOf(fb::Transaction &transaction)
{
    return objectsOf(transaction, Kind::Trigger,
                     QStringLiteral("select trim(t.rdb$trigger_name) from rdb$triggers t "
                                    "where coalesce(t.rdb$system_flag, 0) = 0 and not exists "
                                    "(select 1 from rdb$check_constraints c where c.rdb$trigger_name = t.rdb$trigger_name)"));
}

// A view differs from a table by having rdb$view_blr. Members of packages are left out, as they
// cannot be dropped on their own. The order of this list does not matter, since dropCode picks by
// dependencies.
QList<CodeObject> viewsProceduresAndFunctionsOf(fb::Transaction &transaction)
{
    return objectsOf(transaction, Kind::Relation,
                     QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                    "where rdb$view_blr is not null and coalesce(rdb$system_flag, 0) = 0"))
           + objectsOf(transaction, Kind::Procedure,
                       QStringLiteral("select trim(rdb$procedure_name) from rdb$procedures "
                                      "where coalesce(rdb$system_flag, 0) = 0 and rdb$package_name is null"))
           + objectsOf(transaction, Kind::Function,
                       QStringLiteral("select trim(rdb$function_name) from rdb$functions "
                                      "where coalesce(rdb$system_flag, 0) = 0 and rdb$package_name is null"));
}

// A computed column depends on the code as a part of its table or view, which
// the database names by a domain of its own, and a check constraint by a
// trigger of its own: both are named here as a reader of an error knows them.
QList<Dependency> dependenciesOf(fb::Transaction &transaction)
{
    // The left joins keep the dependencies that match neither a computed column nor a check
    // constraint; their last three columns are null and count as empty texts below.
    const DataPacket rows =
        fb::Statement(transaction,
                      QStringLiteral("select trim(d.rdb$dependent_name), d.rdb$dependent_type, "
                                     "trim(d.rdb$depended_on_name), d.rdb$depended_on_type, "
                                     "trim(f.rdb$relation_name), trim(f.rdb$field_name), trim(c.rdb$constraint_name) "
                                     "from rdb$dependencies d "
                                     "left join rdb$relation_fields f on d.rdb$dependent_type = 3 "
                                     "  and f.rdb$field_source = d.rdb$dependent_name "
                                     "left join rdb$check_constraints c on d.rdb$dependent_type = 2 "
                                     "  and c.rdb$trigger_name = d.rdb$dependent_name"))
            .execute({});
    QList<Dependency> dependencies;
    for (const DataRow &row : rows.rows) {
        Dependency dependency{{kindOfDependency(row.value(1).toInt()), row.value(0).toString()},
                              {kindOfDependency(row.value(3).toInt()), row.value(2).toString()},
                              row.value(6).toString()};
        // If the computed column TOTAL of ORDERS hangs on a domain RDB$7, the dependent becomes
        // the relation ORDERS and is shown as ORDERS.TOTAL. For a view, dropping the view thus
        // releases what the column used; a table is not dropped, so its column keeps blocking.
        const QString relation = row.value(4).toString();
        if (!relation.isEmpty()) {
            dependency.dependent = {Kind::Relation, relation};
            dependency.readableName = relation + u'.' + row.value(5).toString();
        }
        // A recursive procedure depends on itself; kept in the list, it would be its own user and
        // never come free.
        if (dependency.dependent != dependency.dependedOn)
            dependencies.append(dependency);
    }
    return dependencies;
}

// What still depends on `object` of all that was not dropped.
QStringList usersOf(const CodeObject &object, const QList<Dependency> &dependencies, const QSet<CodeObject> &dropped)
{
    QStringList users;
    for (const Dependency &dependency : dependencies) {
        // One dependent can have several rows for the same object, one for each column it uses, so
        // its name is listed once.
        if (dependency.dependedOn == object && !dropped.contains(dependency.dependent)
            && !users.contains(dependency.dependentName()))
            users.append(dependency.dependentName());
    }
    return users;
}

// An entry reads like "PRICE_OF (used by ORDERS.TOTAL)", entries being parted by semicolons.
QString blockedText(const QList<CodeObject> &blocked, const QList<Dependency> &dependencies,
                    const QSet<CodeObject> &dropped)
{
    QStringList objects;
    for (const CodeObject &object : blocked)
        objects.append(QStringLiteral("%1 (used by %2)")
                           .arg(object.name, usersOf(object, dependencies, dropped).join(QStringLiteral(", "))));
    return QStringLiteral("The code of the database cannot be made again: ") + objects.join(QStringLiteral("; "));
}

void dropCode(fb::Transaction &transaction)
{
    const QList<Dependency> dependencies = dependenciesOf(transaction);
    QSet<CodeObject> dropped;
    // Triggers go without a look at their users, since no other code can call them; recording them
    // frees the procedures, functions and views they used.
    for (const CodeObject &trigger : triggersOf(transaction)) {
        executeDirectly(transaction, dropStatement(trigger));
        dropped.insert(trigger);
    }
    QList<CodeObject> remaining = viewsProceduresAndFunctionsOf(transaction);
    while (!remaining.isEmpty()) {
        QList<CodeObject> unused;
        // With a view V that reads procedure P, which calls function F, the first round drops V,
        // the second P and the third F. The round is collected before it is dropped, because
        // removing from `remaining` inside this loop would disturb the iteration.
        for (const CodeObject &object : remaining) {
            if (usersOf(object, dependencies, dropped).isEmpty())
                unused.append(object);
        }
        // Objects remain but each has a user: either some use one another in a circle, or a user
        // is not dropped here, such as a table's computed column or check constraint. Without this
        // exception the loop would never end.
        if (unused.isEmpty())
            throw std::runtime_error(blockedText(remaining, dependencies, dropped).toStdString());
        for (const CodeObject &object : unused) {
            executeDirectly(transaction, dropStatement(object));
            dropped.insert(object);
            remaining.removeOne(object);
        }
    }
}

} // namespace

// An exception from either step can leave part of the code dropped in the transaction, so the
// caller must then roll back, not commit.
void replaceDatabaseCode(fb::Transaction &transaction, const QString &codeScript)
{
    dropCode(transaction);
    fb::runScript(transaction, codeScript);
}
