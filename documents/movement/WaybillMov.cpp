/*
 * Shows the journal of movements between warehouses by adapting the common waybill journal.
 * Columns and information rows that hold a partner elsewhere are reused for the source warehouse
 * and the person handing over, with new ones added for the destination and the receiver. The
 * filter panel supplies the bound values each time the list opens, and the current row feeds the
 * information panel, posting and printing. Print actions pass a layout number on to the printer
 * registered for movements, and stay disabled while there is none.
 */
#include "documents/movement/WaybillMov.h"

#include "core/rules/DocKinds.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditorControls.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/posting/WaybillJournalPosting.h"
#include "documents/posting/WaybillPosting.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ProgramImages.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>

namespace {


// The information rows a partner fills in the other journals.
const QStringList PartnerRows{QStringLiteral("irKAPhone"), QStringLiteral("irFax"), QStringLiteral("irEmail"),
                              QStringLiteral("irWWW"), QStringLiteral("irKAAdress")};

} // namespace

TfmWaybillMov::TfmWaybillMov(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(QStringLiteral("fmWaybillMov"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWayBillMov_List"));
    SortByNumberDigits();
    tsInfo->AddRows({QStringLiteral("irWHouseIn1"), QStringLiteral("irPersonIn1")});
    // The destination below the source, the receiver below who hands over.
    QHeaderView *rows = tsInfo->inspMain->verticalHeader();
    // Positions are looked up anew for each pair because the first move shifts the rows after it.
    // The target index assumes the added row starts below its anchor: from position 9 with the
    // anchor at 2, it lands at 3.
    for (const auto &[row, below] : {std::pair{"irWHouseIn1", "irKAgent"}, std::pair{"irPersonIn1", "irKAFullName"}})
        rows->moveSection(rows->visualIndex(DetailsTableRow(*tsInfo->inspMain, QLatin1StringView(row))),
                          rows->visualIndex(DetailsTableRow(*tsInfo->inspMain, QLatin1StringView(below))) + 1);
    tsInfo->HideRows(PartnerRows);
    // A movement has no partner to filter by.
    panFilter->HidePartner(JournalFilterPanel::StatusPlace::RightEdge);
    createOwnActions();
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = text("frmOptions", "WBMove");
        picture = ProgramIcon(piMovement).pixmap(16);
    };
    tsPositions->grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = waybillText("DocWBMove");
        picture = ProgramIcon(piMovement).pixmap(16);
    };
}

TfmWaybillMov::~TfmWaybillMov() = default;

void TfmWaybillMov::createOwnActions()
{
    aWBMovPrint = frameAction(this, "aWBMovPrint");
    aWBMovPrintW = frameAction(this, "aWBMovPrintW");
    aWBMovPrintPT = frameAction(this, "aWBMovPrintPT");
    tbPrint = new QMenu(this);
    tbPrint->setObjectName(QStringLiteral("tbPrint"));
    tbPrint->setIcon(ProgramIcon(piPrint));
    tbPrint->addActions({aWBMovPrint, aWBMovPrintW, aWBMovPrintPT});
    // The former first item is remembered so that the submenu and then the separator go in before
    // it, giving submenu, separator, old items. In an empty menu it is null and both are simply
    // appended.
    QAction *first = pmMain->actions().value(0);
    pmMain->insertMenu(first, tbPrint);
    pmMain->insertSeparator(first);
    // The copy of a movement is offered by the navigation window only.
    aPatternInsert->setVisible(false);
    // The order matters: the index in this list is the layout number that DoPrint() sends, so it
    // must match MovementLayout: 0 for the movement, 1 for the second layout, 2 for the price type
    // form.
    const QList<QAction *> layouts{aWBMovPrint, aWBMovPrintW, aWBMovPrintPT};
    for (int layout = 0; layout < layouts.size(); ++layout)
        connect(layouts[layout], &QAction::triggered, this, [this, layout] { runReporting([this, layout] { DoPrint(layout); }); });
}

void TfmWaybillMov::DoOpen(const QVariant &param)
{
    TfmBaseWBDoc::DoOpen(param);
}

const DocKindInfo *TfmWaybillMov::Kind() const
{
    return &DocKindOf(DocKind::Movement);
}

// ---- the list ---------------------------------------------------------------------

// The period and the posted state are bound values; the warehouses the user
// may see are the server's to know.
void TfmWaybillMov::cdsMainBeforeOpen()
{
    // The parameters are rebuilt from the filter panel on every opening, so nothing remains from
    // an earlier period or state.
    TParams &params = cdsMain->params();
    params.clear();
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(panFilter->ListFromDate());
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(panFilter->ListToDate());
    params.createParam(TFieldType::Integer, QStringLiteral("in_checked")).setValue(panFilter->ListChecked());
}

QList<GridColumn> TfmWaybillMov::ListColumns() const
{
    QList<GridColumn> columns;
    // Each column is taken by value because colName is changed below before it is appended.
    for (GridColumn column : TfmBaseWBDoc::ListColumns()) {
        // The payment, balance and currency columns of the common list are left out.
        if (column.name == u"colSummPay" || column.name == u"colDocSaldo" || column.name == u"colCurrName")
            continue;
        // The column keeps its name but reads the source warehouse. SetCaptions() finds it by that
        // name to give it the matching heading.
        if (column.name == u"colName") {
            column.fieldName = QStringLiteral("whout");
            column.width = 150;
        }
        columns.append(column);
        // The destination goes directly after the source, so the two warehouses stand side by side
        // wherever the base list places colName.
        if (column.name == u"colName")
            columns.append({.name = QStringLiteral("colwhIn"), .fieldName = QStringLiteral("whin"), .width = 150});
    }
    // A second, initially hidden column over the same num field; its own name lets it carry a
    // separate caption.
    columns.append({.name = QStringLiteral("colNumEx"), .fieldName = QStringLiteral("num"), .visible = false});
    return columns;
}

// Deliberately empty override: this list computes no field values on the client.
void TfmWaybillMov::CalcFields(TDataSet &)
{
}

// ---- the current document -----------------------------------------------------------

void TfmWaybillMov::RefreshInfo()
{
    // Row names come from the common panel and do not tell the content: irKAgent shows the source
    // warehouse, irKAFullName the person who hands over, and irPerson the intermediary. The
    // captions set in SetCaptions() have to cover the same rows.
    const auto set = [this](const char *row, QStringView field) {
        tsInfo->SetValue(QLatin1StringView(row), currentValue(field).toString());
    };
    set("irKAgent", u"whout");
    set("irWHouseIn1", u"whin");
    set("irKAFullName", u"personout");
    set("irPersonIn1", u"personin");
    set("irPerson", u"middleperson");
}

// ---- posting, deleting, printing ------------------------------------------------------

void TfmWaybillMov::DoCheck(int param)
{
    // Any nonzero param is passed on as true.
    PostCurrentWaybill(*this, DocKind::Movement, param != 0);
}

void TfmWaybillMov::DoPrint(int param)
{
    // Without a current document there is no id to print, and the command does nothing.
    if (currentValue(u"wbillid").isNull())
        return;
    // The layout travels as p1, a floating-point field, and the movement printer turns it back
    // into an integer. A param of 2 therefore ends as the price type form.
    PrintDocument({.repKind = rkMovement, .id = currentValue(u"wbillid").toInt(), .p1 = double(param)});
}

PrintMenu TfmWaybillMov::PrintCommandMenu() const
{
    return PrintMenu::MovementForms;
}

// ---- actions and captions ---------------------------------------------------------

void TfmWaybillMov::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
    // Read after the base call, which brings the common actions up to date; the state of aPrint
    // then serves as the sign that a document can be printed.
    const bool selected = aPrint->isEnabled();
    // The printer is installed by RegisterMovementForms(). Without it the three actions stay
    // disabled even on a selected row, and their tooltip gives the reason.
    const bool printable = HasKindPrinter(rkMovement);
    for (QAction *print : {aWBMovPrint, aWBMovPrintW, aWBMovPrintPT}) {
        print->setEnabled(selected && printable);
        print->setToolTip(printable ? QString() : DocumentPrinterMissingText());
    }
}

void TfmWaybillMov::SetCaptions()
{
    FindFields = {{waybillText("FiltNum"), QStringLiteral("num"), 1},
                  {waybillText("FiltDate"), QStringLiteral("ondate"), 2}};
    TfmBaseWBDoc::SetCaptions();
    const QString title = waybillText("TitleWaybillMov");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    // Columns are addressed by the names given in ListColumns(), so renaming one there means
    // changing it here too.
    grdMain->setColumnCaption(QStringLiteral("colName"), waybillText("WHouseOut"));
    grdMain->setColumnCaption(QStringLiteral("colwhIn"), waybillText("WHouseIn"));
    grdMain->setColumnCaption(QStringLiteral("colNumEx"), waybillText("Num"));
    tsPositions->grdDet->setColumnCaption(QStringLiteral("colSummCurr"), waybillText("SummCurr"));
    aWBMovPrint->setText(waybillText("WBMovPrint"));
    aWBMovPrintW->setText(waybillText("WBMovPrintW"));
    aWBMovPrintPT->setText(waybillText("WBMovPrintPT"));
    tbPrint->setTitle(aPrint->text());
    // Pairs of information row and caption key. They match the five rows filled by RefreshInfo();
    // a row missing here would not get its movement caption.
    const std::pair<const char *, const char *> rows[] = {
        {"irKAgent", "WHouseOut"},         {"irWHouseIn1", "WHouseIn"}, {"irKAFullName", "PersonnameOut"},
        {"irPersonIn1", "PersonnameIn"}, {"irPerson", "RecvName"},
    };
    for (const auto &[row, key] : rows)
        tsInfo->SetCaption(QLatin1StringView(row), waybillText(key));
}
