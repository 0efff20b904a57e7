/*
 * Sets up a RefBookDialog for cash desks and, on each save, asks the client shell to refresh the
 * finance view. No getDefProvider is named, so the base takes the book as already having a
 * default.
 */
#include "refbooks/dialogs/EditCashDesk.h"

#include "core/session/ClientShell.h"

#include <QCheckBox>
#include <QFormLayout>

namespace {

// The finance view's refresh code that rebuilds its cash-desk node.
constexpr int CashDeskNodeRefresh = 29;

} // namespace

TfrmEditCashDesk::TfrmEditCashDesk(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("cashdesks"),
                     .keyColumn = QStringLiteral("cashid"),
                     .keyParam = QStringLiteral("CashID"),
                     .getProvider = QStringLiteral("pCashDesks_Get"),
                     .insertProvider = QStringLiteral("pCashDesks_Ins"),
                     .updateProvider = QStringLiteral("pCashDesks_Upd"),
                     .writesDeleted = false,
                     .setDefProvider = QStringLiteral("pCashDesks_SetDef")},
                    true, parent)
{
    setObjectName(QStringLiteral("frmEditCashDesk"));
    // Needs chbDefault, which the base creates only because true is passed for withDefault.
    addDefaultRow();
    connect(this, &TBaseDlg::RecordSaved, this,
            [](int id) { clientShell().ExecRefresh(QStringLiteral("TfmFinance"), id, CashDeskNodeRefresh); });
    resize(380, 150);
}
