/*
 * Flattens what a window's input controls hold, or what a data set's rows hold, into a plain list
 * of values. The lists carry no names, only positions, so two of them are comparable only when the
 * controls or columns are the same and in the same order.
 */
#include "kit/forms/InputValues.h"

#include "platform/data/TDataSet.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Scroll bars, lists and tool buttons also carry a user value, but it tells
// where the user looks, not what he entered.
bool holdsInput(const QWidget &control)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(&control))
        return !line->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(&control))
        return !spin->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(&control))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&control))
        return !plain->isReadOnly();
    if (const auto *group = qobject_cast<const QGroupBox *>(&control))
        return group->isCheckable();
    return qobject_cast<const QComboBox *>(&control) || qobject_cast<const QCheckBox *>(&control)
           || qobject_cast<const QRadioButton *>(&control);
}

} // namespace

QVariantList InputValues(const QWidget &window)
{
    QVariantList values;
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        // Skips controls in windows of their own, such as drop-down lists. `window` must itself be
        // top-level, or nothing matches and the list is empty.
        if (control->window() != &window || !holdsInput(*control))
            continue;
        const QMetaProperty value = control->metaObject()->userProperty();
        // An editable spin box adds its own value and also the text of its inner line edit.
        if (value.isValid())
            values.append(value.read(control));
    }
    return values;
}

QVariantList RowValues(const TDataSet &rows)
{
    QVariantList values;
    const int columns = rows.fieldCount();
    for (int row = 0; row < rows.recordCount(); ++row) {
        // Row by row: with 3 columns, row 2, column 1 lands at index 2 * 3 + 1 = 7.
        for (int column = 0; column < columns; ++column)
            values.append(rows.valueAt(row, column));
    }
    return values;
}
