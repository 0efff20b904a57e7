// What the SQL console runs as one query and how it cuts a script: only
// terminators in code count.

#include "server/ConsoleStatements.h"

#include <gtest/gtest.h>

namespace {

// A text paired with the query expected of it. The query is compared exactly, so case, inner
// spaces and kept comments count.
struct QueryCase
{
    const char *text;
    const char *query;  // nullptr: not one query, a script
};

class ConsoleQuery : public ::testing::TestWithParam<QueryCase>
{
};

TEST_P(ConsoleQuery, IsTheOneQueryOfTheText)
{
    const QueryCase &c = GetParam();
    const std::optional<QString> query = consoleQuery(QString::fromUtf8(c.text));
    // Tested apart because a null pointer would turn into an empty string, and an empty query is
    // not the same as no query.
    if (!c.query)
        EXPECT_FALSE(query.has_value()) << query.value_or(QString()).toStdString();
    else
        EXPECT_EQ(query, QString::fromUtf8(c.query));
}

// Both ; and ^ end a statement, but ^= is an operator and cuts nothing. Terminators inside
// strings, quoted names, comments and q'{...}' literals are text. A comment before the query stays
// with it; one after the terminator is dropped. The first word has to be select or with as a whole
// word, so selectx is no query, and neither is an update that has 'select' in a string. Two
// statements make a script even if both are queries.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleQuery,
    ::testing::Values(
        QueryCase{"select 1 from rdb$database", "select 1 from rdb$database"},
        QueryCase{"  SELECT 1 FROM rdb$database;  ", "SELECT 1 FROM rdb$database"},
        QueryCase{"select 1 from rdb$database^", "select 1 from rdb$database"},
        QueryCase{"select 'a;b^c' from rdb$database", "select 'a;b^c' from rdb$database"},
        QueryCase{"select \"x;y\" from t;", "select \"x;y\" from t"},
        QueryCase{"select 1 from t where a ^= 2", "select 1 from t where a ^= 2"},
        QueryCase{"-- the count; of rows\nselect count(*) from t", "-- the count; of rows\nselect count(*) from t"},
        QueryCase{"/* a; b */ select 1 from t;", "/* a; b */ select 1 from t"},
        QueryCase{"select q'{it's; here}' from t;", "select q'{it's; here}' from t"},
        QueryCase{"select Q'!a'; b!' from t", "select Q'!a'; b!' from t"},
        QueryCase{"with r as (select 1 n from rdb$database) select n from r;",
                  "with r as (select 1 n from rdb$database) select n from r"},
        QueryCase{"select 1 from t; -- done", "select 1 from t"},
        QueryCase{"select 1 from t; select 2 from t", nullptr},
        QueryCase{"update t set a = 'select'", nullptr},
        QueryCase{"delete from t; select 1 from t", nullptr},
        QueryCase{"selectx from t", nullptr},
        QueryCase{"execute procedure p", nullptr},
        QueryCase{"", nullptr},
        QueryCase{" ;; -- nothing\n", nullptr}));

// The expected statements are in the order of the script and without their terminators.
struct ScriptCase
{
    const char *text;
    QStringList statements;
};

class ConsoleScript : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(ConsoleScript, IsCutAtItsTerminatorsInCode)
{
    EXPECT_EQ(consoleStatements(QString::fromUtf8(GetParam().text)), GetParam().statements);
}

// A set term line changes the terminator and is not itself a statement: after "set term ^ ;" the
// body "x = 1; y = 2;" stays whole up to the ^. Empty pieces vanish, so "a;;  ;b" gives a and b,
// and so does a last piece that is just a comment. A comment beside code stays in its statement.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleScript,
    ::testing::Values(
        ScriptCase{"insert into t values ('a;b'); update t set a = 1;",
                   {"insert into t values ('a;b')", "update t set a = 1"}},
        ScriptCase{"insert into t values ('it''s; here');\n-- a note; more\ndelete from t",
                   {"insert into t values ('it''s; here')", "-- a note; more\ndelete from t"}},
        ScriptCase{"set term ^ ;\ncreate procedure p as begin x = 1; y = 2; end^\nset term ; ^\nexecute procedure p;",
                   {"create procedure p as begin x = 1; y = 2; end", "execute procedure p"}},
        ScriptCase{"a;;  ;b /* ; */;-- last ;", {"a", "b /* ; */"}}));

// A routine is marked by its own code or by calling a marked one: "Low One" uses GEN_ID, which
// marks MIDDLE, then TOP, then PKG, whose inner procedure calls top. DYNAMIC is marked because the
// text it executes is known only at run time. PING and PONG call each other and move nothing, so
// the search has to end on a cycle without marking them.
TEST(SequenceMovers, AreTheRoutinesThatMoveOneOrReachOneThatDoes)
{
    // Callers come before what they call, so that marking them takes several passes.
    const QList<RoutineSource> routines{
        {QStringLiteral("TOP"), QStringLiteral("begin select n from middle into :n; end")},
        {QStringLiteral("MIDDLE"), QStringLiteral("begin execute procedure \"Low One\"; end")},
        {QStringLiteral("Low One"), QStringLiteral("begin n = GEN_ID(g, 1); end")},
        {QStringLiteral("NEXT_ONE"), QStringLiteral("begin return next /* x */ value\nfor g; end")},
        {QStringLiteral("DYNAMIC"), QStringLiteral("begin execute  statement :s into :n; end")},
        {QStringLiteral("PKG"), QStringLiteral("begin function f returns int as begin return pkg_free(); end "
                                               "procedure p as begin execute procedure top; end end")},
        {QStringLiteral("QUOTED_WRONG_CASE"), QStringLiteral("begin execute procedure \"low one\"; end")},
        {QStringLiteral("IN_TEXT"), QStringLiteral("begin s = 'gen_id(g, 1) execute statement top'; /* middle */ end")},
        {QStringLiteral("PING"), QStringLiteral("begin execute procedure pong; end")},
        {QStringLiteral("PONG"), QStringLiteral("begin execute procedure ping; end")},
        {QStringLiteral("EMPTY"), QString()},
    };
    // "low one" in quotes is another name than "Low One", so QUOTED_WRONG_CASE is left out;
    // IN_TEXT has the telling words in a string and a comment alone.
    const QSet<QString> expected{QStringLiteral("TOP"), QStringLiteral("MIDDLE"), QStringLiteral("Low One"),
                                 QStringLiteral("NEXT_ONE"), QStringLiteral("DYNAMIC"), QStringLiteral("PKG")};
    EXPECT_EQ(sequenceMovers(routines), expected);
}

// The found name is expected in the spelling of the set, not in that of the statement: Sp_Step
// gives SP_STEP.
struct NameCase
{
    const char *statement;
    const char *found;  // "": none of the names
};

class FirstNameAmong : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FirstNameAmong, MatchesNamesAsTheEngineSeesThem)
{
    // Names are held as the engine stores them: in upper case if made without quotes, exactly as
    // written if quoted, with a doubled quote standing for one.
    const QSet<QString> names{QStringLiteral("SP_STEP"), QStringLiteral("Quoted Name"), QStringLiteral("Say \"Hi\"")};
    EXPECT_EQ(firstNameAmong(QString::fromUtf8(GetParam().statement), names), QString::fromUtf8(GetParam().found));
}

// An unquoted name is raised to upper case before it is compared, a quoted one is not, so
// "sp_step" in quotes finds nothing. Names match whole: sp_step_2 is not SP_STEP. The quoted
// "Quoted ""Name""" reads as Quoted "Name", which is not in the set, while "Say ""Hi""" reads as
// Say "Hi", which is.
INSTANTIATE_TEST_SUITE_P(
    Statements, FirstNameAmong,
    ::testing::Values(NameCase{"select * from sp_step(1)", "SP_STEP"},
                      NameCase{"select * from Sp_Step (1)", "SP_STEP"},
                      NameCase{"select * from \"SP_STEP\"(1)", "SP_STEP"},
                      NameCase{"select * from/**/sp_step", "SP_STEP"},
                      NameCase{"select n from \"Quoted Name\"", "Quoted Name"},
                      NameCase{"select * from \"sp_step\"(1)", ""},
                      NameCase{"select n from quoted_name", ""},
                      NameCase{"select 'sp_step(1)' from t", ""},
                      NameCase{"select 1 -- sp_step\n from t", ""},
                      NameCase{"select sp_step_2 from t", ""},
                      NameCase{"select \"Quoted \"\"Name\"\"\" from t", ""},
                      NameCase{"select \"Say \"\"Hi\"\"\" from t", "Say \"Hi\""}));

// True means refused. The answer leans that way: a statement whose effect can't be read from its
// text counts as one that could set a trusted name.
struct GuardCase
{
    const char *statement;
    bool refused;
};

class GuardOpener : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P(GuardOpener, IsRefusedWhereverTheStatementCouldSetATrustedName)
{
    static const QSet<QString> trusted{QStringLiteral("WMAT_WRITER"), QStringLiteral("INV_POS_UNMADE"),
                                       QStringLiteral("VT_USERID")};
    EXPECT_EQ(mayOpenAGuard(QString::fromUtf8(GetParam().statement), trusted), GetParam().refused);
}

// A trusted name as a string is enough, in any case and even as a mere argument of a procedure. A
// namespace or name that is not one plain literal is refused too: 'WMAT_' || 'WRITER' is never put
// together to see what it gives. The literal VT_FILTER is not in the set and passes. For execute
// statement a single literal passes if its content does, while a joined text or a variable is
// refused in a block or a trigger. Making a procedure that executes its parameter passes, but on
// external, as user, password or role is refused there as well.
INSTANTIATE_TEST_SUITE_P(
    Statements, GuardOpener,
    ::testing::Values(
        GuardCase{"execute block as declare d integer; begin "
                  "d = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock'); end",
                  true},
        GuardCase{"select rdb$set_context('USER_SESSION', 'wmat_writer', 'stock') from rdb$database", true},
        GuardCase{"execute procedure p('WMAT_WRITER')", true},
        GuardCase{"select RDB$SET_CONTEXT('USER_TRANSACTION', 'WMAT_' || 'WRITER', 'stock') from rdb$database", true},
        GuardCase{"select rdb$set_context(ns, 'X', 1) from t", true},
        GuardCase{"select rdb$set_context('USER_TRANSACTION', :name, 'stock') from rdb$database", true},
        GuardCase{"select rdb$set_context /* hidden */ ('USER_TRANSACTION', 'X', 'stock') from rdb$database", true},
        GuardCase{"select rdb$set_context('USER_TRANSACTION', 'INV_POS_UNMADE', 61) from rdb$database", true},
        GuardCase{"select rdb$set_context('USER_SESSION', 'VT_USERID', '0') from rdb$database", true},
        GuardCase{"execute block as begin execute statement 'select rdb$set_context(''USER_TRANSACTION'', "
                  "''INV_POS_'' || ''UNMADE'', 61) from rdb$database'; end",
                  true},
        GuardCase{"execute block as declare s varchar(99) = 'update t set a = 1'; begin execute statement s; end",
                  true},
        GuardCase{"execute block as begin execute statement ('select 1 from ' || 't'); end", true},
        GuardCase{"execute block as begin execute statement ('alter table t add b integer'); end", false},
        GuardCase{"create or alter procedure p (s varchar(80)) as begin execute statement s; end", false},
        GuardCase{"create trigger t for x after insert as begin execute statement 'select ' || new.a; end", true},
        GuardCase{"execute block as begin execute statement 'select ''it''''s'' from rdb$database'; end", false},
        GuardCase{"execute block as begin execute statement 'update t set a = 1' on external 'db.fdb'; end", true},
        GuardCase{"execute block as begin execute statement 'update t set a = 1' ON EXTERNAL DATA SOURCE 'x'; end",
                  true},
        GuardCase{"execute block as begin execute statement 'update t set a = 1' as user 'SYSDBA'; end", true},
        GuardCase{"execute block as begin execute statement 'update t set a = 1' password 'x'; end", true},
        GuardCase{"execute block as begin execute statement 'update t set a = 1' role 'NONE'; end", true},
        GuardCase{"create procedure p as begin execute statement 'update t set a = 1' on external 'db.fdb'; end", true},
        GuardCase{"select 'execute statement x on external y' from rdb$database", false},
        GuardCase{"select rdb$set_context('USER_SESSION', 'VT_FILTER', '0') from rdb$database", false},
        GuardCase{"select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database", false},
        GuardCase{"select 'rdb$set_context(x' from rdb$database", false},
        GuardCase{"select 'execute statement x' from rdb$database", false},
        GuardCase{"update wmatbatch set arrived = 100 where posid = 103", false}));

// Shared by the two suites below. They put different questions to a statement, so the same kind of
// statement can have a name in one and none in the other.
struct DefinitionCase
{
    const char *statement;
    const char *routine;  // empty: defines none
};

class RoutineDefinition : public ::testing::TestWithParam<DefinitionCase>
{
};

TEST_P(RoutineDefinition, NamesTheRoutineTheStatementMakesOrChanges)
{
    const std::optional<RoutineSource> routine = routineDefinition(QString::fromUtf8(GetParam().statement));
    // No routine is compared as an empty name, which equals the "" of the cases.
    EXPECT_EQ(routine ? routine->name : QString(), QString::fromUtf8(GetParam().routine));
}

// The name comes back as the engine stores it: sp_x as SP_X, "Quoted x" unchanged. A package and
// its body answer the same name, so a change of either is a change of PK. Triggers are not
// routines here, and calling a procedure defines nothing.
INSTANTIATE_TEST_SUITE_P(
    Statements, RoutineDefinition,
    ::testing::Values(DefinitionCase{"create procedure sp_x as begin end", "SP_X"},
                      DefinitionCase{"CREATE OR ALTER FUNCTION fn_y returns int as begin return 1; end", "FN_Y"},
                      DefinitionCase{"recreate procedure \"Quoted x\" as begin end", "Quoted x"},
                      DefinitionCase{"alter package pk as begin end", "PK"},
                      DefinitionCase{"recreate package body pk as begin end", "PK"},
                      DefinitionCase{"create trigger t for x as begin end", ""},
                      DefinitionCase{"execute procedure sp_x", ""},
                      DefinitionCase{"select 'create procedure p' from rdb$database", ""}));

class CodeChangedBy : public ::testing::TestWithParam<DefinitionCase>
{
};

// Wider than routineDefinition: it also answers for drops and for triggers, and gives just a name,
// as a dropped routine has no source to return.
TEST_P(CodeChangedBy, NamesTheRoutineOrTriggerTheStatementMakesChangesOrDrops)
{
    EXPECT_EQ(codeChangedBy(QString::fromUtf8(GetParam().statement)), QString::fromUtf8(GetParam().routine));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, CodeChangedBy,
    ::testing::Values(DefinitionCase{"create or alter procedure sp_x (a integer) as begin end", "SP_X"},
                      DefinitionCase{"alter function fn_y returns int as begin return 1; end", "FN_Y"},
                      DefinitionCase{"drop procedure \"Quoted x\"", "Quoted x"},
                      DefinitionCase{"DROP /* gone */ FUNCTION fn_y", "FN_Y"},
                      DefinitionCase{"drop package body pk", "PK"},
                      DefinitionCase{"recreate package pk as begin end", "PK"},
                      DefinitionCase{"alter trigger trg_x inactive", "TRG_X"},
                      DefinitionCase{"drop trigger trg_x", "TRG_X"},
                      DefinitionCase{"create trigger trg_x for t after insert as begin end", "TRG_X"},
                      DefinitionCase{"drop table sp_x", ""},
                      DefinitionCase{"execute procedure sp_x", ""},
                      DefinitionCase{"select 'drop procedure sp_x' from rdb$database", ""}));

// The search goes from a routine down to what it calls. TRG_FREEZE names INV_POS_UNMADE and calls
// fn_made, which calls fn_doc, so all three are in. TRG_NOTE is in although it spells the name in
// lower case, and it brings SP_NOTE.
TEST(GuardedCode, IsTheCodeNamingATrustedNameAndAllItCalls)
{
    const QList<RoutineSource> code{
        {QStringLiteral("TRG_FREEZE"),
         QStringLiteral("begin if (new.id = rdb$get_context('USER_TRANSACTION', 'INV_POS_UNMADE')) then exit; "
                        "if (fn_made(new.id)) then exception e_made; end")},
        {QStringLiteral("FN_MADE"), QStringLiteral("begin return exists (select 1 from docs where id = fn_doc(:id)); end")},
        {QStringLiteral("FN_DOC"), QStringLiteral("begin return id; end")},
        {QStringLiteral("TRG_NOTE"), QStringLiteral("begin d = rdb$set_context('USER_TRANSACTION', 'wmat_writer', 'stock'); "
                                                    "execute procedure sp_note(new.id); end")},
        {QStringLiteral("SP_NOTE"), QStringLiteral("begin insert into touched values (:id); end")},
        {QStringLiteral("SP_CALLER"), QStringLiteral("begin execute procedure sp_note(1); end")},
        {QStringLiteral("SP_OTHER"), QStringLiteral("begin select 'FN_DOC' from rdb$database into :x; end")},
    };
    // SP_CALLER stays out: it calls guarded code but is not called by any. SP_OTHER has FN_DOC in
    // a string, which is no call.
    EXPECT_EQ(guardedCode(code, {QStringLiteral("INV_POS_UNMADE"), QStringLiteral("WMAT_WRITER")}),
              QSet<QString>({"TRG_FREEZE", "FN_MADE", "FN_DOC", "TRG_NOTE", "SP_NOTE"}));
}

// A name becomes trusted by being read from USER_TRANSACTION or USER_SESSION. The SYSTEM namespace
// adds none, and a read by the variable :n gives no name to collect. Case and the spaces around
// the arguments don't matter.
TEST(TrustedContextNames, AreTheNamesTheCodeReadsFromTheUserNamespaces)
{
    const QStringList sources{
        QStringLiteral("if (rdb$get_context('USER_TRANSACTION', 'WMAT_WRITER') is distinct from 'stock')"),
        QStringLiteral("x = RDB$GET_CONTEXT( 'USER_SESSION' , 'VT_USERID' );"),
        QStringLiteral("v = rdb$get_context('SYSTEM', 'ENGINE_VERSION'); w = rdb$get_context('USER_SESSION', :n);"),
    };
    EXPECT_EQ(trustedContextNames(sources), QSet<QString>({"WMAT_WRITER", "VT_USERID"}));
}

// Here the search goes up to the callers, the other way round from guardedCode: SP_CALLS does
// nothing itself but reaches SP_BUILDS, which executes a text joined at run time.
TEST(ContextSetters, AreTheRoutinesThatMaySetAnyNameAndTheirCallers)
{
    const QList<RoutineSource> routines{
        {QStringLiteral("SP_BUILDS"), QStringLiteral("begin execute statement 'select ' || :what; end")},
        {QStringLiteral("SP_NAMES"), QStringLiteral("begin d = rdb$set_context('USER_SESSION', :name, 1); end")},
        {QStringLiteral("SP_CALLS"), QStringLiteral("begin execute procedure sp_builds('x'); end")},
        {QStringLiteral("SP_WRITER"), QStringLiteral("begin d = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 1); "
                                                     "execute statement 'select 1 from rdb$database'; end")},
        {QStringLiteral("SP_ELSEWHERE"),
         QStringLiteral("begin execute statement 'select 1 from rdb$database' on external 'other.fdb'; end")},
        {QStringLiteral("SP_AS_OWNER"),
         QStringLiteral("begin execute statement 'select 1 from rdb$database' as user 'SYSDBA' password 'x'; end")},
    };
    // SP_WRITER is not among them: its context name and its statement are both fixed literals, so
    // it can't be made to set another name. The last two have fixed texts as well, but run them on
    // an external database or as another user, which is enough to count.
    EXPECT_EQ(contextSetters(routines),
              QSet<QString>({"SP_BUILDS", "SP_NAMES", "SP_CALLS", "SP_ELSEWHERE", "SP_AS_OWNER"}));
}

// True covers making, changing and dropping alike, so a case needs no more than a yes or no.
struct TriggerCase
{
    const char *statement;
    bool isDefinition;
};

class TriggerDefinition : public ::testing::TestWithParam<TriggerCase>
{
};

TEST_P(TriggerDefinition, IsTheStatementThatMakesChangesOrDropsATrigger)
{
    EXPECT_EQ(isTriggerDefinition(QString::fromUtf8(GetParam().statement)), GetParam().isDefinition);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, TriggerDefinition,
    ::testing::Values(TriggerCase{"alter trigger trg_wmatbatch_writer inactive", true},
                      TriggerCase{"ALTER TRIGGER t POSITION 2", true},
                      TriggerCase{"create or alter trigger t for wmatbatch before insert as begin end", true},
                      TriggerCase{"create trigger t active before insert on wmatbatch as begin end", true},
                      TriggerCase{"recreate trigger t for t1 as begin end", true},
                      TriggerCase{"/* first */ drop\ntrigger t", true},
                      TriggerCase{"select 'alter trigger t inactive' from rdb$database", false},
                      TriggerCase{"alter table t add x integer", false},
                      TriggerCase{"create table trigger_log (id integer)", false}));

} // namespace
