/*
 * Turns widgets and grids into plain text, so that what a window shows can be written down and
 * compared. A single control is read by its type, while a grid is walked row by row through its
 * model, with the header deciding which columns count and in what order. Nothing here changes a
 * widget.
 */
#include "documents/tests/walk/ShownFigures.h"

#include "kit/grid/GridView.h"
#include "kit/widgets/dnBevel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {

// Text wins whenever there is some. An empty cell with a picture gives its edit value instead, so
// that the picture's meaning is not lost, and an empty cell without one stays empty.
QString cellText(const QModelIndex &cell)
{
    const QString text = cell.data(Qt::DisplayRole).toString();
    if (!text.isEmpty() || cell.data(Qt::DecorationRole).isNull())
        return text;
    return cell.data(Qt::EditRole).toString();
}

// The sections shown, in the order the header shows them.
QList<int> shownSections(const GridView &grid)
{
    QList<int> sections;
    const QHeaderView &header = *grid.header();
    for (int visual = 0; visual < header.count(); ++visual) {
        // Columns can be moved, so the position on screen is mapped to the model's column: if
        // column 2 was dragged to the front, visual 0 gives 2.
        const int section = header.logicalIndex(visual);
        if (!header.isSectionHidden(section))
            sections.append(section);
    }
    return sections;
}

// Goes depth first: a row is followed at once by its children, indented two spaces more per level.
// Whether a group is expanded is not asked, so the rows of a collapsed one are listed too.
void addRows(const GridView &grid, const QList<int> &sections, const QModelIndex &parent, const QString &indent,
             QStringList &rows)
{
    const QAbstractItemModel &model = *grid.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        QStringList cells;
        for (int section : sections) {
            const QString caption = model.headerData(section, Qt::Horizontal).toString().trimmed();
            cells.append((caption.isEmpty() ? grid.columnName(section) : caption) + QStringLiteral(": ") + cellText(model.index(row, section, parent)));
        }
        rows.append(indent + cells.join(QStringLiteral(" | ")));
        // Children hang on the row's first column, whatever columns are shown.
        const QModelIndex child = model.index(row, 0, parent);
        if (model.hasChildren(child))
            addRows(grid, sections, child, indent + QStringLiteral("  "), rows);
    }
}

} // namespace

// A control of none of these kinds gives an empty string, the same as one that shows nothing.
QString shownText(const QWidget &control)
{
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return label->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(&control))
        return edit->text();
    if (const auto *bevel = qobject_cast<const TdnBevel *>(&control))
        return bevel->Caption();
    if (const auto *combo = qobject_cast<const QComboBox *>(&control))
        return combo->currentText();
    if (const auto *dateTime = qobject_cast<const QDateTimeEdit *>(&control))
        return dateTime->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control))
        return button->isCheckable() ? (button->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
                                           + button->text()
                                     : button->text();
    return QString();
}

QStringList shownRows(const GridView &grid)
{
    QStringList rows;
    // A grid without a model has no rows to walk and gives an empty list.
    if (grid.model())
        addRows(grid, shownSections(grid), QModelIndex(), QString(), rows);
    return rows;
}
