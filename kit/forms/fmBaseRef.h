#pragma once

#include "core/data/dnClientDataSet.h"
#include "kit/forms/dnBaseFrame.h"

#include <functional>

class GridBandHeader;
class GridView;
class QFrame;
class TdnBevel;
class TdnDataSource;
class TdnDBGrid;
class TdnPageControl;

// The base of the lists that show one server dataset in one grid: the
// reference books and the base journal of warehouse documents.
//
// A descendant sets KeyField, the provider of cdsMain and the grid's columns,
// and opens nothing itself: the list reads its rows when it is first shown
// (DoShow), and again each time it is refreshed, so that a list made in the
// background costs no server call until it is shown. A refresh keeps the
// current row (or goes to the saved one) and the row at the top of the grid.
//
// The host's find panel finds rows in the grid; with the FilterOnSearch switch
// of the session on, the list also shows only the rows whose searched field
// begins with (or contains) the typed text, which is compared as text and never
// read as an expression. A double click or Enter edits the row, or, in a pick
// window, answers the pick (WMSelectItem). After a delete the descendant calls
// LocateAfterDel, which moves to the row to stand on.
class TfmBaseRef : public TdnBaseFrame
{
    Q_OBJECT
public:
    explicit TfmBaseRef(QWidget *parent = nullptr);
    ~TfmBaseRef() override;

    TdnClientDataSet *cdsMain;
    TdnDBGrid *grdMain;
    QFrame *panClient;
    TdnPageControl *pcMainList;
    // Tells the current row's key (CurrentID) once the user stops on a row.
    TdnDataSource *srcMain;
    QWidget *tsMainList;
    TdnBevel *dnBevel3;
    TdnBevel *dnBevel8;
    TdnBevel *dnBevel9;
    TdnBevel *dnBevel12;

    // The key field of cdsMain.
    QString KeyField;

    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    // Reads the rows: the first time the list is shown, and each time again.
    void DoShow() override;
    // Reads the rows again, keeping the current row (or going to `id`) and
    // the row at the top; nothing while the list has never been shown.
    void DoRefresh(int id, int param) override;
    int GetIDForUpdate() override;
    void DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward) override;
    // Exports `grid` (nullptr: grdMain) through the export dialog.
    void DoExcel(QAbstractItemView *grid) override;
    void DoSetFocus() override;
    void DoLocate(int id) override;

    // Stands on the row to keep after the selected rows were deleted: the
    // next one, the previous one after the last, the first after several.
    virtual void LocateAfterDel();
    // The stored export profile, or else every column of `grid` that is
    // exported by default (Tag 1).
    void buildExpList(GridView *grid);
    // Selects the focused row alone.
    void SelectFocusedNode();

protected:
    // A double click or Enter on the list: picks the row in pick mode, else
    // opens it.
    virtual void grdMainDblClick();
    // Puts band captions right above the main list's header; `bandOf`
    // answers a column's band by its name, -1 for none.
    GridBandHeader *addBandHeader(std::function<int(const QString &column)> bandOf);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void connectGrid();
    void applyFindFilter(const QString &fieldName, const QString &text, quint8 locateType);
    void setFindFiltered(bool filtered);
    void showFound(int row);
    int topRow() const;
    void restoreTopRow(int row);
    QVariant keyOfRow(int row) const;
    void srcMainDelayedDataChange();
    int selectedCount() const;

    int m_selectedCount = 0;
};
