/*
 * Adds the administration tools' forms to the registry, each class under a string equal to its
 * name: four as lists and three, the dialogs, through FormInfo::of. TfmDB is the one entry that
 * also sets a kind. A form left out here is not registered by this function.
 */
#include "admin/tools/Register.h"

#include "admin/tools/dialogs/EditDB.h"
#include "admin/tools/dialogs/OperHistory.h"
#include "admin/tools/dialogs/OperProps.h"
#include "admin/tools/frames/fDB.h"
#include "admin/tools/frames/fOperLog.h"
#include "admin/tools/frames/fRecycleBin.h"
#include "admin/tools/frames/fSQLEditor.h"
#include "kit/forms/FormRegistry.h"

void RegisterAdminToolForms(FormRegistry &forms)
{
    forms.add(FormInfo::list<TfmOperLog>(QStringLiteral("TfmOperLog")));
    forms.add(FormInfo::list<TfmRecycleBin>(QStringLiteral("TfmRecycleBin")));
    forms.add(FormInfo::list<TfmDB>(QStringLiteral("TfmDB"), {.kind = fkDatabases}));
    forms.add(FormInfo::list<TfmSQLEditor>(QStringLiteral("TfmSQLEditor")));
    forms.add(FormInfo::of<TfrmOperProps>(QStringLiteral("TfrmOperProps")));
    forms.add(FormInfo::of<TfrmOperHistory>(QStringLiteral("TfrmOperHistory")));
    forms.add(FormInfo::of<TfrmEditDB>(QStringLiteral("TfrmEditDB")));
}
