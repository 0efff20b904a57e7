#pragma once

#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <span>
#include <variant>

// A typed row struct bound to the fields of a memory table: one list of
// bindings gives both the table's structure and the passage between its rows
// and values of the struct. An optional id, and a date that is not valid, are
// null in the table.
template<typename Row>
struct FieldBinding
{
    const char *name;
    int size;  // of a text field
    std::variant<int Row::*, std::optional<int> Row::*, double Row::*, QString Row::*, QDateTime Row::*> member;
};

namespace RowBinding {

template<typename Row>
struct TypeOf
{
    TFieldType operator()(int Row::*) const { return TFieldType::Integer; }
    TFieldType operator()(std::optional<int> Row::*) const { return TFieldType::Integer; }
    TFieldType operator()(double Row::*) const { return TFieldType::Float; }
    TFieldType operator()(QString Row::*) const { return TFieldType::String; }
    TFieldType operator()(QDateTime Row::*) const { return TFieldType::DateTime; }
};

template<typename Row>
struct ReadInto
{
    const TField &field;
    Row &row;
    void operator()(int Row::*member) const { row.*member = field.asInteger(); }
    void operator()(std::optional<int> Row::*member) const
    {
        row.*member = field.isNull() ? std::nullopt : std::optional<int>(field.asInteger());
    }
    void operator()(double Row::*member) const { row.*member = field.asFloat(); }
    void operator()(QString Row::*member) const { row.*member = field.asString(); }
    void operator()(QDateTime Row::*member) const { row.*member = field.asDateTime(); }
};

template<typename Row>
struct WriteFrom
{
    TField &field;
    const Row &row;
    void operator()(std::optional<int> Row::*member) const
    {
        field.setValue((row.*member) ? QVariant(*(row.*member)) : QVariant());
    }
    void operator()(QDateTime Row::*member) const
    {
        field.setValue((row.*member).isValid() ? QVariant(row.*member) : QVariant());
    }
    template<typename T>
    void operator()(T Row::*member) const
    {
        field.setValue(QVariant::fromValue(row.*member));
    }
};

template<typename Row>
void addFields(TMemoryDataSet &table, std::span<const FieldBinding<Row>> bindings)
{
    for (const FieldBinding<Row> &binding : bindings)
        table.addField(QString::fromLatin1(binding.name), std::visit(TypeOf<Row>{}, binding.member), binding.size);
}

// The current row of `table`; fields the table lacks keep their defaults.
template<typename Row>
Row read(const TDataSet &table, std::span<const FieldBinding<Row>> bindings)
{
    Row row;
    for (const FieldBinding<Row> &binding : bindings) {
        if (const TField *field = table.findField(QString::fromLatin1(binding.name)))
            std::visit(ReadInto<Row>{*field, row}, binding.member);
    }
    return row;
}

// Into the current row of `table`, in edit or insert state; fields the table
// lacks are skipped.
template<typename Row>
void write(TDataSet &table, const Row &row, std::span<const FieldBinding<Row>> bindings)
{
    for (const FieldBinding<Row> &binding : bindings) {
        if (TField *field = table.findField(QString::fromLatin1(binding.name)))
            std::visit(WriteFrom<Row>{*field, row}, binding.member);
    }
}

} // namespace RowBinding
