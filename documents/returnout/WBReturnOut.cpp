/*
 * Fits the general waybill journal to one document kind: provider, key, an extra column, texts,
 * posting and printing. Most overrides call the base version and add to it before or after, so the
 * order inside each matters. Texts come from one language section, and SetCaptions can run again
 * to set them anew.
 */
#include "documents/returnout/WBReturnOut.h"

#include "common/LangText.h"
#include "core/rules/DocKinds.h"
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
    SortByNumberDigits();
    // The title is looked up at each call, not stored here. The lambda captures nothing, so it
    // doesn't depend on this journal's lifetime.
    tsPositions->grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = waybillText("DocWBRetOut");
        picture = ProgramIcon(piReturnOut).pixmap(16);
    };
}

TfmWBReturnOut::~TfmWBReturnOut() = default;

void TfmWBReturnOut::DoOpen(const QVariant &param)
{
    TfmBaseWBDoc::DoOpen(param);
}

const DocKindInfo *TfmWBReturnOut::Kind() const
{
    return &DocKindOf(DocKind::ReturnOut);
}

QList<GridColumn> TfmWBReturnOut::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    // Hidden at first, but SetCaptions still gives it a heading under this name, so the two names
    // must stay alike.
    columns.append({.name = QStringLiteral("colNumEx"), .fieldName = QStringLiteral("num"), .visible = false});
    return columns;
}

QString TfmWBReturnOut::DeleteQuestion()
{
    // For a return numbered R-32 this gives the confirmation text, a space and "R-32?".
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
    // Zero asks for unposting, any other value for posting.
    PostCurrentWaybill(*this, DocKind::ReturnOut, param != 0);
}

void TfmWBReturnOut::DoPrint(int)
{
    PrintInEditor();
}

void TfmWBReturnOut::UpdateActionList()
{
    // The base goes first, because the line after reads the enabled state it leaves in aPrint and
    // passes it on with the editor's class name.
    TfmBaseWBDoc::UpdateActionList();
    // It prints through its editor.
    EnableFormCommand(*aPrint, aPrint->isEnabled(), QString::fromLatin1(Kind()->editorClass));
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
    tsPositions->grdDet->setColumnCaption(QStringLiteral("colPriceInCurr"), waybillText("PriceInCurr"));
    tsPositions->grdDet->setColumnCaption(QStringLiteral("colSummCurr"), waybillText("SummCurr"));
    tsInfo->SetCaption(QStringLiteral("irKAgent"), waybillText("KANameIn"));
    tsInfo->SetCaption(QStringLiteral("irPerson"), waybillText("PersonnameOut"));
    // Comes last, when the base and this journal have set their texts.
    UpdateActionList();
}
