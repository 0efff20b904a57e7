/*
 * Checks how fb::parseNamedParameters replaces :name placeholders with ? marks while leaving
 * literals, quoted identifiers and comments untouched. A table supplies each input with the SQL
 * and the names it should give, and one parameterized test body compares both results. It works on
 * text alone, so no database is opened.
 */
#include "platform/fb/FbStatement.h"

#include <gtest/gtest.h>

namespace {

struct NamedCase
{
    const char *text;
    const char *sql;
    // One entry per ? in the rewritten SQL, in order of appearance, so a repeated name is listed
    // again: :x, :id, :x gives x, id, x.
    QStringList names;
};

// GoogleTest finds this overload through the argument's namespace and shows the SQL text when a
// case fails.
void PrintTo(const NamedCase &c, std::ostream *os)
{
    *os << c.text;
}

class NamedParameters : public ::testing::TestWithParam<NamedCase>
{
};

TEST_P(NamedParameters, BecomePositionsOutsideLiteralsAndComments)
{
    const NamedCase &c = GetParam();
    const fb::NamedSql parsed = fb::parseNamedParameters(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.sql, QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.positions, c.names);
}

// A letter or underscore must follow the colon, so :$no, :1 and a lone colon stay as they are,
// although $ and digits may come later, as in :_yes$1. A doubled quote does not end its literal,
// and an unterminated literal or comment runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParameters,
    ::testing::Values(
        NamedCase{"select * from t where a = :a and b = :B_2", "select * from t where a = ? and b = ?", {"a", "B_2"}},
        NamedCase{"select :id", "select ?", {"id"}},
        NamedCase{"update t set x = :x where id = :id and y = :x", "update t set x = ? where id = ? and y = ?",
                  {"x", "id", "x"}},
        NamedCase{"select ':no' from t where a = :yes", "select ':no' from t where a = ?", {"yes"}},
        NamedCase{"select 'it''s :no' , :yes from t", "select 'it''s :no' , ? from t", {"yes"}},
        NamedCase{"select \"col:no\" from t where \"a\"\"b\" = :v", "select \"col:no\" from t where \"a\"\"b\" = ?",
                  {"v"}},
        NamedCase{"select a -- :no\nfrom t where b = :yes", "select a -- :no\nfrom t where b = ?", {"yes"}},
        NamedCase{"select /* :no\n:no */ a from t where b = :yes", "select /* :no\n:no */ a from t where b = ?",
                  {"yes"}},
        NamedCase{"select a/:b from t", "select a/? from t", {"b"}},
        NamedCase{"select a - :b from t", "select a - ? from t", {"b"}},
        NamedCase{"select a from t where x = :$no and y = :_yes$1", "select a from t where x = :$no and y = ?",
                  {"_yes$1"}},
        NamedCase{"select a from t where x = :1 and y = : z", "select a from t where x = :1 and y = : z", {}},
        NamedCase{"select 'unterminated :no", "select 'unterminated :no", {}},
        NamedCase{"select a from t /* unterminated :no", "select a from t /* unterminated :no", {}},
        NamedCase{"insert into t values (:имя, :año)", "insert into t values (?, ?)", {"имя", "año"}},
        NamedCase{"select a from t where b = :", "select a from t where b = :", {}}));

} // namespace
