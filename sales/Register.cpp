/*
 * Connects the sales forms to the registry by document kind or class name, and hands the session a
 * factory through which the order list dialog is opened; each call builds a new dialog that the
 * caller owns.
 */
#include "sales/Register.h"

#include "core/rules/Partners.h"
#include "documents/journal/KindForms.h"
#include "sales/dialogs/EditAccOut.h"
#include "sales/dialogs/EditOrderOut.h"
#include "sales/dialogs/OrdersInfo.h"
#include "sales/frames/fAccOut.h"

void RegisterSalesForms(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmAccOut>(DocKind::AccountOut, QStringLiteral("fmWaybill"),
                                         QStringLiteral("TitleAccOuts")));
    forms.add(KindEditorForm<TfrmEditAccOut>(DocKind::AccountOut));
    forms.add(KindEditorForm<TfrmEditOrderOut>(DocKind::OrderOut));
    forms.add(FormInfo::of<TfrmOrdersInfo>(QStringLiteral("TfrmOrdersInfo")));
    SetOrdersInfoDialogClass([] { return std::make_unique<TfrmOrdersInfo>(); });
}
