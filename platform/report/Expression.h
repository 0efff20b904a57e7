#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace report {

enum class AggregateKind { Sum, Count, Avg, Min, Max };

// One node of a parsed expression. Positions count characters of the expression
// text from 1, for error messages.
struct ExprNode
{
    enum class Kind { Literal, Variable, Field, Unary, Binary, Call, Aggregate };

    Kind kind = Kind::Literal;
    int position = 0;
    QVariant value;     // literal
    QString name;       // variable, dataset, operator or function (lower case)
    QString field;      // field of a dataset
    AggregateKind aggregate = AggregateKind::Sum;
    QString band;       // data band an aggregate runs over; empty: the default one
    std::vector<std::shared_ptr<const ExprNode>> args;
};

using ExprPtr = std::shared_ptr<const ExprNode>;

// What an expression reads from the report while it is computed. A context
// throws ExpressionError (position 0) for a name it does not know.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual QVariant fieldValue(const QString &dataset, const QString &field) = 0;
    // Names are compared without letter case.
    virtual QVariant variableValue(const QString &name) = 0;
    virtual QVariant aggregateValue(const ExprNode &call) = 0;
    virtual const QLocale &locale() const = 0;
};

// A small language without side effects: literals ('text', 12.5, true, false),
// variables (name), fields (dataset."field" or dataset.field, also inside
// [brackets]), + - * / on numbers, + joining text, = <> < > <= >=, and, or, not,
// and the functions of Expression.cpp. Parsing checks names of functions and
// their argument counts.
class Expression
{
public:
    Expression() = default;
    // Throws ExpressionError with the position of the fault.
    static Expression parse(const QString &text);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return !m_root; }
    // Null for an empty expression. Throws ExpressionError.
    QVariant evaluate(EvalContext &context) const;
    // Every aggregate call in the expression, outermost first.
    void forEachAggregate(const std::function<void(const ExprNode &)> &visit) const;
    bool usesVariable(const QString &name) const;
    // Whether the whole expression is that one variable.
    bool isVariable(const QString &name) const;

    bool operator==(const Expression &other) const { return m_text == other.m_text; }

private:
    QString m_text;
    ExprPtr m_root;
};

QVariant evaluateNode(const ExprNode &node, EvalContext &context);

// A text with [expressions] in it: "Page [Page] of [TotalPages]".
class TextTemplate
{
public:
    TextTemplate() = default;
    // Throws ExpressionError with the position counted in the whole text.
    static TextTemplate parse(const QString &text);

    const QString &text() const { return m_text; }
    bool hasExpressions() const;
    // Every expression's value is shown with `format` (or as it is, when empty).
    QString evaluate(EvalContext &context, const QString &format) const;
    void forEachExpression(const std::function<void(const Expression &)> &visit) const;

    bool operator==(const TextTemplate &other) const { return m_text == other.m_text; }

private:
    struct Part
    {
        QString literal;
        Expression expression;
    };
    QString m_text;
    std::vector<Part> m_parts;
};

// How a value reads in a report: numbers by a display format such as ",0.00"
// ("," groups thousands, 0 a digit always shown, # one shown when not zero;
// "#,##0.00" reads the same), dates and times by a Qt date format, null as empty
// text. Without a format numbers show all their digits and dates the locale's
// short form.
QString formatValue(const QVariant &value, const QString &format, const QLocale &locale);

// The value read as a number; null and text that is no number throw.
double toNumber(const QVariant &value);
bool isDateValue(const QVariant &value);
// Null, false, zero and empty text are false.
bool toBool(const QVariant &value);

} // namespace report
