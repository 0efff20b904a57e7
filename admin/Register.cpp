/*
 * Puts the users, user groups and user monitor lists and the two edit dialogs into the form
 * registry, each under its class name, and passes over names the registry already holds.
 */
#include "admin/Register.h"

#include "admin/dialogs/UserGroupsEdit.h"
#include "admin/dialogs/UsersEdit.h"
#include "admin/frames/fmUserGroups.h"
#include "admin/frames/fmUserMonitor.h"
#include "admin/frames/fmUsers.h"
#include "kit/forms/FormRegistry.h"

void RegisterAdminForms(FormRegistry &forms)
{
    // The string is the key the loop below looks up, so an entry that repeats one is skipped.
    const FormInfo infos[] = {
        FormInfo::list<TfmUsers>(QStringLiteral("TfmUsers")),
        FormInfo::of<TfrmUsersEdit>(QStringLiteral("TfrmUsersEdit")),
        FormInfo::list<TfmUserGroups>(QStringLiteral("TfmUserGroups")),
        FormInfo::of<TfrmUserGroupsEdit>(QStringLiteral("TfrmUserGroupsEdit")),
        FormInfo::list<TfmUserMonitor>(QStringLiteral("TfmUserMonitor")),
    };
    // A program started again in the same process finds them registered.
    for (const FormInfo &info : infos) {
        if (!forms.find(info.className))
            forms.add(info);
    }
}
