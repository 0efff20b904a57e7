// The goods list as a pick for a document: the pick list and the answers of
// the pick window.

#include "catalog/goods/fMaterials.h"

void TfmMaterials::setUpPickList() {}

bool TfmMaterials::HasDocContext() const
{
    return false;
}

int TfmMaterials::PickListCount() const
{
    return 0;
}

bool TfmMaterials::PickListHasSelection() const
{
    return false;
}

void TfmMaterials::SetParam(int param)
{
    TdnBaseFrame::SetParam(param);
}

void TfmMaterials::SelectRecord()
{
    TdnBaseFrame::SelectRecord();
}

void TfmMaterials::WMVeltoShowModal()
{
    TdnBaseFrame::WMVeltoShowModal();
}

void TfmMaterials::AddMatToDoc() {}

void TfmMaterials::RemovePickLines() {}

bool TfmMaterials::HasOwnSelectRule() const
{
    return false;
}

bool TfmMaterials::CanSelect() const
{
    return CurrentID > 0;
}

bool TfmMaterials::SendPickAnswer(QWidget *, int)
{
    return false;
}
