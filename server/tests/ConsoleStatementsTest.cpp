// What the SQL console runs as one query and how it cuts a script: only
// terminators in code count.

#include "server/ConsoleStatements.h"

#include <gtest/gtest.h>

namespace {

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
    if (!c.query)
        EXPECT_FALSE(query.has_value()) << query.value_or(QString()).toStdString();
    else
        EXPECT_EQ(query, QString::fromUtf8(c.query));
}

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

} // namespace
