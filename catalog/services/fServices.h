#pragma once

#include "core/session/GoodsPick.h"
#include "core/session/ModalOpeners.h"
#include "kit/forms/fmBaseRef.h"
#include "kit/widgets/DragStart.h"
#include "shell/navigation/NavigationFrames.h"

#include <QList>
#include <optional>

class GridBandHeader;
class QLabel;
class QMenu;
class QVBoxLayout;
class QPlainTextEdit;
class QTableWidget;
class TMemoryDataSet;
class TdnPageControl;
struct GoodsDragRecord;
struct GridColumn;

// The services list: the services of the service group the navigation window
// selected (every service on the services node, or with the subgroups when
// drill-down is on), with the details of the focused service below the grid.
//
// Services move to another group by cut and paste (the clipboard text
// "Tamvero:svc:" followed by the ids joined by ";") and by dragging rows onto
// a group of the navigation tree. In a plain pick window the list answers the
// chosen service's id; in a pick for a document (setDocContext) the user
// gathers services into the add list, priced in the document's currency on
// the frame's date, and the whole list goes back to the document.
class TfmServices : public TfmBaseRef, public IPickAnswerFrame, public IGoodsPickFrame
{
    Q_OBJECT
public:
    // The service card's refresh code after saving a service: its group plus this.
    static constexpr int GroupSavedBase = 10;
    // The refresh codes the list answers besides a saved service.
    enum RefreshCode {
        rcLocate = 0,        // stand on service id (0: the current one)
        rcGroup = 1,         // show group id
        rcRoot = 2,          // the services node: every service
        rcNoGroup = 3,       // a node without a group id
        rcGroupCreated = -1, // the card created group id
    };

    explicit TfmServices(QWidget *parent = nullptr);
    ~TfmServices() override;

    // ---- the details below the list
    TdnPageControl *pcMain;
    QWidget *tsMain;
    QTableWidget *inspMain;
    QWidget *tsNotes;
    QPlainTextEdit *memNotes;
    QWidget *tsAdd;
    QFrame *panFooter;
    QLabel *stCount;

    // ---- the add list of a document pick
    TMemoryDataSet *mdAdd;
    TdnDBGrid *grdAdd;
    GridBandHeader *ftAdd;  // the sum of the add list's amounts under its name column
    QMenu *pmAdd;

    QAction *aNewGrp;
    QAction *aAddDel;
    QAction *aAddSelectAll;
    QAction *aAddColOptions;
    QAction *sepClip;

    // The document the services are picked for; none outside such a pick.
    std::optional<DocContextRecord> DocContext;

    // A selected service of the list.
    struct Row
    {
        int svcid = 0;
        QString name;
    };
    // The selected rows in selection order.
    QList<Row> SelectedRows() const;
    std::optional<Row> FocusedRow() const;
    // Rows of the add list.
    int AddListCount() const;
    // The ids of the services currently shown, in their order.
    QList<int> ShownIds() const;

    // Adds the selected services to the add list, one line each.
    void AddMatToDoc();
    // Removes the selected lines of the add list.
    void RemoveAddLines();
    // Moves the services `ids` into the frame's group, in order; stops at the
    // first the server refuses (those moved before stay moved).
    void MoveIntoGroup(const QList<int> &ids);

    // ---- base-frame operations
    void DoOpen(const QVariant &param) override;
    void DoShow() override;
    void DoSomething() override;
    void DoRefresh(int id, int code) override;
    void DoDrillDown() override;
    void DoDelete() override;
    void DoCut() override;
    void DoPaste() override;
    void DoSetFocus() override;
    void DoGrpInsert() override;
    void SetCaptions() override;
    void SetCurrentID(int id) override;
    void SetParam(int param) override;
    void UpdateActionList() override;
    void WMLocateID(int id) override;

    // IPickAnswerFrame
    bool HasOwnSelectRule() const override;
    bool CanSelect() const override;
    bool SendPickAnswer(IPickCaller *caller, int frameKind) override;
    // IGoodsPickFrame: the add list becomes the only page below the list.
    void setDocContext(const DocContextRecord &context) override;

protected:
    // Properties; in a plain pick the answer; in a document pick the
    // selected services go to the add list.
    void grdMainDblClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createDetails();
    void createFooter();
    void createActions();
    void setUpAddList();
    void setUpAddFooter(QVBoxLayout &layout);
    QList<GridColumn> listColumns() const;
    void cdsMainBeforeOpen();
    void showCount();
    void fitColumns();
    void fillDetails();
    void activate();
    void createGroup();
    void groupCreated(int groupId);
    void serviceSaved(int id, int code);
    bool handleAddListEvent(QEvent *event);
    Row rowAt(int row) const;

    // Dragging rows onto the navigation tree and into the add list.
    bool handleGridDragEvent(QEvent *event);
    GoodsDragRecord dragRecord() const;

    DragStart m_dragStart;
};
