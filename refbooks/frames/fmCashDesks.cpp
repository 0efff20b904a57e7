/*
 * Configures the cash desk list for RefBookList and ties it to the finance view. Ids that name no
 * record are ignored, and a delete is passed on through the client shell.
 */
#include "refbooks/frames/fmCashDesks.h"

#include "core/session/ClientShell.h"
#include "kit/grid/dnDBGrid.h"

namespace {

// The finance view's refresh code that rebuilds its cash-desk node.
constexpr int CashDeskNodeRefresh = 29;

} // namespace

TfmCashDesks::TfmCashDesks(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("CashID"),
                   .dialogClass = QStringLiteral("TfrmEditCashDesk"),
                   .listProvider = QStringLiteral("pCashDesks_List"),
                   .titleKey = QStringLiteral("Title"),
                   .columnKeys = {{QStringLiteral("colName"), QStringLiteral("Name")}},
                   .findKeys = {{QStringLiteral("NameD"), QStringLiteral("name")}},
                   .progressPerRow = true,
                   .minProvider = QStringLiteral("pCashDesks_Min"),
                   .setDef1Provider = QStringLiteral("pCashDesks_SetDef1")},
                  parent)
{
    setObjectName(QStringLiteral("fmCashDesks"));
    grdMain->setColumns({imageColumn(), hiddenColumn(QStringLiteral("colID"), QStringLiteral("cashid")),
                         shownColumn(QStringLiteral("colName"), QStringLiteral("name")),
                         hiddenColumn(QStringLiteral("colDef"), QStringLiteral("def"))});
}

void TfmCashDesks::SetCurrentID(int id)
{
    // With 0 or a negative id nothing is called, so both the current id and the row stay as they
    // were; there is no fallback to the default.
    if (id > 0)
        RefBookList::SetCurrentID(id);
}

void TfmCashDesks::afterDelete()
{
    // The view is addressed by its class name as text, so renaming that class means changing this
    // string too.
    clientShell().ExecRefresh(QStringLiteral("TfmFinance"), 0, CashDeskNodeRefresh);
}
