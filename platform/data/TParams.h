#pragma once

#include "platform/data/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

enum class TParamType { Unknown, Input, Output, InputOutput, Result };

QString paramTypeName(TParamType type);
std::optional<TParamType> paramTypeFromName(QStringView name);

// One named parameter of a provider call, or one macro.
class TParam
{
public:
    TParam() = default;
    TParam(const QString &name, TFieldType dataType = TFieldType::Unknown,
           TParamType paramType = TParamType::Input);

    QString name;
    TFieldType dataType = TFieldType::Unknown;
    TParamType paramType = TParamType::Input;
    int size = 0;
    int precision = 0;
    int scale = 0;

    const QVariant &value() const { return m_value; }
    // Stores the value as it is; the data type is taken from it while still unknown.
    void setValue(const QVariant &value);
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }
    void clear() { m_value = QVariant(); }

    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    QString asString() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

    // The setters fix the data type as their names say.
    void setAsInteger(int value);
    void setAsFloat(double value);
    void setAsString(const QString &value);
    void setAsDate(const QDate &value);
    void setAsDateTime(const QDateTime &value);

    bool operator==(const TParam &) const = default;

private:
    QVariant m_value;
};

// An ordered list of parameters looked up by name without regard to case.
class TParams
{
public:
    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    TParam &operator[](qsizetype i) { return m_items[i]; }
    const TParam &operator[](qsizetype i) const { return m_items[i]; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    TParam *findParam(QStringView name);
    const TParam *findParam(QStringView name) const;
    // Throws EDatabaseError "Parameter '<name>' not found".
    TParam &paramByName(QStringView name);
    const TParam &paramByName(QStringView name) const;

    TParam &createParam(TFieldType dataType, const QString &name, TParamType paramType = TParamType::Input);
    void add(const TParam &param) { m_items.append(param); }
    void clear() { m_items.clear(); }
    // Copies the value of every parameter of `source` into the one of the same name here.
    void assignValues(const TParams &source);

    bool operator==(const TParams &) const = default;

private:
    QList<TParam> m_items;
};

Q_DECLARE_METATYPE(TParams)
