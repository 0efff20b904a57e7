/*
 * Checks the report's expression language in two directions: correct expressions must give the
 * right printed value, and faulty ones must name the fault and its position. Each case is parsed,
 * then evaluated against a fresh TestContext, which answers names from two maps. ExpressionValues
 * compares the formatted text, ExpressionErrors the message and column. The TextTemplates tests do
 * the same for text with expressions in square brackets, where positions count from the start of
 * the whole text.
 */
#include "platform/data/Decimal.h"
#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Fields of one dataset "ds" and a few variables, as a caller would answer them.
class TestContext : public EvalContext
{
public:
    QVariant fieldValue(const QString &dataset, const QString &field) override
    {
        // The dataset name matches in any letter case, which the case `DS."MatName"` relies on.
        // Position 0 is passed because the context does not know where in the expression the name
        // stood.
        if (dataset.compare(QStringLiteral("ds"), Qt::CaseInsensitive) != 0)
            throw ExpressionError(QStringLiteral("Unknown dataset \"%1\"").arg(dataset), 0);
        // The lookup lowers the asked name, so the keys of `fields` must be written in lower case
        // or they are not found.
        const auto found = fields.find(field.toLower());
        if (found == fields.end())
            throw ExpressionError(QStringLiteral("Dataset \"ds\" has no field \"%1\"").arg(field), 0);
        return found->second;
    }
    QVariant variableValue(const QString &name) override
    {
        // Same rule as for fields: `DocNum` and `DOCNUM` both become `docnum`, so keys with
        // capitals would be unreachable.
        const auto found = variables.find(name.toLower());
        if (found == variables.end())
            throw ExpressionError(QStringLiteral("Unknown name \"%1\"").arg(name), 0);
        return found->second;
    }
    // The node is ignored and a fixed number returned, so `sum(ds.price) + count()` gives 42 + 42
    // = 84 without any rows to count.
    QVariant aggregateValue(const ExprNode &) override { return 42; }
    const QLocale &locale() const override { return usedLocale; }

    // Decimal(1250, 2) is 12.50, kept with its two decimals. The default QVariant under `empty`
    // stands for a null field.
    std::map<QString, QVariant> fields{{QStringLiteral("price"), QVariant::fromValue(Decimal(1250, 2))},
                                       {QStringLiteral("amount"), 2},
                                       {QStringLiteral("name"), QStringLiteral("Anvil")},
                                       {QStringLiteral("day"), QDate(2024, 3, 5)},
                                       {QStringLiteral("empty"), QVariant()},
                                       {QStringLiteral("matname"), QStringLiteral("Box")}};
    std::map<QString, QVariant> variables{{QStringLiteral("showp"), true},
                                          {QStringLiteral("printtype"), 0},
                                          {QStringLiteral("docnum"), QStringLiteral("A-17")},
                                          {QStringLiteral("pricedisplayformatex"), QStringLiteral(",0.00")}};
    // The C locale keeps the expected texts independent of the machine's settings; a test that
    // needs another locale replaces it before evaluating.
    QLocale usedLocale = QLocale::c();
};

struct ValueCase
{
    const char *expression;
    const char *expected; // the value as a report shows it without a format
};

class ExpressionValues : public ::testing::TestWithParam<ValueCase>
{
};

// The empty format makes formatValue show the value in its default form, so the expected text also
// reflects the value's type: the bare field price prints as 12.50, while price * amount prints as
// 25.
TEST_P(ExpressionValues, ComputeWhatTheTemplateShows)
{
    TestContext context;
    const Expression expression = Expression::parse(QString::fromUtf8(GetParam().expression));
    EXPECT_EQ(formatValue(expression.evaluate(context), QString(), context.locale()), QString::fromUtf8(GetParam().expected))
        << GetParam().expression;
}

// Dates need working out: 5 March 2024 plus 30 days is 4 April, hence day 4, and 2024 * 100 + 3
// gives 202403. The rounding cases use numbers that binary floating point cannot hold exactly, so
// rounding the raw double could give 2.67 instead of 2.68.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionValues,
    ::testing::Values(
        // Arithmetic and precedence; integers stay whole, division gives fractions.
        ValueCase{"1 + 2 * 3", "7"}, ValueCase{"(1 + 2) * 3", "9"}, ValueCase{"7 / 2", "3.5"}, ValueCase{"-2 - -3", "1"},
        ValueCase{"0.1 + 0.2", "0.3"},
        // Fields, quoted or not, inside brackets or not; decimals computed as numbers.
        ValueCase{"ds.price * ds.amount", "25"}, ValueCase{"[ds.\"price\"]", "12.50"}, ValueCase{"DS.\"MatName\"", "Box"},
        // Text joins; a number or a null joins as its text.
        ValueCase{"'a' + 'b'", "ab"}, ValueCase{"'n=' + 3", "n=3"}, ValueCase{"'x' + ds.empty", "x"},
        ValueCase{"'it''s'", "it's"},
        // Nulls: arithmetic keeps them, equality knows them, coalesce replaces them.
        ValueCase{"ds.empty + 1", ""}, ValueCase{"isnull(ds.empty)", "true"}, ValueCase{"ds.empty = null", "true"},
        ValueCase{"ds.empty > 0", "false"}, ValueCase{"coalesce(ds.empty, 'none')", "none"},
        // Conditions: booleans, numbers as truth, comparisons and logic.
        ValueCase{"if(showp, 'yes', 'no')", "yes"}, ValueCase{"if(printtype, 1, 2)", "2"},
        ValueCase{"not (1 > 2) and 3 >= 3", "true"}, ValueCase{"'b' > 'a' or false", "true"}, ValueCase{"2 <> 2", "false"},
        // Variables are found whatever their letter case.
        ValueCase{"DocNum + '/' + DOCNUM", "A-17/A-17"},
        // Text and date functions.
        ValueCase{"upper(ds.name) + lower('X')", "ANVILx"}, ValueCase{"mid('abcdef', 2, 3)", "bcd"},
        ValueCase{"left('abcdef', 2) + right('abcdef', 2)", "abef"}, ValueCase{"pos('c', 'abc')", "3"},
        ValueCase{"length(trim('  ab '))", "2"}, ValueCase{"str(12) + str(ds.day)", "125 Mar 2024"},
        ValueCase{"year(ds.day) * 100 + month(ds.day)", "202403"}, ValueCase{"day(ds.day + 30)", "4"},
        // Rounding works on the decimal a number stands for, half away from zero.
        ValueCase{"round(2.675, 2)", "2.68"}, ValueCase{"round(-1.005, 2)", "-1.01"}, ValueCase{"abs(-3)", "3"},
        // Display formats, also taken from a variable.
        ValueCase{"format(1234567.891, ',0.00')", "1,234,567.89"}, ValueCase{"format(0.5, ',0.##')", "0.5"},
        ValueCase{"format(1234.5, ',0.')", "1,235"}, ValueCase{"format(3, '#,##0.00 pcs')", "3.00 pcs"},
        ValueCase{"format(-0.001, '0.00')", "0.00"}, ValueCase{"format(ds.price, PriceDisplayFormatEx)", "12.50"},
        ValueCase{"format(ds.day, 'dd.MM.yyyy')", "05.03.2024"}, ValueCase{"format(ds.empty, ',0.00')", ""},
        // Aggregates read what the report has counted.
        ValueCase{"sum(ds.price) + count()", "84"}));

// The same format text must follow the locale of the context: Russian groups thousands with a
// no-break space (U+00A0) and uses a decimal comma, though the format itself is written with `,`
// and `.`.
TEST(ExpressionFormats, FollowTheReportLanguage)
{
    TestContext context;
    context.usedLocale = QLocale(QLocale::Russian);
    const Expression expression = Expression::parse(QStringLiteral("format(1234.5, ',0.00')"));
    EXPECT_EQ(expression.evaluate(context).toString(), QStringLiteral("1\u00A0234,50"));
}

// Positions count characters from 1. An error at the end of the text points one past it: `1 +` has
// three characters and reports 4.
struct ErrorCase
{
    const char *expression;
    const char *message; // a part of the message
    int position;
};

class ExpressionErrors : public ::testing::TestWithParam<ErrorCase>
{
};

// Parsing and evaluating share one try block, so a case may fail in either step. FAIL is reached
// when neither throws.
TEST_P(ExpressionErrors, NameTheFaultAndItsPlace)
{
    TestContext context;
    try {
        Expression::parse(QString::fromUtf8(GetParam().expression)).evaluate(context);
        FAIL() << "no error for " << GetParam().expression;
    } catch (const ExpressionError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(GetParam().message))) << error.what();
        EXPECT_EQ(error.position(), GetParam().position) << error.what();
    }
}

// For operators the position is that of the sign: in `1 + 1 / 0` the slash is the seventh
// character. For unknown names it is where the name starts, 5 in `2 * nosuch`, although
// TestContext throws with position 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionErrors,
    ::testing::Values(
        // Found while reading.
        ErrorCase{"1 +", "Unexpected end", 4}, ErrorCase{"foo(1)", "Unknown function 'foo'", 1},
        ErrorCase{"left('a')", "takes 2", 1}, ErrorCase{"'abc", "Unterminated", 1}, ErrorCase{"1 $ 2", "Unexpected character", 3},
        ErrorCase{"(1 + 2", "')' expected", 7}, ErrorCase{"sum(ds.price, Band1)", "quoted name", 15},
        ErrorCase{"\"price\"", "needs a dataset", 1}, ErrorCase{"1 2", "Unexpected '2'", 3},
        // Found while computing.
        ErrorCase{"1 + 1 / 0", "Division by zero", 7}, ErrorCase{"'a' * 2", "Cannot compute text * number", 5},
        ErrorCase{"ds.day < 'x'", "Cannot compare date with text", 8}, ErrorCase{"2 * nosuch", "Unknown name \"nosuch\"", 5},
        ErrorCase{"ds.nofield", "has no field \"nofield\"", 1}, ErrorCase{"year('x')", "needs a date", 6}));

// The format given to evaluate applies to numeric results, so the amount 2 becomes 2.00, while the
// text A-17 passes unchanged. The second template has brackets inside brackets, so the first `]`
// must not end the outer expression.
TEST(TextTemplates, FillTheirExpressionsWithTheObjectsFormat)
{
    TestContext context;
    const TextTemplate text = TextTemplate::parse(QStringLiteral("No. [DocNum]: [ds.price] x [ds.\"amount\"] = [ds.price * ds.amount]"));
    EXPECT_EQ(text.evaluate(context, QStringLiteral(",0.00")), QStringLiteral("No. A-17: 12.50 x 2.00 = 25.00"));
    EXPECT_EQ(TextTemplate::parse(QStringLiteral("[if(showp, [ds.name], '-')]")).evaluate(context, QString()),
              QStringLiteral("Anvil"));
    EXPECT_FALSE(TextTemplate::parse(QStringLiteral("plain text")).hasExpressions());
}

// In `ab [1 +]` the missing operand is noticed at the closing bracket, character 8; an unclosed
// bracket is reported where it opens, character 4. Nothing is evaluated here, so the unknown name
// `x` does no harm.
TEST(TextTemplates, CountErrorPositionsInTheWholeText)
{
    for (const auto &[text, position] : {std::pair{"ab [1 +]", 8}, std::pair{"ab [1 +", 4}, std::pair{"[x] [1 $ 2]", 8}}) {
        try {
            TextTemplate::parse(QString::fromUtf8(text));
            FAIL() << text;
        } catch (const ExpressionError &error) {
            EXPECT_EQ(error.position(), position) << text << ": " << error.what();
        }
    }
}

} // namespace
