#include "exchange/Register.h"

#include "core/trees/WebTrees.h"
#include "exchange/export/Export.h"
#include "exchange/meta/MetaProduct.h"
#include "kit/forms/FormRegistry.h"

void RegisterExchangeForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmExport>(IExportDialog::ClassName));
    // The navigation windows repair the shops' catalogues they show.
    SetCatalogueRepair(MetaProduct::FixGroupNodes);
}
