#include "documents/returnout/WBReturnOut.h"

#include "common/LangText.h"
#include "core/session/FrameKinds.h"
#include "core/session/ListRefresh.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/posting/WaybillJournalPosting.h"
#include "documents/posting/WaybillPosting.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ProgramImages.h"

#include <QAction>

namespace {

const QString Editor = QStringLiteral("TfrmEditWBReturnOut");
// The returns' document settings (ProfDocType).
constexpr int ReturnSettings = 12;
// The printed form of a return to a supplier (TxRepKind).
constexpr int ReturnForm = 9;

QString waybillText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QLatin1StringView(key));
}

} // namespace

TfmWBReturnOut::TfmWBReturnOut(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(QStringLiteral("fmWBReturnOut"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWaybill_List"));
    SortByNumberDigits(ReturnSettings);
    grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = waybillText("DocWBRetOut");
        picture = ProgramIcon(piReturnOut).pixmap(16);
    };
}

TfmWBReturnOut::~TfmWBReturnOut() = default;

void TfmWBReturnOut::DoOpen(const QVariant &param)
{
    FrameKind = fkReturnsToSuppliers;
    if (Forms().find(Editor))
        DlgClass = dialogClassOf(Editor);
    TfmBaseWBDoc::DoOpen(param);
}

int TfmWBReturnOut::DocKind() const
{
    return PostedWaybill::ReturnToSupplier;
}

int TfmWBReturnOut::PrintKind() const
{
    return ReturnForm;
}

QList<GridColumn> TfmWBReturnOut::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    columns.append({.name = QStringLiteral("colNumEx"), .fieldName = QStringLiteral("num"), .visible = false});
    return columns;
}

QString TfmWBReturnOut::DeleteQuestion()
{
    return waybillText("WBDelConfirm") + u' ' + currentValue(u"num").toString() + u'?';
}

// The batches the return took are free again.
void TfmWBReturnOut::AfterDelete()
{
    emit WMRefreshBin();
    TfmBaseWBDoc::AfterDelete();
}

void TfmWBReturnOut::DoCheck(int param)
{
    PostCurrentWaybill(*this, PostedWaybill::ReturnToSupplier, param != 0);
}

void TfmWBReturnOut::DoPrint(int)
{
    PrintInEditor();
}

void TfmWBReturnOut::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
    // The editor is built apart: until this build has it, its commands stay off and say why.
    for (QAction *editing : {aNew, aProperties, aPatternInsert, aPrint})
        EnableFormCommand(*editing, editing->isEnabled(), Editor);
}

void TfmWBReturnOut::SetCaptions()
{
    FindFields = {{waybillText("FiltNum"), QStringLiteral("num"), 1},
                  {waybillText("FiltDate"), QStringLiteral("ondate"), 2},
                  {waybillText("FiltKAOut"), QStringLiteral("kaname"), 3}};
    TfmBaseWBDoc::SetCaptions();
    const QString title = waybillText("TitleRetOut");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    grdMain->setColumnCaption(QStringLiteral("colName"), waybillText("KANameIn"));
    grdMain->setColumnCaption(QStringLiteral("colNumEx"), waybillText("Num"));
    grdDet->setColumnCaption(QStringLiteral("colPriceInCurr"), waybillText("PriceInCurr"));
    grdDet->setColumnCaption(QStringLiteral("colSummCurr"), waybillText("SummCurr"));
    SetDetailsText(*inspMain, QStringLiteral("irKAgent"), waybillText("KANameIn"), 0);
    SetDetailsText(*inspMain, QStringLiteral("irPerson"), waybillText("PersonnameOut"), 0);
    UpdateActionList();
}
