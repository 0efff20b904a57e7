/*
 * Sets up the common group tree for goods. Three helpers describe the providers of the group
 * table, the goods list beside the tree and the card that edits a group, and the constructor hands
 * them to GroupTreeFrame. What remains here is the frame's kind and its texts.
 */
#include "catalog/groups/fMatGroup.h"

#include "common/LangText.h"
#include "core/session/FrameKinds.h"
#include "kit/forms/BaseDlg.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/ProgramImages.h"

namespace {

const QString Section = QStringLiteral("fmMaterials");

GroupTable goodsGroups()
{
    // The child count takes the group as pid, although the key field everywhere else is grpid.
    return {.rootLevelProvider = QStringLiteral("pMatGroup_GetRootLevel"),
            .levelProvider = QStringLiteral("pMatGroup_GetLevel"),
            .pathProvider = QStringLiteral("pMatGroup_List"),
            .childCountProvider = QStringLiteral("pMatGroup_GetChild"),
            .childCountParam = QStringLiteral("pid"),
            .deleteProvider = QStringLiteral("pMatGroup_Del"),
            .idField = QStringLiteral("grpid")};
}

GroupItemsList goodsOfGroup()
{
    return {.dataSetName = QStringLiteral("cdsMat"),
            .provider = QStringLiteral("pMaterials_ListSimple"),
            .groupParam = QStringLiteral("grpid"),
            .keyField = QStringLiteral("MATID"),
            .columns = {ItemPictureColumn(QStringLiteral("MATID"), piGoods), ItemTextColumn(QStringLiteral("colName"), QStringLiteral("NAME")),
                        ItemTextColumn(QStringLiteral("colArtikul"), QStringLiteral("ARTIKUL"), false)}};
}

GroupDialog goodsCard()
{
    // The same step runs before and after the card loads, so the group kind and the disabled
    // parent button hold in both states.
    const auto asGroup = [](TBaseDlg &card) {
        FixGroupKind(card);
        DisableNamed(card, {QStringLiteral("btnGrpParent")});
    };
    return {.className = QStringLiteral("TfrmEditMaterials"),
            .parentName = Section,
            .beforeLoad = asGroup,
            .afterLoad = asGroup};
}

} // namespace

TfmMatGroup::TfmMatGroup(QWidget *parent) : GroupTreeFrame(goodsGroups(), goodsOfGroup(), goodsCard(), parent)
{
    setObjectName(QStringLiteral("fmMatGroup"));
    FrameKind = fkGoodsGroups;
    setTitle(Section, QStringLiteral("MatGroups"));
    setFindCaption(Section, QStringLiteral("Name"));
}

void TfmMatGroup::SetCaptions()
{
    // The names must match the columns declared in goodsOfGroup.
    grdMat->setColumnCaption(QStringLiteral("colName"), GetLangText(Section, QStringLiteral("TitleMaterials")));
    grdMat->setColumnCaption(QStringLiteral("colArtikul"), GetLangText(Section, QStringLiteral("Artikul")));
    GroupTreeFrame::SetCaptions();
}
