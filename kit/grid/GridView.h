#pragma once

#include "kit/grid/GridColumns.h"
#include "kit/grid/GridLayout.h"

#include <QPixmap>
#include <QPointer>
#include <QTreeView>
#include <functional>
#include <optional>

class DataSetCursorLink;
class GridHeader;
class QMenu;

// What the table grid and the tree list share: a view over a dataset model
// whose current row and the dataset's cursor follow each other, with named
// columns (see GridColumn for Tags), striped rows, a hint with the whole text
// of a cell that does not fit, the column caption as the hint of its header,
// layouts kept in the user's settings, and the column options dialog.
//
// Columns are named as the form declares them (setColumns); the dataset's
// fields that no column names are internal columns. Until the dataset opens
// there are no columns: the declared layout, and a layout loaded meanwhile, are
// applied as soon as the columns appear. A shown column that the loaded layout
// gives no width then widens, never narrows, to fit its caption, and once rows
// come, the texts of the first of them; the owners hear of it (needAdjust).
class GridView : public QTreeView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // Columns -------------------------------------------------------------
    // The columns in the order they are shown at first, with their Tags,
    // captions, visibility and widths.
    void setColumns(QList<GridColumn> columns);
    const GridColumns &gridColumns() const { return m_columns; }
    // A declared column's caption, as the language texts give it; the layout stays.
    void setColumnCaption(const QString &name, const QString &caption);
    // -1 when the grid has no such column (yet).
    int sectionOf(const QString &name) const;
    QString columnName(int section) const;
    QString columnCaption(const QString &name) const;
    int columnTag(const QString &name) const;
    // Every column, hidden ones included, in the order the grid shows them.
    QStringList columnNames() const;
    bool isColumnShown(const QString &name) const;
    void setColumnShown(const QString &name, bool shown);
    // The place among all columns, from 0.
    int columnPosition(const QString &name) const;
    void setColumnPosition(const QString &name, int position);

    // The field whose value finds the current row and the selection again
    // after the rows are built anew (a refresh, a sort, a regrouping).
    void setKeyFieldName(const QString &name);
    QString keyFieldName() const { return m_keyFieldName; }

    // Layouts --------------------------------------------------------------
    // Layouts are kept under "Software\Fenwald\Dorna\<form>\<grid's objectName>";
    // without a form name nothing is loaded or stored.
    void setLayoutOwner(const QString &formName) { m_layoutOwner = formName; }
    QString layoutKey() const;
    void loadLayout();
    void saveLayout() const;

    // Widens `column` (empty: the first shown column not in `exclude`) so that
    // the shown columns fill the grid's width; never below the smallest width
    // a column may have.
    void FitColumn(const QString &column = QString(), const QStringList &exclude = {});

    // Column options ---------------------------------------------------------
    // The title and picture of the column options dialog.
    using TdnDBGridGetTitleEvent = std::function<void(GridView &sender, QString &title, QPixmap &picture)>;
    TdnDBGridGetTitleEvent OnGetOptionsTitle;
    void GetOptionsTitle(QString &title, QPixmap &picture);
    // Runs the column options dialog on this grid.
    void ShowColOptions();

    // Popup menu -------------------------------------------------------------
    // The menu a right click (or the menu key) on the rows pops up; none for
    // nullptr. The grid does not own it, and forgets it when it is deleted.
    // The grid shows it itself, not through a signal its owner connects, so
    // an owner that drops its connections to the grid keeps its menu, and
    // setting the same menu again never shows it twice.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const;

    // Selecting whole rows, the grid only scrolls up and down to show one.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // The column options changed the layout; owners refit their columns. Sent
    // through the event loop (see WMNeedAdjust).
    void needAdjust();
    // The columns were laid out anew: as declared when they appeared, or as a
    // loaded layout stores them.
    void layoutApplied();

public slots:
    // The column options dialog calls it queued, after its changes are made.
    void WMNeedAdjust();

protected:
    // Shows `model`, which must stand for dataset rows (DataSetRows), with a
    // cursor link; the view owns it.
    void setDataModel(QAbstractItemModel *model);
    GridHeader *gridHeader() const { return m_header; }
    void reportError(const QString &message);
    void contextMenuEvent(QContextMenuEvent *event) override;
    // The keys move from the current cell. One in a hidden column (where the
    // dataset's cursor puts it) has no place on the screen, and the move would
    // select the top row instead of the row it goes to: the current cell first
    // goes to the first shown column of its row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // The place of the first shown column (0 when none is shown).
    int firstShownPosition() const;

    // What a grid keeps in its layout besides the columns.
    virtual void storeLayoutExtras(GridLayout &layout) const;
    virtual void restoreLayoutExtras(const GridLayout &layout);


private:
    void columnsAppeared();
    void applyDeclaredLayout();
    void applyStoredColumns(const GridLayout &layout);
    void arrangeColumns(const QStringList &order);
    void scheduleInitialWidths();
    // True when a column was widened.
    bool fitInitialWidths();
    // Widens the column to show its whole caption.
    void fitToCaption(int section);
    bool hasStoredWidth(const QString &name) const;
    // The widest text (or picture) of the column in the first rows.
    int contentWidthOf(int section) const;

    GridColumns m_columns;
    GridHeader *m_header;
    QPointer<QAbstractItemModel> m_dataModel;
    QPointer<DataSetCursorLink> m_cursorLink;
    QString m_keyFieldName;
    QString m_layoutOwner;
    std::optional<GridLayout> m_storedLayout;
    QPointer<QMenu> m_popupMenu;
    bool m_initialWidthsScheduled = false;
    bool m_fittedToRows = false;
};
