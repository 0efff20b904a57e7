/*
 * Turns rows chosen in the goods list into pick list lines and deletes such lines again by their
 * posid. Each accepted row is priced from the document's context and handed to AppendPickLine,
 * whose posids are gathered for the caller. Both loops work on the same memory table while its
 * controls are disabled.
 */
#include "catalog/goods/pick/AddGoodsToPickList.h"

#include "catalog/goods/pick/PickListData.h"
#include "common/LangText.h"
#include "core/data/DataSetHelpers.h"
#include "core/rules/Prices.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "platform/data/TMemoryDataSet.h"

#include <optional>

namespace {

constexpr int IncomingWaybillDocType = 1;

bool pickable(const GoodsListRow &row)
{
    return row.isGoods() && !row.archived;
}

QString pickListCommonText(const QString &key)
{
    return GetLangText(QStringLiteral("Common"), key);
}

} // namespace

QList<int> AddGoodsToPickList(TdnSocketConnection &connection, const DocContextRecord &context,
                              const QList<GoodsListRow> &selected, TMemoryDataSet &mdMats)
{
    std::optional<ProgressScope> progress;
    if (selected.size() > 1)
        progress.emplace(pickListCommonText(QStringLiteral("Executing")), int(selected.size()));
    const double amount = Profile().docSettings(IncomingWaybillDocType).DefAmount;
    const ControlsDisabled frozen(mdMats);
    QList<int> added;
    for (const GoodsListRow &row : selected) {
        // Skipped rows count as steps too, so the steps add up to the total given to the window.
        if (progress)
            progress->step(row.name);
        if (pickable(row)) {
            const double price =
                GetDefPriceIn(connection, row.matid, context.currid, context.onDate.date(), context.nds);
            // The closing 0 only fills the posid; AppendPickLine replaces it with the real one.
            added.append(AppendPickLine(mdMats, {row.matid, row.name, amount, price, row.artikul, row.mid,
                                                 row.shortName, row.producer, row.barcode, 0}));
        }
    }
    return added;
}

void RemovePickLines(TMemoryDataSet &mdMats, const QList<int> &posids)
{
    std::optional<ProgressScope> progress;
    if (posids.size() > 1)
        progress.emplace(pickListCommonText(QStringLiteral("Deleting")), int(posids.size()));
    const ControlsDisabled frozen(mdMats);
    for (int posid : posids) {
        // locate also puts the cursor on the line, which the name and the deletion below rely on.
        // A posid not in the list deletes nothing but still counts as a step.
        const bool found = mdMats.locate(QStringLiteral("posid"), {posid});
        if (progress)
            progress->step(found ? mdMats.fieldByName(u"name")->asString() : QString());
        if (found)
            mdMats.deleteRecord();
    }
}
