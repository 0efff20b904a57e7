/*
 * Configures RefBookDialog for charge types, with a name of at most 128 characters labelled
 * through the key NameD, and without a default check box because false is passed for withDefault.
 */
#include "refbooks/dialogs/EditChargeType.h"

TfrmEditChargeType::TfrmEditChargeType(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("chargetype"),
                     .keyColumn = QStringLiteral("ctypeid"),
                     .keyParam = QStringLiteral("ctypeid"),
                     .getProvider = QStringLiteral("pChargeType_Get"),
                     .insertProvider = QStringLiteral("pChargeType_Ins"),
                     .updateProvider = QStringLiteral("pChargeType_Upd"),
                     .nameLength = 128,
                     .nameLabelKey = QStringLiteral("NameD")},
                    false, parent)
{
    setObjectName(QStringLiteral("frmEditChargeType"));
    resize(420, 120);
}
