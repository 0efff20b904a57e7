/*
 * Ties the account type card to its table and stored calls: the base dialog does the loading,
 * saving and default setting through the names passed here, and the constructor adds only the
 * default row and a size.
 */
#include "refbooks/dialogs/EditAccountType.h"

#include <QCheckBox>
#include <QFormLayout>

TfrmEditAccountType::TfrmEditAccountType(QWidget *parent)
    : RefBookDialog({.table = QStringLiteral("accounttype"),
                     .keyColumn = QStringLiteral("typeid"),
                     .keyParam = QStringLiteral("TypeID"),
                     .getProvider = QStringLiteral("pAccountType_Get"),
                     .insertProvider = QStringLiteral("pAccountType_Ins"),
                     .updateProvider = QStringLiteral("pAccountType_Upd"),
                     .setDefProvider = QStringLiteral("pAccountType_SetDef")},
                    true, parent)
{
    setObjectName(QStringLiteral("frmEditAccountType"));
    addDefaultRow();
    resize(380, 150);
}
