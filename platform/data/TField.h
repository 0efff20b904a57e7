#pragma once

#include "platform/data/Decimal.h"
#include "platform/data/FieldDef.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

class TDataSet;

// One column of a dataset, read and written on the dataset's current record (the
// edit buffer while editing or inserting, or the row a reader, a filter or
// onCalcFields is on). Reading a null gives an empty string, zero, false or an
// invalid date; reading a closed dataset throws EDatabaseError.
class TField
{
public:
    TField(TDataSet *dataSet, int index, const FieldDef &def);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet *dataSet() const { return m_dataSet; }
    int index() const { return m_index; }
    // As the dataset was opened with it; readOnly() may differ.
    const FieldDef &fieldDef() const { return m_def; }
    const QString &fieldName() const { return m_def.name; }
    TFieldType dataType() const { return m_def.type; }
    int size() const { return m_def.size; }
    int precision() const { return m_def.precision; }
    int scale() const { return m_def.scale; }
    bool required() const { return m_def.required; }
    bool calculated() const { return m_def.calculated; }
    bool readOnly() const { return m_readOnly; }
    // A client may open a field up for local changes that the server never sees.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // What views show of the field: its caption (the field name until one is
    // set) and whether it is shown at all. Changing either tells the dataset.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_def.name : m_displayLabel; }
    void setDisplayLabel(const QString &label);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    Decimal asDecimal() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // The value as a control shows it: empty for a null or binary data, dates and
    // decimal points as the locale writes them.
    QString displayText() const;

    // Writing needs the dataset in Edit or Insert state and a writable field that
    // is not calculated (those are written only by onCalcFields); the value is
    // converted to the field's type (decimals to its scale) or refused with
    // EDatabaseError.
    void setValue(const QVariant &value);
    // An empty text clears a field that does not hold text, as editors hand it over.
    void setAsString(const QString &value);
    void setAsInteger(int value) { setValue(value); }
    void setAsLargeInt(qlonglong value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }
    void setAsDecimal(const Decimal &value) { setValue(QVariant::fromValue(value)); }
    void setAsBoolean(bool value) { setValue(value); }
    void setAsDate(const QDate &value) { setValue(value); }
    void setAsTime(const QTime &value) { setValue(value); }
    void setAsDateTime(const QDateTime &value) { setValue(value); }
    void setAsBytes(const QByteArray &value) { setValue(value); }
    void clear() { setValue(QVariant()); }

private:
    QVariant valueAs(TFieldType type) const;
    void checkWritable() const;

    TDataSet *const m_dataSet;
    const int m_index;
    const FieldDef m_def;
    bool m_readOnly;
    QString m_displayLabel;
    bool m_visible = true;
};
