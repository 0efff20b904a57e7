// The goods list's editing commands: new goods and groups, copy, properties,
// archive and delete, the movement history, reservations and web-shop menu.

#include "catalog/goods/fMaterials.h"

void TfmMaterials::setUpEditing() {}

void TfmMaterials::DoInsert()
{
    TdnBaseFrame::DoInsert();
}

void TfmMaterials::DoGrpInsert()
{
    TdnBaseFrame::DoGrpInsert();
}

void TfmMaterials::DoPatternInsert()
{
    TdnBaseFrame::DoPatternInsert();
}

void TfmMaterials::DoProperties()
{
    TdnBaseFrame::DoProperties();
}

void TfmMaterials::DoArchive()
{
    TdnBaseFrame::DoArchive();
}

void TfmMaterials::DoDelete()
{
    TdnBaseFrame::DoDelete();
}

void TfmMaterials::RebuildWebShopMenu() {}
