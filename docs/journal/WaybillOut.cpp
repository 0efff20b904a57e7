/*
 * Shapes the common waybill journal for sales: it sets the list's provider and key, adds columns
 * and captions and leaves posting to PostCurrentWaybill(). Most overrides call the base first and
 * then adjust its result, while opening and deletion do their own part before the base. The
 * editor's class name decides both which dialog opens and whether the editing commands are
 * available.
 */
#include "docs/journal/WaybillOut.h"

#include "common/LangText.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientData.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ListRefresh.h"
#include "docs/journal/WaybillJournalPosting.h"
#include "docs/journal/posting/WaybillPosting.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"

#include <QAction>

namespace {

const QString Editor = QStringLiteral("TfrmEditWaybillOut");
constexpr int OutgoingWaybill = -1;
// The printed form of an outgoing waybill (TxRepKind).
constexpr int OutgoingWaybillForm = 0;

QString lang(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

} // namespace

TfmWaybillOut::TfmWaybillOut(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(QStringLiteral("fmWaybillOut"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWaybill_List"));
    // The provider does not deliver this field; CalcFields() fills it for each row.
    cdsMain->addCalculatedField(QStringLiteral("entname"), TFieldType::String, 128);
}

TfmWaybillOut::~TfmWaybillOut() = default;

// The frame kind and dialog class are set before the base opens the journal. Without a registered
// editor DlgClass stays as it was, and UpdateActionList() deals with the commands.
void TfmWaybillOut::DoOpen(const QVariant &param)
{
    FrameKind = fkOutgoingWaybills;
    if (Forms().find(Editor))
        DlgClass = dialogClassOf(Editor);
    TfmBaseWBDoc::DoOpen(param);
}

int TfmWaybillOut::DocKind() const
{
    return OutgoingWaybill;
}

int TfmWaybillOut::PrintKind() const
{
    return OutgoingWaybillForm;
}

QList<GridColumn> TfmWaybillOut::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    // Reads the currency from the row being drawn, not from the current one, so each line shows
    // its own. A sum of 12.346 is rounded to 12.35 and followed by the currency name; a null sum
    // gives an empty cell. The function keeps `this`, so the columns must not outlive the journal.
    const auto sumInCurrency = [this](const QVariant &sum, int row) {
        if (sum.isNull())
            return QString();
        const QString currency = cdsMain->valueAt(row, cdsMain->fieldByName(u"currname")->index()).toString();
        return formatNumber(RoundToDigits(-2, sum.toDouble()), QStringLiteral(",0.00")) + u' ' + currency;
    };
    // The base already has this column, so it is only switched on here; the two appended ones
    // start hidden.
    for (GridColumn &column : columns) {
        if (column.name == u"colDocSaldo")
            column.visible = true;
    }
    columns.append({.name = QStringLiteral("colSummInCurr"), .fieldName = QStringLiteral("summincurr"),
                    .visible = false, .width = 110, .getText = sumInCurrency});
    columns.append({.name = QStringLiteral("colEnt"), .fieldName = QStringLiteral("entname"), .visible = false,
                    .width = 150});
    return columns;
}

void TfmWaybillOut::CalcFields(TDataSet &row)
{
    TfmBaseWBDoc::CalcFields(row);
    const TField *entid = row.fieldByName(u"entid");
    // The name comes from the session's list of enterprises. Without an id, or before that list is
    // open, the field stays unset instead of failing.
    if (entid->isNull() || !dmData() || !dmData()->cdsEnt().isActive())
        return;
    row.fieldByName(u"entname")->setValue(dmData()->cdsEnt().lookup(QStringLiteral("kaid"), {entid->asInteger()},
                                                                    QStringLiteral("name")));
}

QString TfmWaybillOut::DeleteQuestion()
{
    return lang("fmWaybill", "DelWayBillOut") + u' ' + currentValue(u"num").toString() + u'?';
}

// Stock, invoices and orders that the waybill shipped show it no more.
void TfmWaybillOut::AfterDelete()
{
    emit WMRefreshBin();
    RefreshFun(QStringLiteral("TfmAccOut"), 0);
    RefreshFun(QStringLiteral("TfmOrders"), -16);
    TfmBaseWBDoc::AfterDelete();
}

void TfmWaybillOut::UpdateActionList()
{
    // The base has to decide first, because its result, read back by isEnabled(), is handed on for
    // each command below.
    TfmBaseWBDoc::UpdateActionList();
    // The editor is built apart: until this build has it, its commands stay off and say why.
    for (QAction *editing : {aNew, aProperties, aPatternInsert})
        EnableFormCommand(*editing, editing->isEnabled(), Editor);
}

void TfmWaybillOut::DoCheck(int param)
{
    PostCurrentWaybill(*this, PostedWaybill::Outgoing, param != 0);
}

void TfmWaybillOut::SetCaptions()
{
    // The base sets the general captions, so the ones for sales have to come after it or they
    // would be overwritten.
    TfmBaseWBDoc::SetCaptions();
    const QString title = lang("fmWaybill", "TitleWaybillOuts");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    grdMain->setColumnCaption(QStringLiteral("colName"), lang("Common", "Client"));
    grdMain->setColumnCaption(QStringLiteral("colSummInCurr"), lang("fmWaybill", "SummCurr"));
    grdMain->setColumnCaption(QStringLiteral("colEnt"), lang("fmWaybill", "Ent"));
    grdDet->setColumnCaption(QStringLiteral("colMatName"), lang("fmWaybill", "MatSvc"));
    grdDet->setColumnCaption(QStringLiteral("colWHouseName"), lang("fmWaybill", "WHNorm"));
    SetDetailsText(*inspMain, QStringLiteral("irKAgent"), lang("Common", "Customer"), 0);
    SetDetailsText(*inspMain, QStringLiteral("irPerson"), lang("fmWaybill", "PersonnameOut"), 0);
    // Replaces the whole list of search fields, not just their captions.
    FindFields = {{lang("fmWaybill", "FiltNum"), QStringLiteral("num"), 1},
                  {lang("fmWaybill", "FiltDate"), QStringLiteral("ondate"), 2},
                  {lang("fmWaybill", "FiltKAOut"), QStringLiteral("kaname"), 3}};
}
