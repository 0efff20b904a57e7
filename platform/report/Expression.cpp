/*
 * Parses expression text into a tree of constant nodes and evaluates that tree against an
 * EvalContext. The parser pulls tokens from the lexer one at a time and descends from the loosest
 * operator to the tightest; evaluateNode later walks the result and asks the context for
 * variables, fields and aggregates. TextTemplate cuts mixed text into literals and bracketed
 * expressions and joins their formatted values. Failures travel as ExpressionError with a position
 * counted from 1; position 0 means not yet known and is filled in on the way out by the nearest
 * evaluateNode.
 */
#include "platform/report/Expression.h"

#include "platform/data/Decimal.h"
#include "platform/data/FieldType.h"
#include "platform/report/ReportError.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <map>

namespace report {

namespace {

// The text is the decoded content: quoted tokens come without their outer quotes and with doubled
// quotes reduced to one.
struct Token
{
    enum class Type { End, Number, String, QuotedName, Name, Symbol };
    Type type = Type::End;
    QString text;
    int position = 0; // from 1
};

// Holds one token of lookahead. The constructor reads the first one, so current() is valid at
// once, and a malformed token throws when the token before it is taken.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) { advance(); }

    const Token &current() const { return m_current; }
    Token take()
    {
        // Copied first, because advance() overwrites m_current.
        Token token = m_current;
        advance();
        return token;
    }

private:
    void advance()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        // The fresh token has type End, which stays in place when the text has run out; its
        // position is then one past the last character. Advancing again gives End again.
        m_current = Token{};
        m_current.position = int(m_pos) + 1;
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text.at(m_pos);
        if (c.isDigit())
            readNumber();
        else if (c == u'\'')
            readQuoted(u'\'', Token::Type::String);
        else if (c == u'"')
            readQuoted(u'"', Token::Type::QuotedName);
        else if (c.isLetter() || c == u'_')
            readName();
        else
            readSymbol();
    }

    void readNumber()
    {
        const qsizetype start = m_pos;
        // Takes every digit and point in a row, so "1.2.3" is a single token, which parseNumber
        // then rejects as a whole.
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.'))
            ++m_pos;
        m_current.type = Token::Type::Number;
        m_current.text = m_text.mid(start, m_pos - start);
    }

    // A quote inside is written twice.
    void readQuoted(QChar quote, Token::Type type)
    {
        // Remembers the opening quote, so that an unterminated text is reported where it begins
        // and not at the end of the input.
        const int start = int(m_pos) + 1;
        ++m_pos;
        QString value;
        for (;;) {
            if (m_pos >= m_text.size())
                throw ExpressionError(QStringLiteral("Unterminated quoted text"), start);
            const QChar c = m_text.at(m_pos++);
            if (c == quote) {
                // A quote followed by another stands for one quote character: 'it''s' gives it's.
                // A lone one ends the text.
                if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                    value += quote;
                    ++m_pos;
                    continue;
                }
                break;
            }
            value += c;
        }
        m_current.type = type;
        m_current.text = value;
    }

    void readName()
    {
        const qsizetype start = m_pos;
        // Digits and '#' may follow but not begin a name: advance() sends a leading digit to
        // readNumber, and a leading '#' fails in readSymbol.
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_'
                                         || m_text.at(m_pos) == u'#'))
            ++m_pos;
        m_current.type = Token::Type::Name;
        m_current.text = m_text.mid(start, m_pos - start);
    }

    void readSymbol()
    {
        static const QString twoCharacterSymbols[] = {QStringLiteral("<>"), QStringLiteral("<="),
                                                       QStringLiteral(">=")};
        // The longer symbols are tried first; otherwise "<=" would come out as "<" and "=".
        for (const QString &symbol : twoCharacterSymbols) {
            if (QStringView(m_text).mid(m_pos).startsWith(symbol)) {
                m_current.type = Token::Type::Symbol;
                m_current.text = symbol;
                m_pos += 2;
                return;
            }
        }
        const QChar c = m_text.at(m_pos);
        if (!QStringLiteral("+-*/=<>()[],.").contains(c))
            throw ExpressionError(QStringLiteral("Unexpected character '%1'").arg(c), int(m_pos) + 1);
        m_current.type = Token::Type::Symbol;
        m_current.text = c;
        ++m_pos;
    }

    // A reference, so the text must outlive the lexer. Expression::parse meets this, as its parser
    // is a temporary that ends before the call returns.
    const QString &m_text;
    qsizetype m_pos = 0;
    Token m_current;
};

// Arity of each function: minimum and maximum argument count.
const std::map<QString, std::pair<int, int>> &functionArity()
{
    // Keys are lower case because parseCall looks names up in lower case. A function added here
    // also needs its branch in evaluateCall or evaluateTextCall.
    static const std::map<QString, std::pair<int, int>> arity = {
        {QStringLiteral("if"), {3, 3}},        {QStringLiteral("upper"), {1, 1}},
        {QStringLiteral("lower"), {1, 1}},     {QStringLiteral("trim"), {1, 1}},
        {QStringLiteral("length"), {1, 1}},    {QStringLiteral("left"), {2, 2}},
        {QStringLiteral("right"), {2, 2}},     {QStringLiteral("mid"), {3, 3}},
        {QStringLiteral("pos"), {2, 2}},       {QStringLiteral("str"), {1, 1}},
        {QStringLiteral("format"), {2, 2}},    {QStringLiteral("round"), {2, 2}},
        {QStringLiteral("abs"), {1, 1}},       {QStringLiteral("isnull"), {1, 1}},
        {QStringLiteral("coalesce"), {2, 2}},  {QStringLiteral("year"), {1, 1}},
        {QStringLiteral("month"), {1, 1}},     {QStringLiteral("day"), {1, 1}},
        {QStringLiteral("today"), {0, 0}},
    };
    return arity;
}

// parseCall looks here before functionArity, so these names follow the argument rule of
// takeAggregateBand instead of a fixed arity.
const std::map<QString, AggregateKind> &aggregateNames()
{
    static const std::map<QString, AggregateKind> names = {
        {QStringLiteral("sum"), AggregateKind::Sum}, {QStringLiteral("count"), AggregateKind::Count},
        {QStringLiteral("avg"), AggregateKind::Avg}, {QStringLiteral("min"), AggregateKind::Min},
        {QStringLiteral("max"), AggregateKind::Max},
    };
    return names;
}

// Recursive descent with one method for each level of binding: or, and, not, comparison, sum,
// product, minus, primary. Each level reads its operands through the next tighter one, so 1 + 2 *
// 3 puts the product below the sum.
class Parser
{
public:
    explicit Parser(const QString &text) : m_lexer(text) {}

    ExprPtr parseAll()
    {
        ExprPtr root = parseOr();
        // Without this check "1 2" would parse as 1 and the rest would be dropped silently.
        if (m_lexer.current().type != Token::Type::End)
            fail(QStringLiteral("Unexpected '%1'").arg(m_lexer.current().text));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &message) { throw ExpressionError(message, m_lexer.current().position); }

    bool atSymbol(const QString &symbol) const
    {
        return m_lexer.current().type == Token::Type::Symbol && m_lexer.current().text == symbol;
    }

    // The words and, or and not reach the parser as ordinary names, in any letter case.
    bool atWord(const QString &word) const
    {
        return m_lexer.current().type == Token::Type::Name
               && m_lexer.current().text.compare(word, Qt::CaseInsensitive) == 0;
    }

    void expect(const QString &symbol)
    {
        if (!atSymbol(symbol))
            fail(QStringLiteral("'%1' expected").arg(symbol));
        m_lexer.take();
    }

    // Nodes turn const here, once they are filled in; evaluation reads them and keeps no state in
    // them.
    static ExprPtr node(ExprNode value) { return std::make_shared<const ExprNode>(std::move(value)); }

    ExprPtr binary(const QString &op, int position, ExprPtr left, ExprPtr right)
    {
        ExprNode n;
        n.kind = ExprNode::Kind::Binary;
        n.name = op;
        n.position = position;
        n.args = {std::move(left), std::move(right)};
        return node(std::move(n));
    }

    ExprPtr parseOr()
    {
        ExprPtr left = parseAnd();
        while (atWord(QStringLiteral("or"))) {
            const int position = m_lexer.take().position;
            // The tree so far becomes the left operand, so a chain groups from the left: a or b or
            // c is (a or b) or c.
            left = binary(QStringLiteral("or"), position, left, parseAnd());
        }
        return left;
    }

    ExprPtr parseAnd()
    {
        ExprPtr left = parseNot();
        while (atWord(QStringLiteral("and"))) {
            const int position = m_lexer.take().position;
            left = binary(QStringLiteral("and"), position, left, parseNot());
        }
        return left;
    }

    // Binds looser than a comparison, so "not a = b" negates the whole comparison. The recursion
    // allows "not not a".
    ExprPtr parseNot()
    {
        if (!atWord(QStringLiteral("not")))
            return parseComparison();
        ExprNode n;
        n.kind = ExprNode::Kind::Unary;
        n.name = QStringLiteral("not");
        n.position = m_lexer.take().position;
        n.args = {parseNot()};
        return node(std::move(n));
    }

    ExprPtr parseComparison()
    {
        ExprPtr left = parseAdditive();
        static const QString operators[] = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                            QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        // Takes at most one comparison. In "1 < 2 < 3" the second "<" is left unread, and parseAll
        // reports it.
        for (const QString &op : operators) {
            if (atSymbol(op)) {
                const int position = m_lexer.take().position;
                return binary(op, position, left, parseAdditive());
            }
        }
        return left;
    }

    ExprPtr parseAdditive()
    {
        ExprPtr left = parseMultiplicative();
        // Grouping from the left matters for subtraction: 10 - 3 - 2 is 7 - 2, not 10 - 1.
        while (atSymbol(QStringLiteral("+")) || atSymbol(QStringLiteral("-"))) {
            const Token op = m_lexer.take();
            left = binary(op.text, op.position, left, parseMultiplicative());
        }
        return left;
    }

    ExprPtr parseMultiplicative()
    {
        ExprPtr left = parseUnary();
        while (atSymbol(QStringLiteral("*")) || atSymbol(QStringLiteral("/"))) {
            const Token op = m_lexer.take();
            left = binary(op.text, op.position, left, parseUnary());
        }
        return left;
    }

    // Binds tighter than the product, so "-2 * 3" is (-2) * 3 and "2 * -3" needs no parentheses.
    ExprPtr parseUnary()
    {
        if (!atSymbol(QStringLiteral("-")))
            return parsePrimary();
        ExprNode n;
        n.kind = ExprNode::Kind::Unary;
        n.name = QStringLiteral("-");
        n.position = m_lexer.take().position;
        n.args = {parseUnary()};
        return node(std::move(n));
    }

    ExprPtr parsePrimary()
    {
        // A copy, because taking the token would replace the one that current() refers to.
        const Token token = m_lexer.current();
        switch (token.type) {
        case Token::Type::End:
            // fail does not return, so control cannot run on into the next case.
            fail(QStringLiteral("Unexpected end of expression"));
        case Token::Type::Number:
            return parseNumber();
        case Token::Type::String: {
            m_lexer.take();
            return literal(token.text, token.position);
        }
        case Token::Type::QuotedName:
            fail(QStringLiteral("A quoted field name needs a dataset before it"));
        case Token::Type::Name:
            return parseName();
        case Token::Type::Symbol:
            break;
        }
        if (atSymbol(QStringLiteral("(")) || atSymbol(QStringLiteral("["))) {
            // Square brackets group just as round ones do, but each must be closed by its own
            // kind. No node is made for them, so "(a)" and "a" give the same tree.
            const QString closing = atSymbol(QStringLiteral("(")) ? QStringLiteral(")") : QStringLiteral("]");
            m_lexer.take();
            ExprPtr inner = parseOr();
            expect(closing);
            return inner;
        }
        fail(QStringLiteral("Unexpected '%1'").arg(token.text));
    }

    static ExprPtr literal(const QVariant &value, int position)
    {
        ExprNode n;
        n.kind = ExprNode::Kind::Literal;
        n.value = value;
        n.position = position;
        return node(std::move(n));
    }

    ExprPtr parseNumber()
    {
        const Token token = m_lexer.take();
        bool ok = false;
        const double value = token.text.toDouble(&ok);
        if (!ok)
            throw ExpressionError(QStringLiteral("Bad number '%1'").arg(token.text), token.position);
        // Whole numbers below 1e15, which a double holds exactly, become integer literals, and
        // sums of them stay integers. "2" is an integer and "2.0" a double.
        if (!token.text.contains(u'.') && std::abs(value) < 1e15)
            return literal(qlonglong(value), token.position);
        return literal(value, token.position);
    }

    ExprPtr parseName()
    {
        const Token name = m_lexer.take();
        const QString lower = name.text.toLower();
        // The next token decides before the word itself does: a name followed by "(" or "." is a
        // call or a field, even if it reads true, false or null.
        if (atSymbol(QStringLiteral("(")))
            return parseCall(name, lower);
        if (atSymbol(QStringLiteral(".")))
            return parseField(name);
        if (lower == u"true" || lower == u"false")
            return literal(lower == u"true", name.position);
        if (lower == u"null")
            return literal(QVariant(), name.position);
        ExprNode n;
        n.kind = ExprNode::Kind::Variable;
        // Keeps the spelling as written; usesVariable and isVariable compare without regard to
        // case.
        n.name = name.text;
        n.position = name.position;
        return node(std::move(n));
    }

    ExprPtr parseField(const Token &dataset)
    {
        // Drops the point, which is a token of its own. The field name may be quoted, for names
        // with blanks such as Orders."Unit price".
        m_lexer.take();
        const Token field = m_lexer.take();
        if (field.type != Token::Type::Name && field.type != Token::Type::QuotedName)
            throw ExpressionError(QStringLiteral("Field name expected after '%1.'").arg(dataset.text), field.position);
        ExprNode n;
        n.kind = ExprNode::Kind::Field;
        n.name = dataset.text;
        n.field = field.text;
        n.position = dataset.position;
        return node(std::move(n));
    }

    std::vector<ExprPtr> parseArguments()
    {
        expect(QStringLiteral("("));
        std::vector<ExprPtr> args;
        // An empty list is handled apart, since parseOr would fail on the ")". For the same reason
        // a trailing comma as in "f(1,)" is an error.
        if (atSymbol(QStringLiteral(")"))) {
            m_lexer.take();
            return args;
        }
        for (;;) {
            args.push_back(parseOr());
            if (atSymbol(QStringLiteral(")"))) {
                m_lexer.take();
                return args;
            }
            expect(QStringLiteral(","));
        }
    }

    ExprPtr parseCall(const Token &name, const QString &lower)
    {
        ExprNode n;
        n.position = name.position;
        // Stored in lower case, because the evaluator compares function names exactly.
        n.name = lower;
        n.args = parseArguments();
        const int count = int(n.args.size());
        if (const auto aggregate = aggregateNames().find(lower); aggregate != aggregateNames().end()) {
            n.kind = ExprNode::Kind::Aggregate;
            n.aggregate = aggregate->second;
            takeAggregateBand(n);
            return node(std::move(n));
        }
        const auto arity = functionArity().find(lower);
        if (arity == functionArity().end())
            throw ExpressionError(QStringLiteral("Unknown function '%1'").arg(name.text), name.position);
        if (count < arity->second.first || count > arity->second.second)
            throw ExpressionError(QStringLiteral("'%1' takes %2 argument(s)").arg(name.text).arg(arity->second.first),
                                  name.position);
        n.kind = ExprNode::Kind::Call;
        return node(std::move(n));
    }

    // count(['Band']); sum(value[, 'Band']) and its kin. The band is a text literal.
    static void takeAggregateBand(ExprNode &n)
    {
        // count takes no value, the others take one, and each accepts one more argument for the
        // band: none or one for count, one or two for sum.
        const size_t valueArguments = n.aggregate == AggregateKind::Count ? 0 : 1;
        if (n.args.size() < valueArguments || n.args.size() > valueArguments + 1)
            throw ExpressionError(QStringLiteral("'%1' takes %2 or %3 argument(s)")
                                      .arg(n.name)
                                      .arg(valueArguments)
                                      .arg(valueArguments + 1),
                                  n.position);
        if (n.args.size() == valueArguments + 1) {
            const ExprNode &band = *n.args.back();
            // The band must be known while parsing. A joined text such as 'A' + 'B' is a binary
            // node, not a literal, and is refused.
            if (band.kind != ExprNode::Kind::Literal || band.value.typeId() != QMetaType::QString)
                throw ExpressionError(QStringLiteral("The band of '%1' must be a quoted name").arg(n.name),
                                      band.position);
            n.band = band.value.toString();
            // Taken out again, so that args holds nothing but the value to aggregate, and is empty
            // for count.
            n.args.pop_back();
        }
    }

    Lexer m_lexer;
};

[[noreturn]] void failAt(const ExprNode &node, const QString &message)
{
    throw ExpressionError(message, node.position);
}

// Names types for error messages. Null is tested first, so an empty value reads as null whatever
// its type.
QString typeName(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (isNumericValue(value))
        return QStringLiteral("number");
    if (isDateValue(value))
        return QStringLiteral("date");
    if (value.typeId() == QMetaType::Bool)
        return QStringLiteral("boolean");
    return QStringLiteral("text");
}

// Decimal and double do not count, so arithmetic that involves either gives a double.
bool isInteger(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
           || type == QMetaType::ULongLong;
}

// A plain date stands for the start of its day, which lets dates and date-times be compared and
// subtracted.
QDateTime toDateTime(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
}

// Date arithmetic keeps the kind of its date operand.
QVariant shiftedDate(const QVariant &date, double days)
{
    // A plain date moves by whole days, rounded down: 1.5 adds one day and -0.5 goes back one. A
    // date-time takes the fraction as well, so 0.5 adds 43200000 milliseconds.
    if (date.typeId() == QMetaType::QDate)
        return date.toDate().addDays(qint64(std::floor(days)));
    return date.toDateTime().addMSecs(qint64(std::llround(days * 86400000.0)));
}

QVariant numericResult(double value, bool integral)
{
    // Integer results are computed in double, which holds whole numbers exactly up to about
    // 9.007e15. Beyond 9e15 the value stays a double, which also keeps the conversion within
    // range.
    if (integral && std::abs(value) < 9e15)
        return qlonglong(value);
    return value;
}

QVariant add(const ExprNode &node, const QVariant &a, const QVariant &b)
{
    // Text comes before the null check, so 'a' + null is 'a', while 1 + null is null. Other
    // operands are joined by QVariant's own conversion, not by formatValue and the locale.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() + b.toString();
    if (a.isNull() || b.isNull())
        return QVariant();
    // The date has to stand on the left; a number plus a date ends in the error below.
    if (isDateValue(a) && isNumericValue(b))
        return shiftedDate(a, toNumber(b));
    if (isNumericValue(a) && isNumericValue(b))
        return numericResult(toNumber(a) + toNumber(b), isInteger(a) && isInteger(b));
    failAt(node, QStringLiteral("Cannot add %1 and %2").arg(typeName(a), typeName(b)));
}

QVariant arithmetic(const ExprNode &node, const QVariant &a, const QVariant &b)
{
    const QString &op = node.name;
    if (op == u"+")
        return add(node, a, b);
    // Null wins over the type and zero checks, so null / 0 is null and not an error.
    if (a.isNull() || b.isNull())
        return QVariant();
    // Two dates give their distance in days as a double, with a fraction when times are involved:
    // 36 hours are 1.5.
    if (op == u"-" && isDateValue(a) && isDateValue(b))
        return double(toDateTime(b).msecsTo(toDateTime(a))) / 86400000.0;
    if (op == u"-" && isDateValue(a) && isNumericValue(b))
        return shiftedDate(a, -toNumber(b));
    if (!isNumericValue(a) || !isNumericValue(b))
        failAt(node, QStringLiteral("Cannot compute %1 %2 %3").arg(typeName(a), op, typeName(b)));
    const double x = toNumber(a);
    const double y = toNumber(b);
    if (op == u"-")
        return numericResult(x - y, isInteger(a) && isInteger(b));
    if (op == u"*")
        return numericResult(x * y, isInteger(a) && isInteger(b));
    // Reached by division alone, the other operators having returned above. The quotient is a
    // double even for integers: 7 / 2 is 3.5.
    if (y == 0)
        failAt(node, QStringLiteral("Division by zero"));
    return x / y;
}

// -1, 0, 1; or nullopt when the two cannot be ordered.
std::optional<int> compareValues(const QVariant &a, const QVariant &b)
{
    // Numbers of different types are compared as doubles, so 2 equals 2.0.
    if (isNumericValue(a) && isNumericValue(b)) {
        const double x = toNumber(a);
        const double y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateValue(a) && isDateValue(b)) {
        const QDateTime x = toDateTime(a);
        const QDateTime y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Texts compare by character code, with upper and lower case distinct. Mixed kinds, such as a
    // text and a number, fall through to nullopt, which comparison reports as an error.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const int order = a.toString().compare(b.toString());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return std::nullopt;
}

// Null equals only null; ordering a null gives false.
QVariant comparison(const ExprNode &node, const QVariant &a, const QVariant &b)
{
    const QString &op = node.name;
    // Nulls are settled before compareValues, which would find no common kind for them.
    if (a.isNull() || b.isNull()) {
        const bool same = a.isNull() && b.isNull();
        if (op == u"=")
            return same;
        if (op == u"<>")
            return !same;
        return false;
    }
    const std::optional<int> order = compareValues(a, b);
    if (!order)
        failAt(node, QStringLiteral("Cannot compare %1 with %2").arg(typeName(a), typeName(b)));
    if (op == u"=")
        return *order == 0;
    if (op == u"<>")
        return *order != 0;
    if (op == u"<")
        return *order < 0;
    if (op == u">")
        return *order > 0;
    if (op == u"<=")
        return *order <= 0;
    return *order >= 0;
}

QVariant evaluateBinary(const ExprNode &node, EvalContext &context)
{
    const QString &op = node.name;
    // The right side is evaluated only when the left leaves the result open. This lets "x <> 0 and
    // 10 / x > 1" pass over the division when x is 0.
    if (op == u"and")
        return toBool(evaluateNode(*node.args[0], context)) && toBool(evaluateNode(*node.args[1], context));
    if (op == u"or")
        return toBool(evaluateNode(*node.args[0], context)) || toBool(evaluateNode(*node.args[1], context));
    const QVariant a = evaluateNode(*node.args[0], context);
    const QVariant b = evaluateNode(*node.args[1], context);
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=")
        return comparison(node, a, b);
    return arithmetic(node, a, b);
}

QVariant evaluateUnary(const ExprNode &node, EvalContext &context)
{
    const QVariant value = evaluateNode(*node.args[0], context);
    // toBool makes null false, so "not null" is true, whereas "-null" below stays null.
    if (node.name == u"not")
        return !toBool(value);
    if (value.isNull())
        return QVariant();
    if (!isNumericValue(value))
        failAt(node, QStringLiteral("Cannot negate %1").arg(typeName(value)));
    return numericResult(-toNumber(value), isInteger(value));
}

QString textArgument(const ExprNode &node, EvalContext &context, size_t index)
{
    const QVariant value = evaluateNode(*node.args[index], context);
    // Values that are not text appear as they would on display, in the context's locale; null
    // gives an empty text.
    return value.typeId() == QMetaType::QString || value.isNull() ? value.toString()
                                                                  : formatValue(value, QString(), context.locale());
}

double numberArgument(const ExprNode &node, EvalContext &context, size_t index)
{
    const QVariant value = evaluateNode(*node.args[index], context);
    // The error points at the argument rather than at the call, so the message leads to the faulty
    // operand.
    if (!isNumericValue(value))
        failAt(*node.args[index], QStringLiteral("'%1' needs a number, not %2").arg(node.name, typeName(value)));
    return toNumber(value);
}

QDate dateArgument(const ExprNode &node, EvalContext &context)
{
    const QVariant value = evaluateNode(*node.args[0], context);
    // Plain null is not a date, so year(null) is an error where null + 1 would give null.
    if (!isDateValue(value))
        failAt(*node.args[0], QStringLiteral("'%1' needs a date, not %2").arg(node.name, typeName(value)));
    return toDateTime(value).date();
}

// Handles the calls evaluateCall has not dealt with. Argument 0 is evaluated up front, as every
// function here takes a text first, and a name that matches no test ends up at pos.
QVariant evaluateTextCall(const ExprNode &node, EvalContext &context)
{
    const QString &name = node.name;
    const QString text = textArgument(node, context, 0);
    if (name == u"upper")
        return text.toUpper();
    if (name == u"lower")
        return text.toLower();
    if (name == u"trim")
        return text.trimmed();
    if (name == u"length")
        return qlonglong(text.size());
    if (name == u"str")
        return text;
    if (name == u"left")
        return text.left(qsizetype(numberArgument(node, context, 1)));
    if (name == u"right")
        return text.right(qsizetype(numberArgument(node, context, 1)));
    // Positions count from 1 in expressions and from 0 in QString: mid('report', 2, 3) gives
    // "epo".
    if (name == u"mid")
        return text.mid(qsizetype(numberArgument(node, context, 1)) - 1, qsizetype(numberArgument(node, context, 2)));
    // pos(part, text): 1-based place of part in text, 0 when absent.
    return qlonglong(textArgument(node, context, 1).indexOf(text) + 1);
}

QVariant evaluateCall(const ExprNode &node, EvalContext &context)
{
    const QString &name = node.name;
    // Evaluates the chosen branch alone, so if(x = 0, 0, 10 / x) does not fail on zero.
    if (name == u"if")
        return toBool(evaluateNode(*node.args[0], context)) ? evaluateNode(*node.args[1], context)
                                                            : evaluateNode(*node.args[2], context);
    if (name == u"isnull")
        return evaluateNode(*node.args[0], context).isNull();
    if (name == u"coalesce") {
        const QVariant first = evaluateNode(*node.args[0], context);
        return first.isNull() ? evaluateNode(*node.args[1], context) : first;
    }
    if (name == u"today")
        return QDate::currentDate();
    if (name == u"format")
        return formatValue(evaluateNode(*node.args[0], context), textArgument(node, context, 1), context.locale());
    if (name == u"round") {
        const QVariant value = evaluateNode(*node.args[0], context);
        // Null is answered before numberArgument looks at the value. That call evaluates the first
        // argument a second time.
        if (value.isNull())
            return QVariant();
        // The number of digits is held between 0 and the largest scale a Decimal has, so a
        // negative count rounds to whole numbers: round(1234, -2) stays 1234.
        const int digits = int(numberArgument(node, context, 1));
        return Decimal::fromDouble(numberArgument(node, context, 0), qBound(0, digits, Decimal::MaxScale)).toDouble();
    }
    if (name == u"abs") {
        const QVariant value = evaluateNode(*node.args[0], context);
        // Goes through toNumber, not numberArgument, so a text that reads as a number is accepted:
        // abs('-5') gives 5 as a double.
        return value.isNull() ? QVariant() : numericResult(std::abs(toNumber(value)), isInteger(value));
    }
    if (name == u"year" || name == u"month" || name == u"day") {
        const QDate date = dateArgument(node, context);
        return qlonglong(name == u"year" ? date.year() : (name == u"month" ? date.month() : date.day()));
    }
    return evaluateTextCall(node, context);
}

// Searches the arguments of calls and aggregates as well, so a variable inside sum(...) is found.
bool nodeUsesVariable(const ExprNode &node, const QString &name)
{
    if (node.kind == ExprNode::Kind::Variable && node.name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const ExprPtr &arg : node.args)
        if (nodeUsesVariable(*arg, name))
            return true;
    return false;
}

// Visits a node before its arguments, and goes on below an aggregate, so one nested in another's
// value is reported too.
void visitAggregates(const ExprNode &node, const std::function<void(const ExprNode &)> &visit)
{
    if (node.kind == ExprNode::Kind::Aggregate)
        visit(node);
    for (const ExprPtr &arg : node.args)
        visitAggregates(*arg, visit);
}

} // namespace

Expression Expression::parse(const QString &text)
{
    Expression expression;
    expression.m_text = text;
    // Blank text is no error: the root stays empty, evaluate gives null, and the queries below
    // find nothing.
    if (!text.trimmed().isEmpty())
        expression.m_root = Parser(text).parseAll();
    return expression;
}

QVariant Expression::evaluate(EvalContext &context) const
{
    return m_root ? evaluateNode(*m_root, context) : QVariant();
}

void Expression::forEachAggregate(const std::function<void(const ExprNode &)> &visit) const
{
    if (m_root)
        visitAggregates(*m_root, visit);
}

bool Expression::usesVariable(const QString &name) const
{
    return m_root && nodeUsesVariable(*m_root, name);
}

// True when the variable is the entire expression, not merely part of it; surrounding parentheses
// make no difference, as they leave no node.
bool Expression::isVariable(const QString &name) const
{
    return m_root && m_root->kind == ExprNode::Kind::Variable && m_root->name.compare(name, Qt::CaseInsensitive) == 0;
}

QVariant evaluateNode(const ExprNode &node, EvalContext &context)
{
    // Wraps each node's evaluation so that an error without a position gets one. In abs('x')
    // toNumber throws with position 0, and the catch for the call node puts in the call's
    // position. An error that already has one passes unchanged, so the innermost place wins.
    try {
        switch (node.kind) {
        case ExprNode::Kind::Literal:
            return node.value;
        case ExprNode::Kind::Variable:
            return context.variableValue(node.name);
        case ExprNode::Kind::Field:
            return context.fieldValue(node.name, node.field);
        case ExprNode::Kind::Aggregate:
            return context.aggregateValue(node);
        case ExprNode::Kind::Unary:
            return evaluateUnary(node, context);
        case ExprNode::Kind::Binary:
            return evaluateBinary(node, context);
        case ExprNode::Kind::Call:
            return evaluateCall(node, context);
        }
    } catch (const ExpressionError &error) {
        if (error.position() != 0)
            throw;
        throw ExpressionError(error.message(), node.position);
    }
    return QVariant();
}

// A '[' opens an expression up to its matching ']'; brackets and quotes inside
// it nest.
TextTemplate TextTemplate::parse(const QString &text)
{
    // Each part is a literal followed by an expression. "Total: [a] net" becomes "Total: " with a,
    // then " net" with an empty expression.
    TextTemplate result;
    result.m_text = text;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'[') {
            literal += text.at(i++);
            continue;
        }
        const qsizetype start = i + 1;
        int depth = 1;
        QChar quote;
        qsizetype j = start;
        for (; j < text.size() && depth > 0; ++j) {
            const QChar c = text.at(j);
            // Inside quotes brackets do not count, so ['a]b'] is one expression. A doubled quote
            // closes and reopens at once, which needs no case of its own.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']') {
                --depth;
            }
        }
        // Reports the place of the opening bracket, counted from 1.
        if (depth > 0)
            throw ExpressionError(QStringLiteral("'[' without its ']'"), int(i) + 1);
        try {
            // The loop leaves j one past the closing bracket, hence the 1 taken off. For "[ab]"
            // start is 1 and j is 4, which gives a length of 2.
            result.m_parts.push_back({literal, Expression::parse(text.mid(start, j - 1 - start))});
        } catch (const ExpressionError &error) {
            // Shifts the position from the expression to the whole text. In "ab[1+]" the inner
            // error is at 3 and start is 3, so it is reported at 6, the closing bracket.
            throw ExpressionError(error.message(), error.position() + int(start));
        }
        literal.clear();
        i = j;
    }
    // Text after the last bracket, or a text without brackets, gets a part of its own. An empty
    // text has no parts at all.
    if (!literal.isEmpty())
        result.m_parts.push_back({literal, Expression()});
    return result;
}

bool TextTemplate::hasExpressions() const
{
    return std::any_of(m_parts.begin(), m_parts.end(), [](const Part &part) { return !part.expression.isEmpty(); });
}

// One format serves all expressions of the template, while literals are copied untouched. An
// expression that gives null adds nothing to the text.
QString TextTemplate::evaluate(EvalContext &context, const QString &format) const
{
    QString result;
    for (const Part &part : m_parts) {
        result += part.literal;
        if (!part.expression.isEmpty())
            result += formatValue(part.expression.evaluate(context), format, context.locale());
    }
    return result;
}

void TextTemplate::forEachExpression(const std::function<void(const Expression &)> &visit) const
{
    for (const Part &part : m_parts)
        if (!part.expression.isEmpty())
            visit(part.expression);
}


bool isDateValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

double toNumber(const QVariant &value)
{
    // Decimal is a custom type with an id of its own, so it is converted by its own method before
    // the built-in types.
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toDouble();
    if (isNumericValue(value))
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // This function knows no node, so it throws with position 0 and leaves the place to
    // evaluateNode.
    if (!ok)
        throw ExpressionError(QStringLiteral("'%1' is not a number").arg(value.toString()), 0);
    return number;
}

// Null is false, numbers are true unless zero, and texts are true unless empty, so the text
// 'false' counts as true. Whatever remains, such as a date, is true.
bool toBool(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumericValue(value))
        return toNumber(value) != 0;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    return true;
}

} // namespace report
