/*
 * Answers what a grid's header sections and cells show, laying the declared columns over the
 * answers of the model beneath. Both header and cell first resolve the field through columnOf,
 * then go by role, and hand back the model's own answer where the column has nothing to say.
 * Alignment and colours are settled before the dataset is read, so the value is fetched only for a
 * column with its own text or icon.
 */
#include "kit/grid/GridColumns.h"

#include "kit/grid/GridRoles.h"
#include "platform/data/TDataSet.h"

// Matches without regard to case and returns a copy; when two declared columns share a field, the
// first one wins.
GridColumn GridColumns::columnOf(const TField *field) const
{
    if (!field)
        return GridColumn{.tag = 0, .visible = false};
    for (const GridColumn &column : m_columns) {
        if (column.fieldName.compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            return column;
    }
    // Once any column is declared, an unnamed field gets Tag 0 and is hidden; with none declared
    // it gets Tag 1 and is shown.
    const bool internal = !m_columns.isEmpty();
    return GridColumn{.name = field->fieldName(), .fieldName = field->fieldName(), .tag = internal ? 0 : 1,
                      .visible = !internal};
}

// Goes by the column's name in exact case, unlike columnOf, which goes by field. An empty caption
// brings the label beneath back.
bool GridColumns::setCaption(const QString &name, const QString &caption)
{
    for (GridColumn &column : m_columns) {
        if (column.name == name) {
            column.caption = caption;
            return true;
        }
    }
    return false;
}

QVariant GridColumns::header(const TField *field, int role, const QVariant &beneath) const
{
    const GridColumn column = columnOf(field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return column.caption.isEmpty() ? beneath : QVariant(column.caption);
    case ColumnNameRole:
        return column.name;
    case ColumnTagRole:
        return column.tag;
    case ColumnFieldRole:
        return column.fieldName;
    default:
        return beneath;
    }
}

namespace {

bool isNumber(const TField &field)
{
    switch (field.dataType()) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Float:
    case TFieldType::Decimal:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant GridColumns::cell(const TField *field, int row, int role, const QVariant &beneath) const
{
    const GridColumn column = columnOf(field);
    if (role == Qt::TextAlignmentRole && column.alignment != Qt::Alignment())
        return int(column.alignment | Qt::AlignVCenter);
    if (role == Qt::TextAlignmentRole && field && isNumber(*field))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A valid row colour comes first, then the column's fixed one, then the model's. Row -1, a
    // group row, never reaches the row function.
    if (role == Qt::ForegroundRole && column.rowTextColor && row >= 0) {
        if (const QColor color = column.rowTextColor(row); color.isValid())
            return color;
    }
    if (role == Qt::ForegroundRole && column.textColor.isValid())
        return column.textColor;
    if (role == Qt::BackgroundRole && column.rowBackground && row >= 0) {
        if (const QColor color = column.rowBackground(row); color.isValid())
            return color;
    }
    if (role == Qt::BackgroundRole && column.background.isValid())
        return column.background;
    const bool ownText = bool(column.getText);
    const bool image = bool(column.icon);
    if (!field || (!ownText && !image))
        return beneath;
    QVariant value;
    try {
        // A value that cannot be read leaves the cell blank, so the exception does not pass into
        // the view asking for the data.
        value = field->dataSet()->valueAt(row, field->index());
    } catch (const std::exception &) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        // The icon wins when a column has both functions: its display text is then empty.
        return image ? QVariant() : QVariant(column.getText(value, row));
    case Qt::DecorationRole:
        return image ? QVariant(column.icon(value)) : beneath;
    default:
        return beneath;
    }
}
