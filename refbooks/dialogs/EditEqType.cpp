/*
 * Sets up a RefBookDialog for equipment types, with a default check box governed by stricter rules
 * for new and copied records.
 */
#include "refbooks/dialogs/EditEqType.h"

#include <QCheckBox>
#include <QFormLayout>

// With titlesFromOpener off, the window title is read from the frmEditEqType section even when
// ParentName is set; otherwise the opener's section would take precedence.
TfrmEditEqType::TfrmEditEqType(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("equiptype"),
                     .keyColumn = QStringLiteral("etypeid"),
                     .keyParam = QStringLiteral("ETypeID"),
                     .getProvider = QStringLiteral("pEqType_Get"),
                     .insertProvider = QStringLiteral("pEqType_Ins"),
                     .updateProvider = QStringLiteral("pEqType_Upd"),
                     .captionSection = QStringLiteral("frmEditEqType"),
                     .titlesFromOpener = false,
                     .setDefProvider = QStringLiteral("pEqType_SetDef"),
                     .getDefProvider = QStringLiteral("pEqType_GetDef"),
                     .defaultRules = {.copyTakesDefault = false, .newRecordMayClaim = false}},
                    true, parent)
{
    setObjectName(QStringLiteral("frmEditEqType"));
    addDefaultRow();
    resize(380, 150);
}
