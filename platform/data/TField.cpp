/*
 * Converts between the values a dataset keeps and the typed forms callers read and write. A read
 * fetches the value from the dataset afresh and passes it through coerceValue, except for
 * decimals, which take a path of their own. A write is checked first, then converted, then handed
 * to the dataset. No value is kept here, so a field follows whatever row the dataset is reading.
 */
#include "platform/data/TField.h"

#include "platform/data/DataError.h"
#include "platform/data/TDataSet.h"

#include <QLocale>

namespace {

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool holdsText(TFieldType type) { return type == TFieldType::String || type == TFieldType::Memo; }

// The exact decimal a value stands for, at the digits it has.
Decimal exactDecimalOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    // A double is written without an exponent and with the fewest digits that read back as the
    // same double, so 0.1 becomes "0.1" and not its long binary expansion.
    const QString text = value.typeId() == QMetaType::Double
                             ? QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest)
                             : value.toString();
    if (const std::optional<Decimal> decimal = Decimal::fromString(text))
        return *decimal;
    throw EDatabaseError(QStringLiteral("Cannot convert '%1' to decimal").arg(value.toString()));
}

} // namespace

TField::TField(TDataSet *dataSet, int index, const FieldDef &def)
    : m_dataSet(dataSet), m_index(index), m_def(def), m_readOnly(def.readOnly)
{
}

QVariant TField::value() const
{
    return m_dataSet->currentValue(m_index);
}

bool TField::isNull() const
{
    return isNullValue(value());
}

QVariant TField::valueAs(TFieldType type) const
{
    return coerceValue(value(), type, m_def.scale);
}

QString TField::asString() const { return valueAs(TFieldType::String).toString(); }
int TField::asInteger() const { return valueAs(TFieldType::Integer).toInt(); }
qlonglong TField::asLargeInt() const { return valueAs(TFieldType::LargeInt).toLongLong(); }
double TField::asFloat() const { return valueAs(TFieldType::Float).toDouble(); }
bool TField::asBoolean() const { return valueAs(TFieldType::Boolean).toBool(); }
QDate TField::asDate() const { return valueAs(TFieldType::Date).toDate(); }
QTime TField::asTime() const { return valueAs(TFieldType::Time).toTime(); }
QDateTime TField::asDateTime() const { return valueAs(TFieldType::DateTime).toDateTime(); }
QByteArray TField::asBytes() const { return valueAs(TFieldType::Blob).toByteArray(); }

// Bypasses valueAs and with it the field's scale, so a Float value of 2.345 keeps its three
// decimals. A null is answered here and does not reach exactDecimalOf.
Decimal TField::asDecimal() const
{
    const QVariant v = value();
    return isNullValue(v) ? Decimal() : exactDecimalOf(v);
}

QString TField::displayText() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return QString();
    const QLocale locale;
    switch (m_def.type) {
    case TFieldType::Float:
    case TFieldType::Decimal:
        // Only the decimal point is localized and no group separators are added: 1234.5 shows as
        // 1234,5 where the locale uses a comma.
        return asString().replace(u'.', locale.decimalPoint());
    case TFieldType::Date:
        return locale.toString(v.toDate(), QLocale::ShortFormat);
    case TFieldType::Time:
        // Times keep this 24-hour form in every locale, here and in the DateTime case; only dates
        // follow the locale.
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::DateTime:
        return locale.toString(v.toDateTime().date(), QLocale::ShortFormat) + u' '
               + v.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::Blob:
        return QString();
    default:
        return asString();
    }
}

void TField::setDisplayLabel(const QString &label)
{
    m_displayLabel = label;
    m_dataSet->fieldLookChanged();
}

void TField::setVisible(bool visible)
{
    m_visible = visible;
    m_dataSet->fieldLookChanged();
}

void TField::checkWritable() const
{
    // A calculation can run while the dataset merely browses, so the state is not checked here.
    // Stored fields stay locked meanwhile, even in Edit or Insert state.
    if (m_dataSet->isCalculatingFields()) {
        if (!m_def.calculated)
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(m_def.name));
        return;
    }
    const TDataSetState state = m_dataSet->state();
    if (state != TDataSetState::Edit && state != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // Tests m_readOnly and not m_def.readOnly, so setReadOnly(false) opens a field that was
    // defined as read-only.
    if (m_readOnly || m_def.calculated)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(m_def.name));
}

void TField::setValue(const QVariant &value)
{
    // Comes before the conversion, so a write in the wrong state is reported as such. A conversion
    // that throws leaves the row untouched.
    checkWritable();
    m_dataSet->setCurrentValue(m_index, coerceValue(value, m_def.type, m_def.scale));
}

void TField::setAsString(const QString &value)
{
    // Both branches end in setValue, so an empty text is subject to the same write check.
    if (value.isEmpty() && !holdsText(m_def.type))
        clear();
    else
        setValue(value);
}
