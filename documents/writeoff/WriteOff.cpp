/*
 * Fits the general waybill journal to a document that has a warehouse and a commission where
 * others have a partner. The filter panel's choices become parameters of the list's provider
 * before the list opens; the current row then feeds the details table, and printing, posting and
 * deleting work on that row. The partner's rows, column and filter controls are reused with other
 * content, so the constructor, RefreshInfo and SetCaptions must agree on the row names.
 */
#include "documents/writeoff/WriteOff.h"

#include "documents/writeoff/EditWriteOff.h"

#include "common/LangText.h"
#include "core/rules/DocKinds.h"
#include "core/data/ProviderCalls.h"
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
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

namespace {

const QString OwnSection = QStringLiteral("fmWriteOff");
// The commission's rows of the details table, chairman first.
const char *const CommissionRows[] = {"irKAFullName", "irKAAdress", "irKAPhone", "irFax"};

QString lang(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

QString waybillText(const char *key)
{
    return lang(QStringLiteral("fmWaybill"), key);
}

QString ownText(const char *key)
{
    return lang(OwnSection, key);
}

// Moves the details row named `row` to just below the one named `above`.
void moveDetailsRow(QTableWidget &table, const QString &row, const QString &above)
{
    const int from = DetailsTableRow(table, row);
    // takeItem hands the two cells over to this function; left in the table, they would be deleted
    // by removeRow.
    QTableWidgetItem *caption = table.takeItem(from, 0);
    QTableWidgetItem *value = table.takeItem(from, 1);
    table.removeRow(from);
    // Looked up only after the removal, which shifts every later row up by one. With the row at 2
    // and its new neighbour at 5, the neighbour is now found at 4 and the row goes in at 5.
    const int to = DetailsTableRow(table, above) + 1;
    table.insertRow(to);
    table.setItem(to, 0, caption);
    table.setItem(to, 1, value);
}

} // namespace

TfmWriteOff::TfmWriteOff(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(QStringLiteral("fmWriteOff"));
    KeyField = QStringLiteral("wbillid");
    cdsMain->setProviderName(QStringLiteral("pWayBillWO_List"));
    SortByNumberDigits();
    // The filter picks a warehouse here, not a partner.
    panFilter->ListWarehouses();
    panFilter->PickWarehouses();
    // The row has to exist before it is moved below, since the move finds it by name.
    tsInfo->AddRows({QStringLiteral("irLosses")});
    // The commission reads from the chairman down.
    moveDetailsRow(*tsInfo->inspMain, QStringLiteral("irKAAdress"), QStringLiteral("irKAFullName"));
    moveDetailsRow(*tsInfo->inspMain, QStringLiteral("irLosses"), QStringLiteral("irStatus"));
    // RefreshInfo gives these two rows no value, so they are hidden rather than left blank.
    tsInfo->HideRows({QStringLiteral("irEmail"), QStringLiteral("irWWW")});
    // Text and icon are looked up at each call instead of being kept from construction.
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = lang(QStringLiteral("frmOptions"), "WriteOff");
        picture = ProgramIcon(piWriteOff).pixmap(16);
    };
    tsPositions->grdDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = waybillText("DocWriteOff");
        picture = ProgramIcon(piWriteOff).pixmap(16);
    };
}

TfmWriteOff::~TfmWriteOff() = default;

void TfmWriteOff::DoOpen(const QVariant &param)
{
    TfmBaseWBDoc::DoOpen(param);
}

const DocKindInfo *TfmWriteOff::Kind() const
{
    return &DocKindOf(DocKind::WriteOff);
}

// ---- the list ---------------------------------------------------------------------

// The period, the warehouse and the status are bound values; which warehouses
// the user may see the server knows from the session.
void TfmWriteOff::cdsMainBeforeOpen()
{
    TParams &params = cdsMain->params();
    // The parameters are built anew for each opening; without the clearing, those of the last
    // opening would still be there when the new ones are created.
    params.clear();
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(panFilter->ListFromDate());
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(panFilter->ListToDate());
    // The panel's partner value is a warehouse id here, because the constructor made it list
    // warehouses; 0 lists the write-offs of all warehouses open to the user.
    params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(panFilter->ListPartner());
    params.createParam(TFieldType::Integer, QStringLiteral("in_checked")).setValue(panFilter->ListChecked());
}

QList<GridColumn> TfmWriteOff::ListColumns() const
{
    QList<GridColumn> columns = TfmBaseWBDoc::ListColumns();
    // The base's column keeps its name and place and only reads another field, so SetCaptions
    // still finds it as colName.
    for (GridColumn &column : columns) {
        if (column.name == u"colName")
            column.fieldName = QStringLiteral("whname");
    }
    // Starts hidden. The stored number is shown as a word: 0 and null give No, anything else gives
    // Yes.
    columns.append({.name = QStringLiteral("colLosses"), .fieldName = QStringLiteral("defnum"), .visible = false,
                    .width = 60, .getText = [](const QVariant &losses, int) {
                        return lang(QStringLiteral("Common"), losses.toInt() != 0 ? "Yes" : "No");
                    }});
    return columns;
}

void TfmWriteOff::DoRefresh(int id, int param)
{
    // For a warehouse pick, id is a warehouse and not a document, so that call must not reach the
    // base.
    if (param != rmWarehousePick) {
        TfmBaseWBDoc::DoRefresh(id, param);
        return;
    }
    // Puts the warehouse into the filter; the list narrows to it through the panel, with no
    // refresh asked for here.
    panFilter->Picked(id);
    UpdateActionList();
}

// ---- the current document ---------------------------------------------------------

void TfmWriteOff::RefreshInfo()
{
    // The row names come from the partner's details and do not tell the content: irPerson shows
    // the warehouse, and irKAgent stays blank as the heading above the commission.
    const auto set = [this](const char *row, const QString &text) {
        tsInfo->SetValue(QLatin1StringView(row), text);
    };
    set("irKAgent", QString());
    set("irPerson", currentValue(u"whname").toString());
    set("irLosses", lang(QStringLiteral("Common"), currentValue(u"defnum").toInt() != 0 ? "Yes" : "No"));
    // Blanked first, because the loop below writes only the places the provider returns. With
    // places 0 and 3 filled, rows 1 and 2 would otherwise keep the names of the document shown
    // before.
    for (const char *row : CommissionRows)
        set(row, QString());
    const auto commission = OpenProvider(Connection(), QStringLiteral("pWOCom_Get"),
                                         {{QStringLiteral("wbillid"), currentValue(u"wbillid")}});
    for (commission->first(); !commission->eof(); commission->next()) {
        const int num = commission->fieldByName(u"num")->asInteger();
        // The place number serves as the index into CommissionRows, 0 being the chairman. Four
        // rows accept 0 to 3; any other number is skipped instead of reaching outside the array.
        if (num >= 0 && num < int(std::size(CommissionRows)))
            set(CommissionRows[num], commission->fieldByName(u"name")->asString());
    }
}

// ---- printing -----------------------------------------------------------------------

// A stored write-off prints as its editor prints it.
void TfmWriteOff::DoPrint(int)
{
    PrintInEditor();
}

// ---- posting and deleting -----------------------------------------------------------

void TfmWriteOff::DoCheck(int param)
{
    // One command serves both directions: called with 0 it posts an unposted write-off and takes
    // back the posting of a posted one.
    PostCurrentWaybill(*this, DocKind::WriteOff, param != 0);
}

QString TfmWriteOff::DeleteQuestion()
{
    // For number WO-54 this gives the DelWriteOff text followed by " WO-54?".
    return ownText("DelWriteOff") + u' ' + currentValue(u"num").toString() + u'?';
}

// The inventories show which write-offs were made from them.
void TfmWriteOff::AfterDelete()
{
    // The inventory journal is addressed by its class name, so this code needs no header of it.
    RefreshFun(QStringLiteral("TfmInventory"), 0);
    emit WMRefreshBin();
    TfmBaseWBDoc::AfterDelete();
}

// ---- actions and captions ---------------------------------------------------------

void TfmWriteOff::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
}

void TfmWriteOff::SetCaptions()
{
    // The base goes first, so that the captions set below are the ones that remain.
    TfmBaseWBDoc::SetCaptions();
    const QString title = ownText("TitleWriteOffs");
    setWindowTitle(title);
    emit WMSetParentCaption(title);
    // Each caption must match what RefreshInfo puts into the row: irFax, for one, is captioned
    // Person3 and receives commission place 3. The order of the pairs has no effect, as rows are
    // found by name.
    const std::pair<const char *, QString> rows[]{
        {"irPerson", waybillText("WHouse")}, {"irKAgent", ownText("Comission")},
        {"irKAFullName", ownText("Chairman")}, {"irKAAdress", ownText("Person1")},
        {"irKAPhone", ownText("Person2")},     {"irFax", ownText("Person3")},
        {"irLosses", ownText("Losses")}};
    for (const auto &[row, caption] : rows)
        tsInfo->SetCaption(QLatin1StringView(row), caption);
    pcMain->setTabText(pgInfo, ownText("DocWOInfo"));
    grdMain->setColumnCaption(QStringLiteral("colName"), waybillText("WHouse"));
    grdMain->setColumnCaption(QStringLiteral("colLosses"), ownText("Losses"));
    panFilter->lKAgent->setText(waybillText("WHouse"));
    panFilter->btnKagent->setToolTip(lang(QStringLiteral("fmMaterials"), "RefWHouse"));
    // Replaced as a whole at each call, because the captions are language texts; the field names
    // are those of the list's rows.
    FindFields = {{waybillText("FiltNum"), QStringLiteral("num"), 1},
                  {waybillText("FiltDate"), QStringLiteral("ondate"), 2},
                  {waybillText("WHouse"), QStringLiteral("whname"), 3}};
    UpdateActionList();
}
