#include "catalog/goods/Register.h"

#include "catalog/goods/fMaterials.h"
#include "kit/forms/FormRegistry.h"

void RegisterGoodsForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfmMaterials>(QStringLiteral("TfmMaterials"), TfmMaterials::FrameKindGoods));
}
