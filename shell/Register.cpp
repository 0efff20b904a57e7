#include "shell/Register.h"

#include "kit/forms/FormRegistry.h"
#include "shell/About.h"

void RegisterShellForms(FormRegistry &forms)
{
    // A program body started again in the same process finds it registered.
    if (!forms.find(QStringLiteral("TfrmAbout")))
        forms.add(FormInfo::of<TfrmAbout>(QStringLiteral("TfrmAbout")));
}
