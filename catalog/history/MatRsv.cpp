/*
 * Shows the reservations of one goods item as a tree of documents and positions, with an amount
 * and a sum below it. The rows come from two sources, the document reservations read through
 * cdsView and the temporary reservations counted for this client, and both are gathered in the
 * memory table mdMain. refreshList rereads cdsView, BuildRsv refills and groups mdMain, and
 * CalcSummary then totals it, so the three must run in that order. When mdMain ends up empty, a
 * message panel takes the tree's place, worded by an earlier check made in setid.
 */
#include "catalog/history/MatRsv.h"

#include "catalog/history/HistoryView.h"
#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/InWords.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/rules/StockRests.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/widgets/FormTools.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace {

// A position inside a document group shows its kind's second picture.
constexpr int InGroupPicture = 1000;

// One column of mdMain. The size has a meaning for text columns; the others leave it at 0.
struct MemoryField
{
    const char *name;
    TFieldType type;
    int size = 0;
};

// Serves twice: the constructor creates the columns of mdMain from it, and copyDocumentRows copies
// values by the same names. A column added here is filled on its own if cdsView has a field of
// that name. rowid and pid link each row to its parent in the tree.
const MemoryField TreeFields[] = {
    {"wtype", TFieldType::Integer},    {"wbillid", TFieldType::Integer},      {"ondate", TFieldType::DateTime},
    {"amount", TFieldType::Float},     {"num", TFieldType::String, 20},       {"name", TFieldType::String, 64},
    {"price", TFieldType::Float},      {"shortname", TFieldType::String, 10}, {"onvalue", TFieldType::Float},
    {"posid", TFieldType::Integer},    {"kaid", TFieldType::Integer},         {"pricein", TFieldType::Float},
    {"kagentname", TFieldType::String, 255}, {"pid", TFieldType::Integer},    {"rowid", TFieldType::Integer},
};

} // namespace

TfrmMatRsv::TfrmMatRsv(QWidget *parent)
    : HistoryDialog(QStringLiteral("frmMatRsv"), "MatRsv", 5, parent),
      grdMain(named(new TdnDBTreeList(panMain), "grdMain")), panEmpty(named(new QLabel(panMain), "panEmpty")),
      aRefresh(NewFormAction(this, QStringLiteral("aRefresh"), QString())),
      cdsWHouse(std::make_unique<TdnClientDataSet>()), mdMain(std::make_unique<TMemoryDataSet>())
{
    // Filter changes may reload from the start here, while the movement dialog waits for
    // SetOnDate.
    reloadsOnFilterChange = true;
    cdsView->setProviderName(QStringLiteral("pWMat_GetRsv"));
    cdsWHouse->setObjectName(QStringLiteral("cdsWHouse"));
    cdsWHouse->setProviderName(QStringLiteral("pWHouse_List"));
    mdMain->setObjectName(QStringLiteral("mdMain"));
    for (const MemoryField &field : TreeFields)
        mdMain->addField(QString::fromLatin1(field.name), field.type, field.size);
    // The calculated columns are kept out of TreeFields, so the copy loop does not try to write
    // them; calcFields supplies them for each row.
    mdMain->addCalculatedField(QStringLiteral("doctype"), TFieldType::Integer);
    mdMain->addCalculatedField(QStringLiteral("doctypename"), TFieldType::String, 64);
    mdMain->addCalculatedField(QStringLiteral("nprice"), TFieldType::String, 32);
    mdMain->addCalculatedField(QStringLiteral("ncurrency"), TFieldType::String, 10);
    mdMain->onCalcFields = [this](TDataSet &row) { calcFields(row); };
    // Comes after all addField and addCalculatedField calls, because it creates the table from the
    // fields defined so far.
    mdMain->createDataSet();

    buildTree();
    buildActions();
    panEmpty->setAlignment(Qt::AlignCenter);
    panEmpty->setWordWrap(true);
    panEmpty->hide();
    // The tree and the message panel are laid out together, and BuildRsv shows one and hides the
    // other.
    layOut({grdMain, panEmpty}, *buildFooter());
    resize(960, 540);
    SetCaptions();
    grdMain->loadLayout();
    updateActions();
}

TfrmMatRsv::~TfrmMatRsv() = default;

void TfrmMatRsv::buildTree()
{
    setUpList(*grdMain, *mdMain);
    // Rows form a tree by rowid and pid: a row whose pid equals another row's rowid is drawn below
    // that row.
    grdMain->setDataSet(mdMain.get(), QStringLiteral("rowid"), QStringLiteral("pid"));
    grdMain->setKeyFieldName(QStringLiteral("rowid"));
    const auto amount = [](const QVariant &value, int) { return ShownAmount(value); };
    grdMain->setColumns({
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("posid"), .visible = false},
        {.name = QStringLiteral("colDocType"), .fieldName = QStringLiteral("doctype"), .caption = QStringLiteral(" "),
         .width = 50,
         .icon = [](const QVariant &value) {
             // Undoes the coding done in calcFields: 1003 becomes kind 3 with the in-group
             // picture, and -1005 becomes -5 with it. A code between -999 and 999 is a plain kind.
             // This holds as long as kinds themselves stay below InGroupPicture in size.
             const int code = value.toInt();
             const bool inGroup = std::abs(code) >= InGroupPicture;
             return docKindIcon(inGroup ? (code > 0 ? code - InGroupPicture : code + InGroupPicture) : code, inGroup);
         }},
        {.name = QStringLiteral("colType"), .fieldName = QStringLiteral("doctypename"), .width = 150,
         .textColor = KindNameColor},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 70},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .width = 90,
         .getText = [](const QVariant &value, int) { return ShownDate(value); }},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 90,
         .getText = [this](const QVariant &value, int row) {
             // Outgoing waybills and invoices show pricein in this column in place of the field it
             // is bound to; the other kinds show price. The kind is read from the row being drawn.
             const int wtype = rowValue(row, u"wtype").toInt();
             const QVariant shown = wtype == dkWaybillOut || wtype == dkInvoice ? rowValue(row, u"pricein") : value;
             return shown.isNull() ? QString() : QString::number(shown.toDouble());
         }},
        {.name = QStringLiteral("colCurrency"), .fieldName = QStringLiteral("shortname"), .width = 64},
        {.name = QStringLiteral("colRate"), .fieldName = QStringLiteral("onvalue"), .width = 50},
        {.name = QStringLiteral("colNPrice"), .fieldName = QStringLiteral("nprice"), .width = 130},
        {.name = QStringLiteral("colNCurrency"), .fieldName = QStringLiteral("ncurrency"), .width = 64},
        {.name = QStringLiteral("colWHouse"), .fieldName = QStringLiteral("name"), .width = 150},
        {.name = QStringLiteral("colPriceIn"), .fieldName = QStringLiteral("pricein"), .visible = false},
        {.name = QStringLiteral("colKAName"), .fieldName = QStringLiteral("kagentname"), .visible = false},
    });
    // The branches are drawn beside the kind's name, the first column a user reads.
    grdMain->setTreePosition(grdMain->sectionOf(QStringLiteral("colType")));
    grdMain->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &) {
        title = GetLangText(QStringLiteral("fmWMat"), QStringLiteral("MatRsv"));
    };
}

// Creates the four footer labels and returns the frame for layOut. SetCaptions and CalcSummary
// write to these labels, so it has to run before either of them.
QWidget *TfrmMatRsv::buildFooter()
{
    auto *footer = named(new QFrame(panMain), "panFooter");
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(2, 4, 2, 2);
    lAmountAll = named(new QLabel(footer), "lAmountAll");
    stAmountAll = named(new QLabel(footer), "stAmountAll");
    lOnSum = named(new QLabel(footer), "lOnSum");
    stOnSum = named(new QLabel(footer), "stOnSum");
    for (QLabel *value : {stAmountAll, stOnSum}) {
        value->setMinimumWidth(120);
        value->setStyleSheet(QStringLiteral("color: maroon"));
    }
    row->addWidget(lAmountAll);
    row->addWidget(stAmountAll);
    row->addSpacing(16);
    row->addWidget(lOnSum);
    row->addWidget(stOnSum);
    row->addStretch(1);
    return footer;
}

void TfrmMatRsv::buildActions()
{
    // The refresh action goes straight to refreshList and so rereads the server's rows as well as
    // rebuilding the tree.
    connect(aRefresh, &QAction::triggered, this, &TfrmMatRsv::refreshList);
    connect(aPrintMain, &QAction::triggered, this, &TfrmMatRsv::aPrintMainExecute);
    connect(aPrintDoc, &QAction::triggered, this, &TfrmMatRsv::aPrintDocExecute);
    auto *menu = new QMenu(grdMain);
    // The submenu gets no title here; SetCaptions finds it by its object name and sets the title
    // in the current language.
    auto *print = menu->addMenu(QString());
    print->setObjectName(QStringLiteral("mnuPrint"));
    print->addAction(aPrintMain);
    print->addAction(aPrintDoc);
    menu->addAction(aRefresh);
    menu->addSeparator();
    menu->addAction(aColOptions);
    grdMain->setPopupMenu(menu);
}

void TfrmMatRsv::SetCaptions()
{
    HistoryDialog::SetCaptions();
    aRefresh->setText(commonText("Refresh"));
    // The name must equal the one given in buildActions. If they differ, the lookup returns null
    // and the submenu stays untitled without an error.
    if (auto *print = findChild<QMenu *>(QStringLiteral("mnuPrint")))
        print->setTitle(commonText("Print"));
    aPrintMain->setText(text("PrintRsv"));
    // The order and number of entries must fit the items already in the box, five as passed to
    // HistoryDialog. An empty QVariant stands for all kinds.
    const QList<std::pair<QString, QVariant>> kinds{{commonText("All"), QVariant()},
                                                    {text("DocOut"), dkWaybillOut},
                                                    {text("MoveMat"), dkMovement},
                                                    {text("TempRsv"), dkTempReservation},
                                                    {text("DocBill"), dkInvoice}};
    NameKinds(*cbDocType, kinds);
    lOnSum->setText(text("OnSum") + u':');
    lAmountAll->setText(text("AmountAll") + u':');
    grdMain->setColumnCaption(QStringLiteral("colKAName"), GetLangText(QStringLiteral("fmWMat"), QStringLiteral("KAgent")));
    // Chooses the message again from the stored answer, so a language change translates it without
    // asking the server.
    panEmpty->setText(text(m_neverInStock ? "NoMat" : "EmptyRsv") + QStringLiteral("\r\n\r\n"));
}

void TfrmMatRsv::setid(int id)
{
    // Takes the id as an argument and runs before the base call, so the message is already right
    // for the new goods when the list is built.
    showEmptyState(id);
    HistoryDialog::setid(id);
}

// Whether the goods are reserved at all, and else whether they were ever in
// stock (in the warehouse shown), decides what the empty panel says.
void TfrmMatRsv::showEmptyState(int matId)
{
    // An empty answer and a zero in its first column both count as not reserved. The column is
    // read by position, so the provider has to keep it first.
    const std::unique_ptr<TdnClientDataSet> reserved =
        OpenProvider(Connection(), QStringLiteral("pWMat_GetAllRsv"), {{QStringLiteral("matid"), matId}});
    const bool notReserved = reserved->isEmpty() || reserved->field(0)->asInteger() == 0;
    panEmpty->setVisible(notReserved);
    // Reset for each goods item, so the answer found for the previous one cannot choose the
    // message for goods that are reserved.
    m_neverInStock = false;
    // The second query is made only when there are no reservations, since its answer matters only
    // for the message. A FilterWID of 0 or less is sent as 0.
    if (notReserved) {
        const std::unique_ptr<TdnClientDataSet> arrivals =
            OpenProvider(Connection(), QStringLiteral("pWMat_GetTurn"),
                         {{QStringLiteral("matid"), matId}, {QStringLiteral("wid"), FilterWID > 0 ? FilterWID : 0}});
        m_neverInStock = arrivals->isEmpty() || arrivals->field(0)->asInteger() == 0;
    }
    panEmpty->setText(text(m_neverInStock ? "NoMat" : "EmptyRsv") + QStringLiteral("\r\n\r\n"));
}

void TfrmMatRsv::refreshList()
{
    const std::optional<int> kind = chosenKind();
    // With no kind chosen the provider gets a null value, not 0.
    setViewParams(kind ? QVariant(*kind) : QVariant());
    // Closing and opening again makes the provider run with the parameters just set.
    cdsView->close();
    cdsView->open();
    BuildRsv();
    CalcSummary();
    updateActions();
}

// Rebuilds mdMain from nothing on each refresh. Controls stay disabled until the rows are
// complete, so the tree does not redraw for each appended row or show a half-built grouping.
void TfrmMatRsv::BuildRsv()
{
    // The position id is remembered because the rows are about to be deleted and a bookmark would
    // not survive that. It is null when the table was empty, and then the first row becomes
    // current.
    const QVariant focused = mdMain->isEmpty() ? QVariant() : mdMain->fieldByName(u"posid")->value();
    mdMain->disableControls();
    // Dropped before refilling, so that a sort order left from the previous build does not act on
    // the rows being appended.
    mdMain->setIndexFieldNames(QString());
    mdMain->emptyDataSet();
    // The warehouse list has to be open before appendTemporaryReservations looks up names in it.
    // It is read anew each time, so changed names appear after a refresh.
    cdsWHouse->setConnection(&Connection());
    cdsWHouse->close();
    cdsWHouse->open();
    copyDocumentRows();
    const std::optional<int> kind = chosenKind();
    // Temporary reservations do not come from cdsView, so the kind filter is applied to them here:
    // they are added for no chosen kind or for their own kind, and left out when, say, dkMovement
    // is chosen.
    if (!kind || *kind == dkTempReservation)
        appendTemporaryReservations();
    // Grouping needs the rows of both sources, so it follows the two append steps.
    BuildReservationGroups(*mdMain);
    if (!focused.isNull())
        mdMain->locate(QStringLiteral("posid"), {focused});
    else
        mdMain->first();
    mdMain->enableControls();
    // Exactly one of the two is shown, decided by the finished table and not by the earlier check
    // in showEmptyState. A filter that matches no rows therefore shows the panel too.
    panEmpty->setVisible(mdMain->isEmpty());
    grdMain->setVisible(!mdMain->isEmpty());
    // Each rebuild opens all branches, including those the user had closed.
    grdMain->expandAll();
}

void TfrmMatRsv::copyDocumentRows()
{
    for (cdsView->first(); !cdsView->eof(); cdsView->next()) {
        mdMain->append();
        for (const MemoryField &field : TreeFields) {
            const QString name = QString::fromLatin1(field.name);
            // A column cdsView does not have is skipped and left unset in the new row, so the
            // provider need not send each of the TreeFields.
            if (const TField *source = cdsView->findField(name))
                mdMain->fieldByName(name)->setValue(source->value());
        }
        mdMain->post();
    }
}

// Only those that count for this client (as the stock view counts them), and
// only at the warehouse shown when there is one.
void TfrmMatRsv::appendTemporaryReservations()
{
    for (const TempReservation &reservation : CountedReservations(Connection(), ID)) {
        // With FilterWID 3 a reservation at warehouse 5 is skipped; with 0 or less no reservation
        // is skipped.
        if (FilterWID > 0 && reservation.wid != FilterWID)
            continue;
        mdMain->append();
        // The reservation carries just the warehouse id, so its name is looked up in cdsWHouse.
        mdMain->fieldByName(u"name")->setValue(cdsWHouse->lookup(QStringLiteral("wid"), {reservation.wid},
                                                                 QStringLiteral("name")));
        mdMain->fieldByName(u"amount")->setValue(reservation.amount);
        mdMain->fieldByName(u"wtype")->setValue(int(dkTempReservation));
        mdMain->fieldByName(u"posid")->setValue(reservation.posid);
        // One server call for each reservation, made for the price, rate and currency. If the
        // position is not found the row is still added with its amount, and these three fields
        // stay unset.
        const std::unique_ptr<TdnClientDataSet> position = OpenProvider(
            Connection(), QStringLiteral("pWMat_GetPosInfo"), {{QStringLiteral("posid"), reservation.posid}});
        if (!position->isEmpty()) {
            for (const char16_t *field : {u"price", u"onvalue", u"shortname"})
                mdMain->fieldByName(field)->setValue(position->fieldByName(field)->value());
        }
        mdMain->post();
    }
}

// Derives the display fields of one row from its stored ones. It depends on pid, which the
// grouping step links, so the picture code of a row can differ before and after grouping.
void TfrmMatRsv::calcFields(TDataSet &row)
{
    const int wtype = row.fieldByName(u"wtype")->asInteger();
    // Both conditions are needed: a parent, and a position id above 0.
    const bool inGroup = !row.fieldByName(u"pid")->isNull() && row.fieldByName(u"posid")->asInteger() > 0;
    // Shifts the kind away from zero by InGroupPicture to mark a position inside a group: 3
    // becomes 1003 and -5 becomes -1005. The sign is kept, so the column's icon function can
    // recover the kind.
    row.fieldByName(u"doctype")->setValue(inGroup ? (wtype < 0 ? wtype - InGroupPicture : wtype + InGroupPicture)
                                                  : wtype);
    row.fieldByName(u"doctypename")->setValue(DocKindName(wtype));
    row.fieldByName(u"nprice")->setValue(QString::number(
        reservationBasePrice(wtype, row.fieldByName(u"price")->value(), row.fieldByName(u"pricein")->value(),
                             row.fieldByName(u"onvalue")->value())));
    row.fieldByName(u"ncurrency")->setValue(Profile().BaseCurrShortName);
}

void TfrmMatRsv::CalcSummary()
{
    // Totalling may move the current row, so the place is kept and the tree is held still
    // meanwhile. The bookmark is checked first, as an empty table has no row to return to.
    const TBookmark place = mdMain->bookmark();
    mdMain->disableControls();
    m_totals = CalcReservationTotals(*mdMain, Profile().MatPrecision);
    if (mdMain->bookmarkValid(place))
        mdMain->gotoBookmark(place);
    mdMain->enableControls();
    stAmountAll->setText(amountText(m_totals.amount));
    stOnSum->setText(formatNumber(m_totals.value, QStringLiteral(",0.00")) + QStringLiteral(" ")
                     + Profile().BaseCurrShortName);
}

void TfrmMatRsv::updateActions()
{
    const bool hasRows = !mdMain->isEmpty();
    aPrintMain->setEnabled(hasRows);
    aPrintDoc->setEnabled(hasRows && HasDocumentPrinter());
}

void TfrmMatRsv::aPrintMainExecute()
{
    if (mdMain->isEmpty())
        return;
    printList(QStringLiteral("MatRsv.frf"));
}

// Looks a name up in three steps: the values built here, then the names that are printed blank,
// then the base class. The table is built on each call, so the totals are those now on the labels.
QVariant TfrmMatRsv::reportValue(const QString &name) const
{
    const EntRequisites &ent = Profile().CurrentEntInfo;
    const QHash<QString, QString> values{
        {QStringLiteral("entname"), ent.ShortName},
        {QStringLiteral("entaddr"), ent.Address},
        {QStringLiteral("entphone"), ent.Phone},
        {QStringLiteral("entaccount"), ent.AccountNumber},
        {QStringLiteral("entbank"), ent.BankName},
        {QStringLiteral("entmfo"), ent.BankCode},
        {QStringLiteral("entokpo"), ent.OKPO},
        {QStringLiteral("docsumm"), MoneyToStr(0)},
        {QStringLiteral("amountin"), stAmountAll->text().trimmed()},
        {QStringLiteral("totalin"), stOnSum->text().trimmed()},
    };
    if (const auto found = values.constFind(name); found != values.constEnd())
        return *found;
    static const QStringList empty{QStringLiteral("kaphone"),   QStringLiteral("kaaddr"),   QStringLiteral("docnum"),
                                   QStringLiteral("whouseout"), QStringLiteral("whousein"), QStringLiteral("personout"),
                                   QStringLiteral("personin"),  QStringLiteral("docdate")};
    // These names concern a single document, which a list of reservations does not have. They get
    // an empty text here and do not reach the base class.
    return empty.contains(name) ? QVariant(QString()) : HistoryDialog::reportValue(name);
}

void TfrmMatRsv::aPrintDocExecute()
{
    if (mdMain->isEmpty())
        return;
    // The kind of the current row decides the report; when there is none for it, nothing is
    // printed.
    const std::optional<int> kind = reservationReportKind(mdMain->fieldByName(u"wtype")->asInteger());
    if (kind)
        PrintDocument(*kind, mdMain->fieldByName(u"wbillid")->asInteger());
}

