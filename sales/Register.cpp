#include "sales/Register.h"

#include "documents/journal/KindForms.h"
#include "sales/dialogs/EditAccOut.h"
#include "sales/dialogs/EditOrderOut.h"

void RegisterSalesForms(FormRegistry &forms)
{
    forms.add(KindEditorForm<TfrmEditAccOut>(DocKind::AccountOut));
    forms.add(KindEditorForm<TfrmEditOrderOut>(DocKind::OrderOut));
}
