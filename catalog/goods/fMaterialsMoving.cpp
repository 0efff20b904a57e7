// Moving goods: cut and paste between groups (and into web-shop catalogue
// groups), dragging rows out of the list, and reordering a group by dropping
// a row onto another.

#include "catalog/goods/fMaterials.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProgressScope.h"
#include "core/trees/kxTreeNode.h"
#include "core/trees/kxTreeNodeData.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "shell/navtree/NavDragRecord.h"
#include "shell/navtree/TreeEditing.h"

#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

const QString MaterialsMovingSection = QStringLiteral("fmMaterials");

QString idList(const QList<int> &ids)
{
    QStringList words;
    for (const int id : ids)
        words.append(QString::number(id));
    return words.join(u';');
}

} // namespace

// ---- cut and paste

void TfmMaterials::DoCut()
{
    // A subgroup row carries its group's id, which names no goods.
    const QList<int> ids = SelectedGoodsIDs();
    // With nothing selected the clipboard keeps what it held, so an earlier cut can still be
    // pasted.
    if (ids.isEmpty())
        return;
    // Cutting only notes the ids: goods 12 and 7 become the prefix followed by "12;7", and nothing
    // moves until DoPaste reads that text back.
    QApplication::clipboard()->setText(GoodsClipboardPrefix + idList(ids));
    UpdateActionList();
}

void TfmMaterials::DoPaste()
{
    // A list opened for a document takes no paste, whatever the clipboard holds.
    if (HasDocContext())
        return;
    // Every id is checked before anything moves: one bad word refuses the text.
    const std::optional<QList<int>> ids =
        ParseClipboardIds(QApplication::clipboard()->text(), GoodsClipboardPrefix);
    if (!ids) {
        ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("ClipboardError")), mdkError, mdbOk);
        return;
    }
    // Only a refused move answers false and ends here; an exception thrown by pasteInto passes
    // this message by.
    if (!pasteInto(*ids))
        ShowMessageDlg(QStringLiteral("Error!"), mdkError, mdbOk);
}

// Moves the goods one at a time with no transaction around the loop: if the third id is refused,
// the first two stay moved and the rest are not tried.
bool TfmMaterials::pasteInto(const QList<int> &ids)
{
    ProgressScope progress(GetLangText(QStringLiteral("Common"), QStringLiteral("Moving")), int(ids.size()));
    for (const int id : ids) {
        progress.step();
        // In the web-shop view the goods' entry in the group node's own data is set to true,
        // created if need be, and saved. Otherwise the goods get the shown group as their new
        // parent.
        if (m_showsWebCatalog) {
            TkxTreeNode *group = WebCatalogNode();
            if (!group)
                throw std::runtime_error("the web-shop catalogue group is not loaded");
            group->FindData(id, -1, true)->setBool(true);
            group->SaveData(-1, false);
        } else if (SetNewMatParent(Connection(), id, GrpID) != pcDone) {
            return false;
        }
        // The refresh is asked for after each id, so it has been asked for the goods already moved
        // even when a later id ends the loop.
        aRefresh->trigger();
    }
    return true;
}

// ---- dragging rows

GoodsDragRecord TfmMaterials::dragRecord() const
{
    GoodsDragRecord record;
    const QList<Row> rows = SelectedRows();
    const std::optional<Row> focused = FocusedRow();
    // ID, IsGroup and Position describe the focused row alone, while Rows below carries the whole
    // selection. A reorder therefore moves just the focused item. With no focused row these three
    // keep their defaults.
    if (focused) {
        record.ID = focused->MatID;
        record.IsGroup = !focused->isGoods();
        // recNo counts from 1, whereas the target rows of a drop count from 0; reorder makes up
        // for the difference.
        record.Position = cdsMaterials->recNo();
    }
    record.SourceGroupID = GrpID;
    record.Caption = rows.size() == 1 ? rows.first().Name
                                      : QString::number(rows.size()) + QLatin1Char(' ') +
                                            GetLangText(MaterialsMovingSection, QStringLiteral("MatREx"));
    record.SourceGrid = dbgMaterials->objectName();
    record.FrameKind = fkGoods;
    for (const Row &row : rows)
        record.Rows.append({row.MatID, row.Name});
    return record;
}

void TfmMaterials::startRowDrag()
{
    if (SelectedRows().isEmpty())
        return;
    dragRecord().exec(dbgMaterials);
}

// Answers true when the event is dealt with here and false when the grid should handle it as
// usual.
bool TfmMaterials::handleGridDragEvent(QEvent *event)
{
    // The drag start looks at each event ahead of the switch, and an event that starts a drag goes
    // no further.
    if (m_dragStart.startsDrag(event)) {
        runReporting([this] { startRowDrag(); });
        return true;
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const std::optional<GoodsDragRecord> record = GoodsDragRecord::fromMimeData(drag->mimeData());
        if (record && acceptsDrop(*record, drag->position().toPoint()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<GoodsDragRecord> record = GoodsDragRecord::fromMimeData(drop->mimeData());
        const QPoint position = drop->position().toPoint();
        // The conditions are tested again at the drop itself, for its own position. A refused drop
        // is still answered with true, but not accepted, so the grid does nothing with it either.
        if (!record || !acceptsDrop(*record, position))
            return true;
        drop->acceptProposedAction();
        runReporting([this, &record, position] { dropOnList(*record, position); });
        return true;
    }
    default:
        return false;
    }
}

bool TfmMaterials::acceptsDrop(const GoodsDragRecord &record, const QPoint &position) const
{
    // Lines from the pick list may land anywhere on the list, empty space included, because
    // dropping them removes them and needs no target row.
    if (grdMats && record.SourceGrid == grdMats->objectName())
        return true;
    if (record.SourceGrid != dbgMaterials->objectName() || !dbgMaterials->isColumnShown(QStringLiteral("colNum"))
        || !MayChangeGoods())
        return false;
    // A foreign model gives -1 and so refuses the drop, as does a position that hits no data row
    // or the dragged item itself.
    const auto *rows = dynamic_cast<const DataSetRows *>(dbgMaterials->model());
    const int target = rows ? rows->dataSetRow(dbgMaterials->indexAt(position)) : -1;
    return target >= 0 && rowAt(target).MatID != record.ID;
}

void TfmMaterials::dropOnList(const GoodsDragRecord &record, const QPoint &position)
{
    if (grdMats && record.SourceGrid == grdMats->objectName()) {
        RemovePickLines();
        return;
    }
    const auto *rows = dynamic_cast<const DataSetRows *>(dbgMaterials->model());
    // The model is used without a test because acceptsDrop has already found it usable and the
    // position on a row; call this only after acceptsDrop has agreed to the same position.
    reorder(record, rows->dataSetRow(dbgMaterials->indexAt(position)));
}

// The dragged item takes the target's place in the group's order; the three
// calls stand or fall together.
void TfmMaterials::reorder(const GoodsDragRecord &record, int targetRow)
{
    // The target's number is read before the calls below change any numbers.
    const int targetNum = cdsMaterials->valueAt(targetRow, cdsMaterials->fieldByName(u"NUM")->index()).toInt();
    // Position counts from 1 and targetRow from 0. Record 5 dropped on row 1 compares 5 > 2 and
    // moves up; record 2 dropped on row 4 compares 2 > 5 and moves down.
    const bool movesUp = record.Position > targetRow + 1;
    const BusyCursor busy;
    RunInTransaction(Connection(), [&] {
        // The dragged item holds -1 while the group call runs, so its old number is out of the
        // way, and takes the target's number last.
        ExecuteProvider(Connection(), QStringLiteral("pMaterials_UpdNum"),
                        {{QStringLiteral("matid"), record.ID}, {QStringLiteral("num"), -1}});
        ExecuteProvider(Connection(), movesUp ? QStringLiteral("pMaterials_UpdNumUp")
                                              : QStringLiteral("pMaterials_UpdNumDown"),
                        {{QStringLiteral("grpid"), GrpID}, {QStringLiteral("num"), targetNum}});
        ExecuteProvider(Connection(), QStringLiteral("pMaterials_UpdNum"),
                        {{QStringLiteral("matid"), record.ID}, {QStringLiteral("num"), targetNum}});
    });
    aRefresh->trigger();
}
