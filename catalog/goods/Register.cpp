/*
 * Describes the goods list to the form registry, so that it can be handled by its class name.
 */
#include "catalog/goods/Register.h"

#include "catalog/goods/fMaterials.h"
#include "kit/forms/FormRegistry.h"

void RegisterGoodsForms(FormRegistry &forms)
{
    FormInfo goods = FormInfo::list<TfmMaterials>(QStringLiteral("TfmMaterials"),
                                                  {.kind = fkGoods,
                                                   .tagless = true,
                                                   .changeCodes = {cnGoods},
                                                   .treeLevel = TreeLevel::GoodsGroups,
                                                   .groupDialog = QStringLiteral("TfrmEditMaterials"),
                                                   .locatesInAnyNode = true});
    // Set before add, so that the registry receives the finished entry with the language section
    // for its caption.
    goods.captionSection = QStringLiteral("fmMaterials");
    forms.add(goods);
}
