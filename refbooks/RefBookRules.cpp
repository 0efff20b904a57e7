/*
 * Decides the state of a dialog's default check box and extends the allowed-warehouse list.
 */
#include "refbooks/RefBookRules.h"

DefaultBox defaultBoxAfterLoad(const DefaultBoxRules &rules, RecordState state, bool bookHasDefault,
                               bool recordIsDefault)
{
    DefaultBox box;
    if (!bookHasDefault)
        box = {true, false};
    if (state == RecordState::Existing) {
        box.checked = box.checked || recordIsDefault;
        // A checked box is locked, an unchecked one may still be ticked; this also overrides the
        // locking above for a book without a default.
        box.enabled = !box.checked;
        return box;
    }
    if (state == RecordState::Copy && rules.copyTakesDefault && recordIsDefault)
        box.checked = true;
    if (!rules.newRecordMayClaim)
        box.enabled = false;
    return box;
}

QString allowedWarehousesWith(const QString &allowed, int wid)
{
    if (allowed == u"*")
        return allowed;
    return allowed + u',' + QString::number(wid);
}
