/*
 * Fits the shared waybill journal to documents that have no partner. The constructor names the
 * data providers of the list and of its positions, adds the command that corrects a position, and
 * reshapes the position grid and the filter. After that the base class drives the journal through
 * the overrides: they supply the document kind, the list's columns and its request parameters, and
 * most of the others run the base's step and add to it. Posting is handed to the shared posting
 * routine together with the kind.
 */
#include "documents/wbrest/WBRest.h"

#include "common/LangText.h"
#include "core/rules/DocKinds.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/posting/WaybillJournalPosting.h"
#include "documents/posting/WaybillPosting.h"
#include "documents/rules/DocTexts.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/ProgramImages.h"

#include <QAction>
#include <QLocale>
#include <QMenu>

namespace {

// Serves both as the journal's object name and as the section its own texts are looked up in, so a
// change here affects both.
const QString Own = QStringLiteral("fmWBRest");

QString lang(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

} // namespace

TfmWBRest::TfmWBRest(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(Own);
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWBRest_List"));
    SortByNumberDigits();
    // The positions of an opening balance are read as those of any incoming-type document.
    tsPositions->cdsDetail->setProviderName(QStringLiteral("pWaybillDet_GetIn"));
    aPosProps = frameAction(this, "aPosProps");
    SetActionProgramImage(aPosProps, piProperties);
    // On an empty menu value(0) yields a null pointer, and insertAction then appends, so the
    // command comes first either way.
    tsPositions->pmDet->insertAction(tsPositions->pmDet->actions().value(0), aPosProps);
    pmMain->addAction(aPrint);
    adaptPositionColumns();
    hidePartner();
    // The title is looked up at each call and not stored, so it follows the texts in force at that
    // moment.
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = lang(QStringLiteral("frmOptions"), "WBRest");
        picture = ProgramIcon(piWaybillIn).pixmap(16);
    };
    tsPositions->grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = lang(WaybillTexts, "DocWBRest");
        picture = ProgramIcon(piWaybillIn).pixmap(16);
    };
    connect(aPosProps, &QAction::triggered, this, [this] { runReporting([this] { CorrectCurrentPosition(); }); });
}

void TfmWBRest::DoOpen(const QVariant &param)
{
    TfmBaseWBDoc::DoOpen(param);
}

const DocKindInfo *TfmWBRest::Kind() const
{
    return &DocKindOf(DocKind::OpeningBalance);
}

// An opening balance has no partner: neither the filter nor the information
// page shows one.
void TfmWBRest::hidePartner()
{
    // The status filter stays beside its label instead of taking the partner's room.
    panFilter->HidePartner(JournalFilterPanel::StatusPlace::BesidePeriod);
    tsInfo->HideRows({"irKAgent", "irKAPhone", "irKAFullName", "irKAAdress", "irFax", "irEmail", "irWWW"});
}

QList<GridColumn> TfmWBRest::ListColumns() const
{
    // The base's columns are kept in their order; the name column is only hidden, not removed, and
    // this journal's own columns follow at the end.
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    for (GridColumn &column : columns) {
        if (column.name == u"colName")
            column.visible = false;
    }
    // The sum in the document's own currency, named after it; text that is no number as it is.
    const auto sumInCurrency = [this](const QVariant &sum, int row) {
        bool isNumber = false;
        const double value = sum.toDouble(&isNumber);
        // Null is tested apart from the conversion because a null of a numeric type can convert to
        // 0 and would then show as a real sum. A value of 12.5 in a row whose currname is USD
        // comes out as two decimals, a space and USD.
        if (sum.isNull() || !isNumber)
            return sum.toString();
        // The currency is read from the row being drawn, not from the current record, since rows
        // may differ in currency. The field is used without a check, so the list has to deliver
        // currname.
        return formatNumber(RoundToDigits(-2, value), QStringLiteral(",0.00")) + u' '
               + cdsMain->valueAt(row, cdsMain->fieldByName(u"currname")->index()).toString();
    };
    columns.append({.name = QStringLiteral("colNumEx"), .fieldName = QStringLiteral("num"), .visible = false});
    columns.append({.name = QStringLiteral("colSummInCurr"), .fieldName = QStringLiteral("summincurr"), .width = 110,
                    .getText = sumInCurrency});
    columns.append({.name = QStringLiteral("colReason"), .fieldName = QStringLiteral("reason"), .visible = false});
    columns.append({.name = QStringLiteral("colPersonName"), .fieldName = QStringLiteral("personname"), .width = 150});
    return columns;
}

// The origin papers and the archived mark as columns to show; the serial numbers hidden.
void TfmWBRest::adaptPositionColumns()
{
    // The declared columns are copied, extended and set again as a whole, which keeps the base's
    // columns. All six added here start hidden. SetCaptions finds them by these names, so a
    // renamed column has to be renamed there too.
    QList<GridColumn> columns = tsPositions->grdDet->gridColumns().declared();
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    columns.append(hidden("colSN", "sn"));
    columns.append(hidden("colProducer", "producer"));
    columns.append(hidden("colGTD", "gtd"));
    columns.append(hidden("colCertNum", "certnum"));
    columns.append({.name = QStringLiteral("colCertDate"), .fieldName = QStringLiteral("certdate"), .visible = false,
                    .getText = [](const QVariant &date, int) {
                        // Only the date part is shown, in the short form of the default locale; a
                        // missing or unreadable date leaves the cell empty instead of printing an
                        // invalid one.
                        const QDateTime when = date.toDateTime();
                        return when.isValid() ? QLocale().toString(when.date(), QLocale::ShortFormat) : QString();
                    }});
    columns.append(hidden("colArchived", "archived"));
    tsPositions->grdDet->setColumns(columns);
}

// The warehouses open to the user are the server's to apply, from the session.
void TfmWBRest::cdsMainBeforeOpen()
{
    // The parameters are built anew from the filter panel, so the request carries the period and
    // status chosen now. Clearing first keeps a repeated opening from adding the same names a
    // second time.
    TParams &params = cdsMain->params();
    params.clear();
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(panFilter->ListFromDate());
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(panFilter->ListToDate());
    params.createParam(TFieldType::Integer, QStringLiteral("in_checked")).setValue(panFilter->ListChecked());
}

// Nothing is paid for an opening balance: no balance left to pay.
void TfmWBRest::CalcFields(TDataSet &)
{
}

void TfmWBRest::DoCheck(int param)
{
    // Zero is passed on as false and any other value as true, so 1 and 2 have the same effect.
    PostCurrentWaybill(*this, DocKind::OpeningBalance, param != 0);
}

void TfmWBRest::DoShowFilter()
{
    TfmBaseWBDoc::DoShowFilter();
    AdjustGrid(grdMain, QStringLiteral("colNum"));
}

void TfmWBRest::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
    // Both conditions must hold: while the journal serves for picking, the command is refused even
    // on a position that could be corrected. This follows the base's update, so its result is the
    // last word on the action before the buttons are refreshed.
    EnableFormCommand(*aPosProps, IsCurrentPositionCorrectable() && !PickMode, QStringLiteral("TfrmEditPosition"));
    UpdateButtonStates();
}

void TfmWBRest::SetCaptions()
{
    // Set ahead of the base call, so the base's caption step already meets this journal's search
    // fields.
    FindFields = {{lang(WaybillTexts, "FiltNum"), QStringLiteral("num"), 1},
                  {lang(WaybillTexts, "FiltDate"), QStringLiteral("ondate"), 2}};
    TfmBaseWBDoc::SetCaptions();
    const QString title = lang(Own, "TitleWBRest");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    grdMain->setColumnCaption(QStringLiteral("colNumEx"), lang(WaybillTexts, "Num"));
    grdMain->setColumnCaption(QStringLiteral("colSummInCurr"), lang(WaybillTexts, "SummCurr"));
    grdMain->setColumnCaption(QStringLiteral("colReason"), lang(WaybillTexts, "Reason"));
    grdMain->setColumnCaption(QStringLiteral("colPersonName"), lang(Own, "Responsible"));
    // One key serves twice: CertNum names the column colCertNum and is also the key of its text,
    // so both have to keep the same spelling.
    for (const char *column : {"SN", "Producer", "GTD", "CertNum", "CertDate", "Archived"})
        tsPositions->grdDet->setColumnCaption(QStringLiteral("col") + QLatin1StringView(column), lang(WaybillTexts, column));
    tsInfo->SetCaption(QStringLiteral("irPerson"), lang(Own, "Responsible"));
    aPosProps->setText(lang(WaybillTexts, "PosProps"));
}
