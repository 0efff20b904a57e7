/*
 * Adds the goods group tree and the service group tree to the given form registry, each described
 * by a FormInfo that is filled in completely before it is added: the frame kind, the class whose
 * rights apply, and the section and key of its caption.
 */
#include "catalog/groups/Register.h"

#include "catalog/groups/fMatGroup.h"
#include "catalog/groups/fSvcGroup.h"
#include "kit/forms/FormRegistry.h"

void RegisterGroupForms(FormRegistry &forms)
{
    // Groups are records of the goods and services lists: their rights govern them.
    FormInfo goodsGroups = FormInfo::list<TfmMatGroup>(QStringLiteral("TfmMatGroup"),
                                                       {.kind = fkGoodsGroups});
    goodsGroups.rightsClass = QStringLiteral("TfmMaterials");
    goodsGroups.captionSection = QStringLiteral("fmMaterials");
    goodsGroups.captionKey = QStringLiteral("MatGroups");
    forms.add(goodsGroups);
    FormInfo serviceGroups = FormInfo::list<TfmSvcGroup>(QStringLiteral("TfmSvcGroup"), {.kind = fkServiceGroups});
    serviceGroups.rightsClass = QStringLiteral("TfmServices");
    serviceGroups.captionSection = QStringLiteral("fmServices");
    serviceGroups.captionKey = QStringLiteral("SvcGroups");
    forms.add(serviceGroups);
}
