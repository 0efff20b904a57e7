#include "catalog/goods/pick/AddGoodsToPickList.h"

#include "shell/StepProgress.h"
#include "catalog/goods/pick/PickListData.h"
#include "common/LangText.h"
#include "core/data/DataSetHelpers.h"
#include "core/rules/Prices.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "platform/data/TMemoryDataSet.h"

namespace {

constexpr int IncomingWaybillDocType = 1;

bool pickable(const GoodsListRow &row)
{
    return row.isGoods() && !row.archived;
}

QString commonText(const QString &key)
{
    return GetLangText(QStringLiteral("Common"), key);
}

} // namespace

QList<int> AddGoodsToPickList(TdnSocketConnection &connection, const DocContextRecord &context,
                              const QList<GoodsListRow> &selected, TMemoryDataSet &mdMats)
{
    StepProgress progress(commonText(QStringLiteral("Executing")), int(selected.size()), selected.size() > 1);
    const double amount = Profile().docSettings(IncomingWaybillDocType).DefAmount;
    const ControlsDisabled frozen(mdMats);
    QList<int> added;
    for (const GoodsListRow &row : selected) {
        progress.setText(row.name);
        if (pickable(row)) {
            const double price =
                GetDefPriceIn(connection, row.matid, context.currid, context.onDate.date(), context.nds);
            added.append(AppendPickLine(mdMats, {row.matid, row.name, amount, price, row.artikul, row.mid,
                                                 row.shortName, row.producer, row.barcode, 0}));
        }
        progress.step();
    }
    return added;
}

void RemovePickLines(TMemoryDataSet &mdMats, const QList<int> &posids)
{
    StepProgress progress(commonText(QStringLiteral("Deleting")), int(posids.size()), posids.size() > 1);
    const ControlsDisabled frozen(mdMats);
    for (int posid : posids) {
        if (mdMats.locate(QStringLiteral("posid"), {posid})) {
            progress.setText(mdMats.fieldByName(u"name")->asString());
            mdMats.deleteRecord();
        }
        progress.step();
    }
}
