#include "catalog/stock/Register.h"

#include "catalog/stock/WMat.h"
#include "kit/forms/FormRegistry.h"

void RegisterStockForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfmWMat>(QStringLiteral("TfmWMat"), 7));
}
