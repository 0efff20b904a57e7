/*
 * Brings the move page's boxes into a consistent state after a click, working on a plain struct
 * without touching widgets. It reads the checked flags, corrects those that depend on others, and
 * derives the enabled flags. Statements depend on earlier ones, so their order matters.
 */
#include "shell/wizard/MoveState.h"

void UpdateMoveState(MoveBoxes &b)
{
    const bool copy = b.copy.checked;
    const auto goods = [&b] { return b.goods.checked; };

    b.stockRemains.enabled = goods() && copy;
    b.goods.enabled = copy;
    b.services.enabled = copy;
    b.chargeTypes.enabled = copy;
    b.partners.enabled = copy && !(b.stockRemains.checked && b.incomingWaybillsChosen);
    b.cashDesks.enabled = copy;
    b.sourceListEnabled = copy;
    b.webShops.enabled = copy;

    if (goods() || b.services.checked)
        b.measures.checked = true;
    if (goods() || b.services.checked || b.cashDesks.checked)
        b.currencies.checked = true;
    // With goods chosen, these four books follow the master box and are locked further down.
    if (goods()) {
        b.warehouses.checked = copy;
        b.countries.checked = copy;
        b.priceTypes.checked = copy;
        b.taxes.checked = copy;
    } else {
        // Cleared before the date and waybill kind controls are worked out, since both read this
        // flag.
        b.stockRemains.checked = false;
    }

    b.remainsDateEnabled = copy && goods() && b.stockRemains.checked;
    b.moneyDateEnabled = b.cashDesks.checked && b.moneyRemains.checked && copy;
    for (MoveBoxState *box : {&b.warehouses, &b.priceTypes, &b.countries, &b.taxes})
        box->enabled = copy && !goods();
    b.currencies.enabled = copy && !(goods() || b.services.checked || b.cashDesks.checked);
    b.measures.enabled = copy && !(goods() || b.services.checked);
    b.moneyRemains.enabled = b.cashDesks.checked && copy;

    // Checked exactly when the master box is, and never open to the user.
    b.accountTypes = {copy, false};
    b.banks = {copy, false};
    b.partnerBalances.enabled = b.partners.checked && copy;
    if (!b.partners.checked)
        b.partnerBalances.checked = false;
    b.partnerDateEnabled = b.partners.checked && copy && b.partnerBalances.checked;

    b.remainsKindEnabled = b.stockRemains.checked && copy;
    if (b.incomingWaybillsChosen && b.remainsKindEnabled)
        b.partners.checked = true;
}
