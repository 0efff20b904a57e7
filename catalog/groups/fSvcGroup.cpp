/*
 * Sets up the common group tree for services. Helpers describe the group providers, the services
 * beside the tree and the service card, and the constructor passes them to GroupTreeFrame. Two
 * further switches then set how this tree handles bin notices and activation.
 */
#include "catalog/groups/fSvcGroup.h"

#include "common/LangText.h"
#include "core/session/FrameKinds.h"
#include "kit/forms/BaseDlg.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/ProgramImages.h"

namespace {

const QString SvcGroupSection = QStringLiteral("fmServices");

GroupTable serviceGroups()
{
    // Here svcid serves both as the key and as the parameter of the child count, unlike the goods
    // groups, where the two differ.
    return {.rootLevelProvider = QStringLiteral("pSvcGroup_GetRootLevel"),
            .levelProvider = QStringLiteral("pSvcGroup_GetLevel"),
            .pathProvider = QStringLiteral("pSvcGroup_List"),
            .childCountProvider = QStringLiteral("pSvcGroup_ChildCount"),
            .childCountParam = QStringLiteral("svcid"),
            .deleteProvider = QStringLiteral("pSvcGroup_Del"),
            .idField = QStringLiteral("svcid")};
}

GroupItemsList servicesOfGroup()
{
    // The list is asked for by pid, the group the services lie in; svcid is the key of the
    // services themselves.
    return {.dataSetName = QStringLiteral("cdsSvc"),
            .provider = QStringLiteral("pSvc_List"),
            .groupParam = QStringLiteral("pid"),
            .keyField = QStringLiteral("svcid"),
            .columns = {ItemPictureColumn(QStringLiteral("SVCID"), piServices), ItemTextColumn(QStringLiteral("colName"), QStringLiteral("NAME")),
                        ItemTextColumn(QStringLiteral("colArtikul"), QStringLiteral("ARTIKUL"), false)}};
}

GroupDialog serviceCard()
{
    // Used both before and after loading, so the card stays in group mode with its parent button
    // disabled throughout.
    const auto asGroup = [](TBaseDlg &card) {
        FixGroupKind(card);
        DisableNamed(card, {QStringLiteral("btnParentRef")});
    };
    return {.className = QStringLiteral("TfrmEditServices"),
            .parentName = SvcGroupSection,
            .beforeLoad = asGroup,
            .afterLoad = asGroup};
}

} // namespace

TfmSvcGroup::TfmSvcGroup(QWidget *parent) : GroupTreeFrame(serviceGroups(), servicesOfGroup(), serviceCard(), parent)
{
    setObjectName(QStringLiteral("fmSvcGroup"));
    FrameKind = fkServiceGroups;
    setTitle(SvcGroupSection, QStringLiteral("SvcGroups"));
    setFindCaption(SvcGroupSection, QStringLiteral("Name"));
    // These two settings are made for service groups only; the goods group tree leaves both as the
    // base class has them.
    setBinNoticeOnCancel(false);
    setRefreshOnActivate(true);
}

void TfmSvcGroup::SetCaptions()
{
    // The column names are those declared in servicesOfGroup.
    grdMat->setColumnCaption(QStringLiteral("colName"), GetLangText(SvcGroupSection, QStringLiteral("Title")));
    grdMat->setColumnCaption(QStringLiteral("colArtikul"), GetLangText(SvcGroupSection, QStringLiteral("Artikul")));
    GroupTreeFrame::SetCaptions();
}
