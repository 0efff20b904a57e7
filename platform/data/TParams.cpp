/*
 * Keeps named, typed parameters and converts their values on reading. A parameter's type can come
 * from its constructor, from a value set while the type is Unknown, or from a typed setter, which
 * overrules both. Look-ups by name ignore case and all rest on the non-const findParam.
 */
#include "platform/data/TParams.h"

#include "platform/data/DataError.h"

#include <array>

namespace {

constexpr std::array<std::pair<TParamType, const char16_t *>, 5> paramTypeNames{{
    {TParamType::Unknown, u"unknown"},
    {TParamType::Input, u"input"},
    {TParamType::Output, u"output"},
    {TParamType::InputOutput, u"inputoutput"},
    {TParamType::Result, u"result"},
}};

} // namespace

QString paramTypeName(TParamType type)
{
    for (const auto &[t, name] : paramTypeNames) {
        if (t == type)
            return QString::fromUtf16(name);
    }
    // Reached by a value that has no row in the table, which thus reads the same as Unknown.
    return QStringLiteral("unknown");
}

// "INPUT" gives Input. A name outside the table gives nullopt and not Unknown, so a caller can
// tell it from the text "unknown".
std::optional<TParamType> paramTypeFromName(QStringView name)
{
    for (const auto &[t, text] : paramTypeNames) {
        if (name.compare(QStringView(text), Qt::CaseInsensitive) == 0)
            return t;
    }
    return std::nullopt;
}

TParam::TParam(const QString &name, TFieldType dataType, TParamType paramType)
    : name(name), dataType(dataType), paramType(paramType)
{
}

void TParam::setValue(const QVariant &value)
{
    m_value = value;
    // A type already declared is kept: text set on an Integer parameter stays text in m_value
    // until a getter converts it.
    if (dataType == TFieldType::Unknown)
        dataType = fieldTypeOfValue(value);
}

// The getters answer a null themselves and otherwise convert m_value to the type asked for,
// without consulting dataType.
int TParam::asInteger() const { return isNull() ? 0 : coerceValue(m_value, TFieldType::Integer).toInt(); }
qlonglong TParam::asLargeInt() const { return isNull() ? 0 : coerceValue(m_value, TFieldType::LargeInt).toLongLong(); }
double TParam::asFloat() const { return isNull() ? 0.0 : coerceValue(m_value, TFieldType::Float).toDouble(); }
QString TParam::asString() const { return isNull() ? QString() : coerceValue(m_value, TFieldType::String).toString(); }
QDate TParam::asDate() const { return isNull() ? QDate() : coerceValue(m_value, TFieldType::Date).toDate(); }
QDateTime TParam::asDateTime() const { return isNull() ? QDateTime() : coerceValue(m_value, TFieldType::DateTime).toDateTime(); }
bool TParam::asBoolean() const { return !isNull() && coerceValue(m_value, TFieldType::Boolean).toBool(); }

// Unlike setValue, the typed setters replace a declared type: after setAsString an Integer
// parameter is a String one.
void TParam::setAsInteger(int value) { dataType = TFieldType::Integer; m_value = value; }
void TParam::setAsFloat(double value) { dataType = TFieldType::Float; m_value = value; }
void TParam::setAsString(const QString &value) { dataType = TFieldType::String; m_value = value; }
void TParam::setAsDate(const QDate &value) { dataType = TFieldType::Date; m_value = value; }
void TParam::setAsDateTime(const QDateTime &value) { dataType = TFieldType::DateTime; m_value = value; }

// The first match wins. createParam does not look for duplicates, so a second parameter of the
// same name cannot be reached through here.
TParam *TParams::findParam(QStringView name)
{
    for (TParam &p : m_items) {
        if (name.compare(p.name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const TParam *TParams::findParam(QStringView name) const
{
    return const_cast<TParams *>(this)->findParam(name);
}

TParam &TParams::paramByName(QStringView name)
{
    if (TParam *p = findParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

const TParam &TParams::paramByName(QStringView name) const
{
    return const_cast<TParams *>(this)->paramByName(name);
}

TParam &TParams::createParam(TFieldType dataType, const QString &name, TParamType paramType)
{
    m_items.append(TParam(name, dataType, paramType));
    return m_items.last();
}

// Copies values only, matched by name. Source parameters without a counterpart are skipped, and
// parameters that the source lacks keep their values.
void TParams::assignValues(const TParams &source)
{
    for (const TParam &s : source) {
        if (TParam *p = findParam(s.name))
            p->setValue(s.value());
    }
}
