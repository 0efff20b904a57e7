#pragma once

#include "admin/RightsTree.h"
#include "kit/grid/dnDBTreeList.h"
#include "platform/data/TMemoryDataSet.h"

#include <QIcon>
#include <optional>

class TDataSet;

class GridView;

// The picture of a rights or warehouse cell by its code: ticked, unticked,
// the no-posting mark, or none.
QIcon rightsCellIcon(const QVariant &code);
// The grid draws the pictures of these columns in the middle of their cells.
void centreCellPictures(GridView &grid, const QStringList &columnNames);
// The column takes the width the grid's other columns leave, whenever the
// grid is resized.
void keepColumnFitted(GridView &grid, const QString &columnName);

// The rights of one account on the function tree: the name column and the five
// right columns (colView, colAdd, colProperties, colDelete, colPost), fully
// expanded. Editable, a click on a cell toggles it as RightsTree::click says.
class RightsGrid : public TdnDBTreeList
{
    Q_OBJECT
public:
    explicit RightsGrid(QWidget *parent = nullptr);

    static inline const QString NameColumn = QStringLiteral("colName");
    static inline const QString ColumnNames[RightColumnCount] = {
        QStringLiteral("colView"), QStringLiteral("colAdd"), QStringLiteral("colProperties"),
        QStringLiteral("colDelete"), QStringLiteral("colPost")};

    void setEditable(bool editable) { m_editable = editable; }
    // Shows the rights of `holder` from the function tree's rows (ID, PID,
    // NAME, GTYPE, IMAGEINDEX, FUNID), the functions that exist and the
    // account's rows (funid, can..., flags).
    void load(TDataSet &treeRows, TDataSet &functionRows, TDataSet *storedRows, RightsHolder holder);
    const RightsTree &tree() const { return m_tree; }

    // The right column of a section; std::nullopt for the name column.
    std::optional<RightColumn> rightColumnOf(int section) const;
    // The tree row of the focused node; -1 without one.
    int focusedRow() const;
    // The focused group: the focused row, or its parent when it is a function row.
    int focusedGroupRow() const;
    std::optional<RightColumn> focusedColumn() const;
    bool isRightColumnFocused() const;

    void setChecked(bool checked, std::optional<RightColumn> column, const QList<int> &rows);
    // The model index of a cell, for tests and for clicks.
    QModelIndex cellIndex(int treeRow, RightColumn column) const;
    // The function column takes the width the right columns leave.
    void fitNameColumn();

signals:
    // The user changed a cell.
    void rightsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void cellClicked(const QModelIndex &index);
    void showCodes();
    void showCodesOf(int row);

    TMemoryDataSet m_rows;
    RightsTree m_tree;
    bool m_editable = false;
};
