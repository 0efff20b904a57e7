/*
 * Takes selected goods rows out of the catalogue, or out of one web-shop group, after asking the
 * user. Both commands narrow the selection to goods rows and share one confirmation. DeleteGoods
 * then checks references through GoodsRefCount and sends one delete call per item, noting each
 * success as it goes, while RemoveFromWebGroup marks values on a tree node and saves them
 * together. RowAfterDelete is plain index arithmetic and touches no data.
 */
#include "catalog/goods/edit/GoodsDelete.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProgressScope.h"
#include "core/trees/kxTreeNode.h"
#include "core/trees/kxTreeNodeData.h"

#include <stdexcept>

namespace {

QString commonText(const QString &key)
{
    return GetLangText(QStringLiteral("Common"), key);
}

bool deleteConfirmed(int count)
{
    const QString text = count == 1 ? commonText(QStringLiteral("DelConfirm"))
                                    : commonText(QStringLiteral("DelConfirmEx")).arg(count);
    return ShowMessageDlg(FinalDeleteQuestion(text), mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

// True, with the user told why, when other records name the goods.
bool namedElsewhere(TdnSocketConnection &connection, const GoodsListRow &row)
{
    const int count = GoodsRefCount(connection, row.matid);
    if (count <= 0)
        return false;
    // The count is filled in before the name, so a percent sign and digit inside a name cannot be
    // taken for a place to fill.
    ShowMessageDlg(commonText(QStringLiteral("NoDelete")) + QStringLiteral("\n") +
                       commonText(QStringLiteral("RefCount")).arg(count).arg(row.name.trimmed()),
                   mdkError, mdbOk);
    return true;
}

// Whether to go on after the server refused to delete `row`.
bool goOnAfterFailure(const GoodsListRow &row, int selectedCount, const std::exception &error)
{
    const QString reason = QString::fromStdString(error.what());
    // A single delete has no next item to go on with, so the message offers only OK.
    if (selectedCount == 1) {
        ShowMessageDlg(commonText(QStringLiteral("NoDelete")) + QStringLiteral("\n") + reason, mdkError, mdbOk);
        return false;
    }
    const QString question = commonText(QStringLiteral("NoDeleteEx")).arg(row.name.trimmed());
    return ShowMessageDlg(question + QStringLiteral("\n") + reason, mdkError, mdbYes | mdbNo) == mrYes;
}

} // namespace

int GoodsRefCount(TdnSocketConnection &connection, int matid)
{
    const auto answer =
        OpenProvider(connection, QStringLiteral("pMaterials_RefCount"), {{QStringLiteral("matid"), matid}});
    return answer->fieldByName(u"refcount")->asInteger();
}

GoodsDeleteResult DeleteGoods(TdnSocketConnection &connection, const QList<GoodsListRow> &selected)
{
    GoodsDeleteResult result;
    const QList<GoodsListRow> goods = GoodsRowsOnly(selected);
    const int count = int(goods.size());
    // The order of the tests matters: an empty list ends silently, a single referenced item is
    // refused before the question, and the question comes last. In each case confirmed stays
    // false.
    if (count == 0 || (count == 1 && namedElsewhere(connection, goods.first())) || !deleteConfirmed(count))
        return result;
    // Set before the first delete call: confirmed with an empty `deleted` means that the user
    // agreed but nothing went.
    result.confirmed = true;
    ProgressScope progress(commonText(QStringLiteral("Deleting")), count);
    for (const GoodsListRow &row : goods) {
        progress.step(row.name);
        // A single item was already checked above, so the count test spares it a second server
        // call.
        if (count > 1 && namedElsewhere(connection, row))
            continue;
        try {
            ExecuteProvider(connection, QStringLiteral("pMat_Del"), {{QStringLiteral("matid"), row.matid}});
            result.deleted.append(row.matid);
        } catch (const std::exception &error) {
            if (!goOnAfterFailure(row, count, error))
                break;
        }
    }
    return result;
}

bool RemoveFromWebGroup(TkxTreeNode &node, const QList<GoodsListRow> &selected)
{
    const QList<GoodsListRow> goods = GoodsRowsOnly(selected);
    if (goods.isEmpty() || !deleteConfirmed(int(goods.size())))
        return false;
    // A row without a value in this node is passed over.
    for (const GoodsListRow &row : goods) {
        if (TkxTreeNodeData *value = node.FindData(row.matid, -1, false))
            value->Delete();
    }
    if (!node.SaveData(-1, false))
        throw std::runtime_error(node.GetErrorInfo().toStdString());
    return true;
}

int RowAfterDelete(int deletedRow, int rowCount)
{
    if (rowCount <= 1)
        return -1;
    // Both results use the numbering before the delete: of 3 rows, deleting row 1 gives 2 and
    // deleting row 2, the last, gives 1.
    return deletedRow == rowCount - 1 ? deletedRow - 1 : deletedRow + 1;
}
