/*
 * Puts the stock list form into the form registry with its options, then has the picker and the
 * actions register themselves, so a caller needs only this one call to set up all three.
 */
#include "catalog/stock/Register.h"

#include "catalog/stock/WMat.h"
#include "catalog/stock/actions/WMatActions.h"
#include "catalog/stock/pick/WMatPicker.h"
#include "kit/forms/FormRegistry.h"

void RegisterStockForms(FormRegistry &forms)
{
    forms.add(FormInfo::list<TfmWMat>(QStringLiteral("TfmWMat"), {.kind = fkStock,
                                                                  .tagless = true,
                                                                  .changeCodes = {cnStock},
                                                                  .treeLevel = TreeLevel::Stock,
                                                                  .locatesInAnyNode = true}));
    WMatPicker::Register();
    WMatActions::Register();
}
