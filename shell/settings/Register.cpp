#include "shell/settings/Register.h"

#include "kit/forms/FormRegistry.h"
#include "shell/settings/Options.h"

void RegisterSettingsForms(FormRegistry &forms)
{
    // A program body started again in the same process finds it registered.
    if (!forms.find(QStringLiteral("TfrmOptions")))
        forms.add(FormInfo::of<TfrmOptions>(QStringLiteral("TfrmOptions")));
}
