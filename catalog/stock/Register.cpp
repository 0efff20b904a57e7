#include "catalog/stock/Register.h"

#include "catalog/stock/WMat.h"
#include "catalog/stock/actions/WMatActions.h"
#include "catalog/stock/pick/WMatPicker.h"
#include "kit/forms/FormRegistry.h"

void RegisterStockForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfmWMat>(QStringLiteral("TfmWMat"), 7));
    WMatPicker::Register();
    WMatActions::Register();
}
