#include "sales/Register.h"

#include "core/rules/Partners.h"
#include "documents/journal/KindForms.h"
#include "sales/dialogs/OrdersInfo.h"
#include "sales/frames/fAccOut.h"

void RegisterSalesForms(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmAccOut>(DocKind::AccountOut, QStringLiteral("fmWaybill"),
                                         QStringLiteral("TitleAccOuts")));
    forms.add(FormInfo::of<TfrmOrdersInfo>(QStringLiteral("TfrmOrdersInfo")));
    SetOrdersInfoDialogClass([] { return std::make_unique<TfrmOrdersInfo>(); });
}
