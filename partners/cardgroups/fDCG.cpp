/*
 * Feeds the general group tree with the particulars of discount card groups: the providers for
 * groups, the list of cards beside them and the way the card dialog is opened. The constructor
 * builds these three descriptions and hands them to GroupTreeFrame, which acts on them; afterwards
 * it only sets the frame's identity and texts.
 */
#include "partners/cardgroups/fDCG.h"

#include "common/LangText.h"
#include "core/session/FrameKinds.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/GroupModeDialog.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/ProgramImages.h"

namespace {

// Serves both as the section of the language texts and as the parent name handed to the dialog.
const QString Section = QStringLiteral("fmDiscCards");
// The dialog is found by this string, so a renamed class would still compile and merely leave New
// and Properties disabled.
const QString CardDialog = QStringLiteral("TfrmEditDiscCards");

GroupTable cardGroups()
{
    return {.rootLevelProvider = QStringLiteral("pDCGroup_GetRootLevel"),
            .levelProvider = QStringLiteral("pDCGroup_GetLevel"),
            .pathProvider = QStringLiteral("pDCG_List"),
            .childCountProvider = QStringLiteral("pDCG_ChildCount"),
            .childCountParam = QStringLiteral("grpid"),
            .deleteProvider = QStringLiteral("pDCG_Del"),
            .idField = QStringLiteral("grpid")};
}

GroupItemsList cardsOfGroup()
{
    return {.dataSetName = QStringLiteral("cdsList"),
            .provider = QStringLiteral("pDiscCards_List"),
            .groupParam = QStringLiteral("pid"),
            .keyField = QStringLiteral("cardid"),
            .columns = {ItemPictureColumn(QStringLiteral("CARDID"), piDiscountCards),
                        ItemTextColumn(QStringLiteral("colNum"), QStringLiteral("NUM")),
                        ItemTextColumn(QStringLiteral("colName"), QStringLiteral("NAME"))}};
}

// The dialog in group mode, which checks and saves the group page, that page
// in front; its card's group fixed.
GroupDialog cardDialog()
{
    return {.className = CardDialog,
            .parentName = Section,
            .newGroupUnderSelected = false,
            .beforeLoad = [](TBaseDlg &dialog) {
                // Runs before the dialog is given its id, so the record already loads in group
                // mode with tsGroup in front.
                FormInterface<IGroupModeDialog>(dialog).setGroupMode(true);
                ShowNamedPage(dialog, QStringLiteral("tsGroup"));
                DisableNamed(dialog, {QStringLiteral("lcbParent"), QStringLiteral("aDCG")});
            }};
}

} // namespace

TfmDCG::TfmDCG(QWidget *parent) : GroupTreeFrame(cardGroups(), cardsOfGroup(), cardDialog(), parent)
{
    setObjectName(QStringLiteral("fmDCG"));
    FrameKind = fkDiscountCardGroups;
    setTitle(Section, QStringLiteral("DCG"));
    setFindCaption(QStringLiteral("fmMaterials"), QStringLiteral("Name"));
}

void TfmDCG::SetCaptions()
{
    // The column names must match those in cardsOfGroup().
    grdMat->setColumnCaption(QStringLiteral("colNum"), GetLangText(Section, QStringLiteral("Num")));
    grdMat->setColumnCaption(QStringLiteral("colName"), GetLangText(Section, QStringLiteral("Holder")));
    GroupTreeFrame::SetCaptions();
}
