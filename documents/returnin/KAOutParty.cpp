/*
 * Lets the user pick one earlier shipment to a partner, the goods of which are to come back. setid
 * stores the partner, asks the server for the shipments within the date and goods filters, sorts
 * them and puts them into mdPartys, which the grid shows. A filter change goes through reload back
 * into setid, but only while m_loaded is set; setid and SetOnDate clear it while they work. Double
 * click and Enter trigger aOK, and FormCloseQuery then emits ShipmentChosen with the current row.
 * SetOnDate sets the upper date without loading, so it belongs before setid.
 */
#include "documents/returnin/KAOutParty.h"

#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/rules/DocKinds.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/editors/EditorControls.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "platform/data/DataPacket.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <vector>
#include <utility>

namespace {

const QString SettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\TfrmKAOutParty");
const QString FromDateValue = QStringLiteral("FromDate");
// The goods list's view as a picker.
constexpr int GoodsViewType = 6;
constexpr int GridOptionsImage = piWaybillOut;

// The picture of a document kind in the rows.
QIcon docKindIcon(const QVariant &kind)
{
    // A kind that FindDocKind does not know gives an empty icon, so the row still shows, only
    // without a picture.
    const DocKindInfo *info = FindDocKind(kind.toInt());
    return info ? ProgramIcon(info->picture) : QIcon();
}

QString dateText(const QVariant &value)
{
    return value.isNull() ? QString() : QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
}

// The bands of the rows: the goods, the shipment, the document the batch came with.
int bandOf(const QString &column)
{
    // Keyed by the column names given in buildGrid, so a column added or renamed there needs its
    // entry here. A name that is not listed gets -1, which is no band.
    static const QHash<QString, int> bands{
        {QStringLiteral("colMatImg"), 0},   {QStringLiteral("colMatName"), 0},  {QStringLiteral("colMsrName"), 0},
        {QStringLiteral("colSN"), 0},       {QStringLiteral("colPosID"), 0},    {QStringLiteral("colSourceID"), 0},
        {QStringLiteral("colWTypeOut"), 1}, {QStringLiteral("colDocNumOut"), 1}, {QStringLiteral("colOnDateOut"), 1},
        {QStringLiteral("colAmount"), 1},   {QStringLiteral("colPriceOut"), 1}, {QStringLiteral("colCurrOut"), 1},
        {QStringLiteral("colWTypeIn"), 2},  {QStringLiteral("colDocNumIn"), 2}, {QStringLiteral("colOnDateIn"), 2},
    };
    return bands.value(column, -1);
}

// A date and time as a number in the order of the clock on the wall: no time
// zone is looked up, which would cost more than the whole sort.
qint64 wallClockKey(const QDateTime &at)
{
    // An invalid date counts as 0, so rows without a shipment date come before the dated ones of
    // the same goods.
    if (!at.isValid())
        return 0;
    // Whole days in milliseconds plus the time of day. The time part ends at 86,399,999, one less
    // than a day, so 23:59:59.999 still sorts before 00:00 of the next day.
    return at.date().toJulianDay() * 86'400'000 + at.time().msecsSinceStartOfDay();
}

// The rows by goods name, then shipment date, outgoing position and batch.
// The server sends them unsorted: sorting here is far cheaper than sorting
// their wide rows there. Each row's key is read once: the names are ranked
// among the few distinct ones, so that rows compare as numbers.
DataPacket sortedShipments(DataPacket packet)
{
    const qsizetype name = packet.fieldIndex(u"matname"), date = packet.fieldIndex(u"ondateout"),
                    position = packet.fieldIndex(u"sourceid"), batch = packet.fieldIndex(u"posid");
    // Collects the distinct names; the 0 is a placeholder until the ranks are known. A name found
    // in many rows takes one entry.
    QHash<QString, int> nameRanks;
    for (const DataRow &row : std::as_const(packet.rows))
        nameRanks.insert(row[name].toString(), 0);
    QStringList names = nameRanks.keys();
    // Plain QString::compare goes by character code, not by the user's locale: upper and lower
    // case differ, and "Z" comes before "a".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
    // The rank is the name's place in the sorted list: with "Bolt" and "Nut" present, each Bolt
    // row gets 0 and each Nut row 1, so comparing ranks gives the same order as comparing names.
    for (int rank = 0; rank < names.size(); ++rank)
        nameRanks[names.at(rank)] = rank;
    using Key = std::tuple<int, qint64, int, int, qsizetype>;
    // The last part of a key is the row's place in the packet. It tells which row to move
    // afterwards and, being unique, keeps rows that are equal in everything else in the order they
    // arrived.
    std::vector<Key> keys;
    keys.reserve(size_t(packet.rows.size()));
    for (qsizetype i = 0; i < packet.rows.size(); ++i) {
        const DataRow &row = packet.rows.at(i);
        keys.emplace_back(nameRanks.value(row[name].toString()), wallClockKey(row[date].toDateTime()),
                          row[position].toInt(), row[batch].toInt(), i);
    }
    // Tuples compare part by part from the left: (0, later date, ...) still comes before (1,
    // earlier date, ...), and the position and batch count only when name and date are equal.
    std::sort(keys.begin(), keys.end());
    QList<DataRow> sorted;
    sorted.reserve(packet.rows.size());
    // The rows are moved out, not copied, which leaves the old list hollow. This works because
    // each row index stands in exactly one key; the list is replaced right after.
    for (const Key &key : keys)
        sorted.append(std::move(packet.rows[std::get<4>(key)]));
    packet.rows = std::move(sorted);
    return packet;
}

} // namespace

// The order of the build calls matters: buildFilters creates the panel's layout that buildGrid
// extends, buildActions attaches its menu to the finished grid, and SetCaptions needs the band
// header and the empty label made by buildGrid.
TfrmKAOutParty::TfrmKAOutParty(QWidget *parent)
    : TBaseDlg(parent), mdPartys(std::make_unique<TMemoryDataSet>()),
      grdMain(named(new TdnDBGrid(panMain), "grdMain")), lFromDate(named(new QLabel(panMain), "lFromDate")),
      edFromDate(named(new OptionalDateEdit(panMain), "edFromDate")), lToDate(named(new QLabel(panMain), "lToDate")),
      edToDate(named(new OptionalDateEdit(panMain), "edToDate")), lMaterial(named(new QLabel(panMain), "lMaterial")),
      lcbMaterial(named(new TdnDBLookupCombo(panMain), "lcbMaterial")),
      btnMat(named(new QToolButton(panMain), "btnMat")),
      aPrintDoc(NewFormAction(this, QStringLiteral("aPrintDoc"), QString(), ProgramIcon(piPrint))),
      aSetGridOptions(NewFormAction(this, QStringLiteral("aSetGridOptions"), QString(), ProgramIcon(piDetails))),
      btnPrintDoc(NewActionToolButton(panToolBar, QStringLiteral("btnPrintDoc"), *aPrintDoc)),
      btnSetGridOptions(NewActionToolButton(panToolBar, QStringLiteral("btnSetGridOptions"), *aSetGridOptions)),
      cdsMaterial(std::make_unique<TdnClientDataSet>())
{
    setObjectName(QStringLiteral("frmKAOutParty"));
    FormStorage.Active = true;
    mdPartys->setObjectName(QStringLiteral("mdPartys"));
    cdsMaterial->setObjectName(QStringLiteral("cdsMaterial"));
    cdsMaterial->setProviderName(QStringLiteral("pRetMatList_Filtr"));
    cdsMaterial->setConnection(&Connection());
    btnApply->hide();
    buildFilters();
    buildGrid();
    buildActions();
    restoreSettings();
    setMinimumSize(700, 200);
    resize(860, 420);
    SetCaptions();
}

// Defined here, where TMemoryDataSet and TdnClientDataSet are complete types, as the unique_ptr
// members need in order to delete them.
TfrmKAOutParty::~TfrmKAOutParty() = default;

void TfrmKAOutParty::buildFilters()
{
    auto *materials = new TDataSource(this);
    materials->setDataSet(cdsMaterial.get());
    lcbMaterial->setKeyField(QStringLiteral("matid"));
    lcbMaterial->setListField(QStringLiteral("name"));
    // Key 0 stands for all goods. goodsCondition compares with this value to decide whether to
    // narrow the query.
    lcbMaterial->setEmptyValue(0);
    // The first item is there before the list is bound, so that showing it reads no goods.
    lcbMaterial->setDisplayEmpty(text("Common", "All"));
    lcbMaterial->setListSource(materials);
    lcbMaterial->setMinimumWidth(220);
    btnMat->setText(QStringLiteral("…"));
    btnMat->setFocusPolicy(Qt::NoFocus);
    lFromDate->setBuddy(edFromDate);
    lToDate->setBuddy(edToDate);
    lMaterial->setBuddy(lcbMaterial);
    auto *filters = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{lFromDate, edFromDate, lToDate, edToDate})
        filters->addWidget(widget);
    filters->addSpacing(12);
    filters->addWidget(lMaterial);
    filters->addWidget(lcbMaterial, 1);
    filters->addWidget(btnMat);
    // buildGrid fetches this layout from panMain and appends the bands and the grid below the
    // filters.
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(filters);
}

void TfrmKAOutParty::buildGrid()
{
    // A column that starts out invisible. SetCaptions gives captions to colSN and colDocNumIn,
    // while colPosID and colSourceID get none.
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    const auto date = [](const QVariant &value, int) { return dateText(value); };
    // The column names tie three places together: bandOf finds the band by them and SetCaptions
    // the caption. A rename here has to be made in both.
    grdMain->setColumns({
        {.name = QStringLiteral("colMatImg"), .fieldName = QStringLiteral("matimg"), .caption = QStringLiteral(" "),
         .width = 24, .icon = [](const QVariant &) { return ProgramIcon(piGoods); }},
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("matname"), .width = 180},
        {.name = QStringLiteral("colMsrName"), .fieldName = QStringLiteral("msrname"), .width = 50},
        hidden("colSN", "sn"),
        hidden("colPosID", "posid"),
        hidden("colSourceID", "sourceid"),
        {.name = QStringLiteral("colWTypeOut"), .fieldName = QStringLiteral("wtypeout"), .caption = QStringLiteral(" "),
         .width = 24, .icon = docKindIcon},
        {.name = QStringLiteral("colDocNumOut"), .fieldName = QStringLiteral("docnumout"), .width = 80},
        {.name = QStringLiteral("colOnDateOut"), .fieldName = QStringLiteral("ondateout"), .width = 120, .getText = date},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 70,
         .getText = [](const QVariant &value, int) {
             // A missing amount shows as blank rather than as zero. The format is read at each
             // call, not stored when the grid is built.
             return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
         }},
        {.name = QStringLiteral("colPriceOut"), .fieldName = QStringLiteral("priceout"), .width = 80,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().PriceFormat);
         }},
        {.name = QStringLiteral("colCurrOut"), .fieldName = QStringLiteral("currnameout"), .width = 50},
        {.name = QStringLiteral("colWTypeIn"), .fieldName = QStringLiteral("wtypein"), .caption = QStringLiteral(" "),
         .visible = false, .width = 24, .icon = docKindIcon},
        hidden("colDocNumIn", "docnumin"),
        {.name = QStringLiteral("colOnDateIn"), .fieldName = QStringLiteral("ondatein"), .visible = false,
         .width = 120, .getText = date},
    });
    // Keeps the rows in the order sortedShipments gave them.
    grdMain->setAllowSorting(false);
    // The owner is the dialog's object name, so the constructor must set that name before it calls
    // buildGrid.
    grdMain->setLayoutOwner(objectName());
    grdMain->setDataSet(mdPartys.get());
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = text("fmWaybill", "PartyOuts");
        picture = ProgramIcon(GridOptionsImage).pixmap(16, 16);
    };
    // Brings the grid's key presses and resizes to eventFilter, which handles Enter and the empty
    // label.
    grdMain->installEventFilter(this);
    connect(grdMain, &QAbstractItemView::doubleClicked, this, [this] { chooseRow(); });
    hdrBands = new GridBandHeader(*grdMain, bandOf, panMain);
    lEmpty = named(new QLabel(grdMain->viewport()), "lEmpty");
    lEmpty->setAlignment(Qt::AlignCenter);
    // The label lies over the grid's viewport; without this it would catch the mouse clicks meant
    // for the grid.
    lEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cast is unchecked and relies on buildFilters having put a QVBoxLayout on panMain.
    auto *layout = static_cast<QVBoxLayout *>(panMain->layout());
    layout->addWidget(hdrBands);
    layout->addWidget(grdMain, 1);
    grdMain->loadLayout();
}

void TfrmKAOutParty::buildActions()
{
    // Unchecked cast again: the base dialog's tool bar panel must have a QHBoxLayout. The two
    // buttons go in front of whatever it already holds.
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    tools->insertWidget(0, btnPrintDoc);
    tools->insertWidget(1, btnSetGridOptions);
    aPrintDoc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(aPrintDoc, &QAction::triggered, this, [this] { runReporting(this, [this] { aPrintDocExecute(); }); });
    connect(aSetGridOptions, &QAction::triggered, this, [this] { grdMain->ShowColOptions(); });
    auto *popup = new QMenu(grdMain);
    popup->addAction(aPrintDoc);
    popup->addAction(aSetGridOptions);
    grdMain->setPopupMenu(popup);
    connect(btnMat, &QToolButton::clicked, this, [this] { runReporting(this, [this] { btnMatClick(); }); });
    // Setting a date and emptying the field are separate signals. Both must reload, because an
    // empty field means an open bound and so a different set of rows.
    for (OptionalDateEdit *edit : {edFromDate, edToDate}) {
        connect(edit, &OptionalDateEdit::dateChanged, this, &TfrmKAOutParty::reload);
        connect(edit, &OptionalDateEdit::emptied, this, &TfrmKAOutParty::reload);
    }
    connect(lcbMaterial, &TdnDBLookupCombo::OnChange, this, &TfrmKAOutParty::reload);
}

void TfrmKAOutParty::SetOnDate(const QDateTime &date)
{
    TBaseDlg::SetOnDate(date);
    cdsMaterial->setConnection(&Connection());
    // Setting the date fires the edit's change signal, which would load the list. With m_loaded
    // cleared, reload ignores it; the old state is put back afterwards. Rows already listed
    // therefore stay as they are until the next setid or filter change.
    const bool loaded = std::exchange(m_loaded, false);
    // An invalid date empties the field, which toBound turns into an open upper bound.
    edToDate->setDate(date.isValid() ? date.date() : QDate());
    m_loaded = loaded;
}

void TfrmKAOutParty::SetCaptions()
{
    TBaseDlg::SetCaptions();
    aOK->setText(text("Common", "Select"));
    aCancel->setText(text("Common", "Cancel"));
    aSetGridOptions->setText(text("Common", "ColOptions") + QStringLiteral("..."));
    aSetGridOptions->setToolTip(aSetGridOptions->text());
    lFromDate->setText(text("fmKAgent", "From"));
    lToDate->setText(text("fmKAgent", "To"));
    hdrBands->setCaptions({text("fmMaterials", "TitleMaterials"), text("fmWaybill", "PartyOut"),
                           text("fmWaybill", "PartyOut")});
    aPrintDoc->setText(text("Common", "Print"));
    btnPrintDoc->setToolTip(text("fmWMat", "DocPreview"));
    const std::pair<const char *, std::pair<const char *, const char *>> columns[] = {
        {"colSN", {"fmWaybill", "SN"}},           {"colMatName", {"fmWaybill", "Name"}},
        {"colMsrName", {"fmWaybill", "Measure"}}, {"colOnDateOut", {"fmWaybill", "OnDate"}},
        {"colOnDateIn", {"fmWaybill", "OnDate"}}, {"colAmount", {"fmWaybill", "Amount"}},
        {"colCurrOut", {"fmWaybill", "Curr"}},    {"colPriceOut", {"fmWaybill", "PriceOut"}},
        {"colDocNumOut", {"fmWMat", "Doc"}},      {"colDocNumIn", {"fmWMat", "Doc"}},
    };
    // Columns missing from the table above, such as the picture columns, keep the caption
    // buildGrid gave them.
    for (const auto &[column, key] : columns)
        grdMain->setColumnCaption(QString::fromLatin1(column), text(key.first, key.second));
    lcbMaterial->setDisplayEmpty(text("Common", "All"));
    lMaterial->setText(text("fmWaybill", "MatName") + u':');
    lEmpty->setText(text("fmWaybill", "EmptyKAOutParty"));
    showTitle();
}

void TfrmKAOutParty::showTitle()
{
    // Without a partner name, as before the first setid, the title is the plain list name with no
    // colon.
    setWindowTitle(m_partnerName.isEmpty() ? text("fmWaybill", "PartyOuts")
                                           : text("fmWaybill", "PartyOuts") + QStringLiteral(":  ") + m_partnerName);
}

// Loads the shipments of one partner; reload calls it again with the stored partner after a filter
// change. The return's own id, m_returnID, goes along as a parameter, so it has to be set before
// the call.
void TfrmKAOutParty::setid(int kaid)
{
    // Cleared for the time of the load, so that a filter signal arriving meanwhile does not start
    // a second load inside this one.
    m_loaded = false;
    m_partnerID = kaid;
    ID = kaid;
    const BusyCursor busy;
    // Later filter changes load again even when this load fails.
    const auto loaded = qScopeGuard([this] {
        m_loaded = true;
        showEmptyText();
    });
    const std::unique_ptr<TdnClientDataSet> shipments = ProviderDataSet(
        Connection(), QStringLiteral("pRetOutPartyByKA"),
        {{QStringLiteral("kaid"), kaid},
         {QStringLiteral("fromdate"), fromBound()},
         {QStringLiteral("todate"), toBound()},
         {QStringLiteral("wbillid"), m_returnID}});
    // The goods condition travels as a macro, that is, as a piece of query text. It must be sent
    // before the rows are requested, because AS_GetRecords below is handed only the provider name
    // and the parameters.
    shipments->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(goodsCondition());
    shipments->SendMacros();
    // The rows go straight from the answer into the list, not through the dataset first.
    int rowsRead = 0;
    QVariant ownerData;
    mdPartys->loadPacket(sortedShipments(Connection().AS_GetRecords(shipments->providerName(), -1, rowsRead, 0,
                                                                     QString(), shipments->params(), ownerData)));
    // Puts the dataset on its first row after the new rows have replaced the old ones.
    mdPartys->first();
    // KAName wants a variable for the price type; the value is not used here. Only the partner's
    // name is needed, for the title.
    int priceType = 0;
    KAName(Connection(), kaid, priceType, knmShort, m_partnerName);
    showTitle();
}

QString TfrmKAOutParty::goodsCondition() const
{
    const int matid = lcbMaterial->KeyValue();
    // For goods 42 the result is " and mats.matid = 42". The leading " and" means it can only
    // follow an existing condition; with all goods chosen the text is empty and adds nothing.
    return matid == lcbMaterial->EmptyValue() ? QString() : QStringLiteral(" and mats.matid = %1").arg(matid);
}

QDateTime TfrmKAOutParty::fromBound() const
{
    const QDate from = edFromDate->date();
    // A chosen day counts from its midnight. An empty field becomes the first day of the year 100,
    // early enough to leave no shipment out, so the query needs no separate form without a lower
    // bound.
    return from.isValid() ? QDateTime(from, QTime(0, 0)) : QDateTime(QDate(100, 1, 1), QTime(0, 0));
}

QDateTime TfrmKAOutParty::toBound() const
{
    const QDate to = edToDate->date();
    // The counterpart of fromBound: a chosen day goes through DayEnd, and an empty field becomes
    // MaxDate() as the open upper bound.
    return to.isValid() ? DayEnd(to) : MaxDate();
}

void TfrmKAOutParty::reload()
{
    // Before the first setid there is no partner to load for, so early filter changes, such as the
    // date set by restoreSettings, pass without a query.
    if (m_loaded)
        runReporting(this, [this] { setid(m_partnerID); });
}

void TfrmKAOutParty::showEmptyText()
{
    lEmpty->setVisible(mdPartys->isEmpty());
    // The label is in no layout, so its size has to be set by hand to centre the text over the
    // grid.
    lEmpty->resize(grdMain->viewport()->size());
}

void TfrmKAOutParty::WMRefresh(int wParam, int lParam)
{
    // Only a goods choice concerns this dialog; wParam is then the goods id. Other codes are
    // dropped.
    if (lParam != rcGoods)
        return;
    // The goods list is opened only when first needed. It is opened before the key is set, so that
    // the combo has rows in which to find the name.
    if (!cdsMaterial->isActive())
        cdsMaterial->open();
    lcbMaterial->SetKeyValue(wParam);
}

void TfrmKAOutParty::btnMatClick()
{
    // Passes the goods now in the filter along with the dialog's date. A goods id sent back with
    // rcGoods enters the filter through WMRefresh.
    ShowModalRef(this, fkGoods, GoodsViewType, QStringLiteral("TfmMaterials"), OnDate, lcbMaterial->KeyValue(), 0);
}

std::optional<TPos> TfrmKAOutParty::currentShipment() const
{
    if (mdPartys->isEmpty())
        return std::nullopt;
    // The row comes from the grid's current index, which may be invalid even when rows are listed;
    // the result is then empty, as for an empty list.
    const int row = DataSetRowOf(grdMain->currentIndex());
    if (row < 0)
        return std::nullopt;
    // The order counts: first the batch (posid), then the outgoing position (sourceid). Values are
    // read by row number, without moving the dataset's cursor.
    return TPos{mdPartys->valueAt(row, mdPartys->fieldByName(u"posid")->index()).toInt(),
                mdPartys->valueAt(row, mdPartys->fieldByName(u"sourceid")->index()).toInt()};
}

void TfrmKAOutParty::chooseRow()
{
    // Goes through aOK rather than emitting the choice itself, so double click, Enter and the
    // button share one path through FormCloseQuery.
    if (!mdPartys->isEmpty())
        aOK->trigger();
}

void TfrmKAOutParty::aPrintDocExecute()
{
    const int row = mdPartys->isEmpty() ? -1 : DataSetRowOf(grdMain->currentIndex());
    if (row < 0)
        return;
    // A document kind without a print form gives no value, and nothing is printed. The document id
    // wbidout is not a grid column and is read from the dataset.
    const std::optional<int> kind = WaybillPrintKind(mdPartys->valueAt(row, mdPartys->fieldByName(u"wtypeout")->index()).toInt());
    if (kind)
        PrintDocument(*kind, mdPartys->valueAt(row, mdPartys->fieldByName(u"wbidout")->index()).toInt());
}

// Hands the answer over while the dialog is closing with OK; other results close without a signal.
// It returns true in each case, so it never holds the dialog open.
bool TfrmKAOutParty::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk)
        return true;
    // Confirm without a row closes without an answer.
    if (const std::optional<TPos> pos = currentShipment())
        emit ShipmentChosen(*pos);
    return true;
}

bool TfrmKAOutParty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdMain && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            chooseRow();
            // The key is used up here; passed on, it would also reach the grid's own handling of
            // Enter.
            return true;
        }
    }
    // Only watches the resize: the event still goes on to the base class and the grid.
    if (watched == grdMain && event->type() == QEvent::Resize)
        showEmptyText();
    return TBaseDlg::eventFilter(watched, event);
}

// Only the start date is remembered between openings; the end date comes from SetOnDate. A missing
// or invalid stored value leaves the field empty.
void TfrmKAOutParty::restoreSettings()
{
    QDateTime from;
    if (ReadFromRegDate(SettingsKey, FromDateValue, from, RegRoot::HKCU) && from.isValid()
        && PrintedMoment(from) > 0)
        edFromDate->setDate(from.date());
}

void TfrmKAOutParty::saveSettings() const
{
    const QDate from = edFromDate->date();
    // An emptied field is written too, as an invalid date, instead of skipping the write and
    // leaving the earlier date in place.
    WriteToRegDate(SettingsKey, FromDateValue, from.isValid() ? QDateTime(from, QTime(0, 0)) : QDateTime(),
                   RegRoot::HKCU);
    grdMain->saveLayout();
}

// Saves the start date and the grid layout whatever the result, so cancelling keeps them as well.
// A dialog destroyed without passing through here saves nothing.
void TfrmKAOutParty::done(int modalResult)
{
    saveSettings();
    TBaseDlg::done(modalResult);
}
