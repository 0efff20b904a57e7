/*
 * Registers two list forms under their class names: the services list with its kind, tree settings
 * and caption section, the bundles journal with the defaults alone.
 */
#include "catalog/services/Register.h"

#include "catalog/services/Bundles.h"
#include "catalog/services/fServices.h"
#include "kit/forms/FormRegistry.h"

void RegisterServicesForms(FormRegistry &forms)
{
    FormInfo services = FormInfo::list<TfmServices>(QStringLiteral("TfmServices"),
                                                    {.kind = fkServices,
                                                     .tagless = true,
                                                     .treeLevel = TreeLevel::ServiceGroups,
                                                     .locatesInAnyNode = true});
    // The same section name the services frame reads its own texts from.
    services.captionSection = QStringLiteral("fmServices");
    forms.add(services);
    forms.add(FormInfo::list<TfmBundles>(QStringLiteral("TfmBundles")));
}
