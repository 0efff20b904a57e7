#pragma once

#include "kit/grid/GridView.h"

#include <QVariantList>

class DataSetTableModel;
class GroupPanel;
class GroupingModel;
class TDataSet;

// The grid of the client's lists: a dataset shown as a table, its rows
// grouped by columns if the user or the form wants.
//
// Use:
//   grid->setObjectName("grdMain");
//   grid->setColumns({{.name = "colName", .fieldName = "name", .caption = ...}, ...});
//   grid->setDataSet(&cdsMain);            // the view and the cursor follow each other
//   grid->setKeyFieldName("id");           // the row to keep after a refresh
//   grid->setLayoutOwner("TfmGoods");      // layouts under ...\TfmGoods\grdMain
//   grid->loadLayout();  ...  grid->saveLayout();
//   grid->setAllowGrouping(true); grid->groupByColumn("colGroup");
//   ExportToExcel(grid, ExportColumnsShown(grid), true);   // its data rows, shown columns
//
// Grouping: with AllowGrouping the user drags a column header onto the group
// panel above the header to group by it, drags a panel button to another
// place to change the order of the levels, or out of the panel to ungroup. With
// AutoHideGroupPanel as well, the panel is shown only while some column is
// grouped or a header is being dragged; a grid that does not allow grouping
// never shows or hides its panel by itself. Group rows open and close as tree
// branches; groups that were open stay open when the rows are read again.
// The form's calls (groupByColumn ...) group whether or not the user may;
// they need the dataset to be set.
//
// A click on a column header sorts the dataset by it, a second click the other
// way round (setAllowSorting(false) refuses that).
class TdnDBGrid : public GridView
{
    Q_OBJECT

public:
    explicit TdnDBGrid(QWidget *parent = nullptr);
    ~TdnDBGrid() override;

    // Not owned; null shows nothing.
    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const;
    GroupingModel *groupingModel() const { return m_grouping; }

    bool AllowGrouping() const { return m_allowGrouping; }
    void setAllowGrouping(bool allow) { m_allowGrouping = allow; }
    bool AutoHideGroupPanel() const { return m_autoHideGroupPanel; }
    void SetAutoHideGroupPanel(bool autoHide);
    bool isGroupPanelShown() const { return m_groupPanelShown; }
    GroupPanel *groupPanel() const { return m_groupPanel; }

    // The columns the rows are grouped by, outermost first.
    QStringList groupColumns() const;
    void setGroupColumns(const QStringList &names);
    // `level` -1 groups innermost; a column grouped already moves to `level`.
    void groupByColumn(const QString &name, int level = -1);
    void ungroupColumn(const QString &name);
    // Ungroups every column and hides the group panel.
    void clearGrouping();

    bool allowSorting() const { return m_allowSorting; }
    void setAllowSorting(bool allow);

    // Extra text at the end of a group row's caption.
    using TdnDBGridGetGroupNodeAddText = std::function<void(TdnDBGrid &sender, const QModelIndex &group, QString &text)>;
    TdnDBGridGetGroupNodeAddText OnGetGroupNodeAddText;

protected:
    void updateGeometries() override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void storeLayoutExtras(GridLayout &layout) const override;
    void restoreLayoutExtras(const GridLayout &layout) override;

private:
    void showGroupPanel(bool shown);
    bool takesHeaderDrop(const QPoint &globalPos) const;
    void columnDragStarted();
    void columnDragMoved(int section, const QPoint &globalPos, bool overDropArea);
    void columnDragFinished(int section, const QPoint &globalPos, bool dropped);
    void panelButtonDragged(int button, const QPoint &globalPos);
    void panelButtonDropped(int button, const QPoint &globalPos);
    void hidePanelWhenUngrouped();
    QString fieldOfColumn(const QString &name) const;
    QString groupText(const QModelIndex &group);
    void rememberOpenGroups();
    void rowsRebuilt();
    void sortByHeader(int section);
    void showSortIndicator();

    GroupingModel *m_grouping = nullptr;
    GroupPanel *m_groupPanel;
    bool m_allowGrouping = false;
    bool m_autoHideGroupPanel = true;
    bool m_groupPanelShown = false;
    bool m_allowSorting = true;
    bool m_regrouping = false;
    QList<QVariantList> m_openGroups;
};
