#pragma once

#include <QList>
#include <QObject>
#include <functional>

class DocDialogHost;
class QAction;
class QMenu;
class QToolButton;
class QWidget;
class TdnDBGrid;
class TdnGroupBox;
class TvtGridSearchEdit;

// The positions of a document dialog: the grid over the document model's
// mdDet with its columns, its layout kept per user and a switch that shows
// prices with all their decimals; the bar of position buttons above it; the
// selection, and the row that becomes current after a deletion. Posts and
// deletions of positions mark them changed in the document's state.
class DocPositionsSection : public QObject
{
    Q_OBJECT
public:
    DocPositionsSection(DocDialogHost &dialog, QWidget *parent);

    TdnGroupBox *const gbPos;
    TdnDBGrid *const dbgWaybillDet;
    QAction *const aShowGridOptions;
    QAction *const aShowRealPrice;

    void SetCaptions();
    // The two columns in the document currency name it.
    void ShowCurrencyCaptions(const QString &shortName);
    // The grid's layout of the user for dialog `owner`, once, on the first show.
    void LoadLayout(const QString &owner);
    // Keeps the layout when it was loaded, and lets go of the positions
    // before the dialog frees them.
    void Release();

    void RealignGrid();
    void SelectFocusedNode();
    // The grid rows the user selected, and the ids of their positions.
    int selectedCount() const;
    QList<int> selectedPosIds() const;
    // Whether the price columns show every decimal.
    bool showsRealPrice() const;

    // The positions just loaded into mdDet with their sums, each row first
    // given what `prepareRow` adds; the first one current.
    void PositionsLoaded(const std::function<void()> &prepareRow = {});
    // The copied rows are new positions: nothing stored refers to them.
    void RenumberCopiedPositions();
    // After the document deleted positions: the row after the one deleted
    // (or before it, at the end) becomes current; with none or several
    // selected, the first.
    void LocateAfterDel();
    // After the document deleted positions: the row after them current and
    // selected alone, the grid realigned, the totals stale.
    void PositionsDeleted();

    // The position buttons and the search edit in a bar above the grid.
    void PlacePositionBar(const QList<QToolButton *> &buttons, TvtGridSearchEdit *find);
    // The pictures and keys of the position actions `add`, `edit` (Ctrl+Enter
    // when `editKey`) and `del`; a double click on a row edits it.
    void PreparePositionActions(QAction *add, QAction *edit, QAction *del, bool editKey);
    // Their captions; `deleteHint` is the fmWaybill text key of the delete hint.
    static void SetPositionActionCaptions(QAction *add, QAction *edit, QAction *del, const char *deleteHint);
    // The adding the profile chose for the insert key: 0 goods, 1 a service,
    // 2 goods from the list.
    static void RunDefaultAdd(int choice, QAction *goods, QAction *service, QAction *goodsList);

private:
    void placeGrid();
    void declareColumns();
    void mdDetAfterPost();
    void mdDetAfterDelete();

    DocDialogHost &m_dialog;
    bool m_layoutLoaded = false;
    bool m_realignQueued = false;
};
