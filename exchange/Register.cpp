#include "exchange/Register.h"

#include "exchange/export/Export.h"
#include "kit/forms/FormRegistry.h"

void RegisterExchangeForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmExport>(IExportDialog::ClassName));
}
