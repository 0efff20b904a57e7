/*
 * Shows what was bought and returned on one discount card within a range of dates, as a tree with
 * a count and a total below it, and prints the turnover or a single document. ShowCardTurnover()
 * supplies connection, end date and card in that order, and setid() starts the first query. Each
 * opening of cdsView reads the range from the date edits just before, then binds the tree and
 * recomputes the summary just after. Later date changes take the same path through
 * refreshTurnover(), while m_ready holds them back during set-up.
 */
#include "partners/cards/DCTurnover.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "platform/data/TField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SettingsRoot = QStringLiteral("Software\\Fenwald\\Dorna\\");
const QString FromDateValue = QStringLiteral("FromDate");
const QColor SumBackground(226, 248, 252);
// These two values of wtype are the ones the window tells apart, for the icon and for the printed
// form. A row of another kind gets an empty icon and prints nothing.
constexpr int DCTurnoverSaleKind = -1;
constexpr int ReturnInKind = 6;
// The printed forms of a row's document (TxRepKind).
constexpr int OutgoingWaybillForm = 0;
constexpr int ReturnInForm = 10;

QString moneyText(const QVariant &value)
{
    // The value is parsed from its text so that something that is no number appears as it stands,
    // where a direct conversion would turn it into 0. A null gives an empty text. Sums are rounded
    // to two decimals before formatting, so 12.346 becomes 12.35.
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    if (value.isNull() || !ok)
        return value.toString();
    return formatNumber(RoundToDigits(-2, number), CurrentDisplayFormats().PriceFormat);
}

QString priceText(const QVariant &value)
{
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    if (value.isNull() || !ok)
        return value.toString();
    // Prices keep six decimals, the same precision to which the calculated NPRICE is rounded.
    return formatNumber(RoundToDigits(-6, number), CurrentDisplayFormats().PriceColumnFormat);
}

// The document columns lead; everything else describes the goods.
int bandOfColumn(const QString &column)
{
    // The result is the index of the band caption set in SetCaptions(): 0 for the document, 1 for
    // the goods. A new document column has to be listed here, or it lands under the goods.
    static const QStringList documentColumns{QStringLiteral("colDocType"), QStringLiteral("colNum"),
                                             QStringLiteral("colDate"), QStringLiteral("colKAName")};
    return documentColumns.contains(column) ? 0 : 1;
}

// Enter in a date edit takes its text at once.
class DateEnter : public QObject
{
public:
    DateEnter(OptionalDateEdit *edit, std::function<void()> entered)
        : QObject(edit), m_entered(std::move(entered))
    {
        // The edit is also the parent of this filter, so the two are destroyed together and no one
        // else has to keep the pointer.
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main Enter key and the one on the number pad as different keys.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_entered();
        // The key is swallowed, so it does not go on to the dialog, where Enter would press the
        // default button and close the window.
        return true;
    }

private:
    std::function<void()> m_entered;
};

} // namespace

TfrmDCTurnover::TfrmDCTurnover(QWidget *parent)
    : TBaseDlg(parent), lFromDate(named(new QLabel(panMain), "lFromDate")),
      edFromDate(named(new OptionalDateEdit(panMain), "edFromDate")), lToDate(named(new QLabel(panMain), "lToDate")),
      edToDate(named(new OptionalDateEdit(panMain), "edToDate")), tlView(named(new TdnDBTreeList(panMain), "tlView")),
      lPosCount(named(new QLabel(panMain), "lPosCount")), txtPosCount(named(new QLabel(panMain), "txtPosCount")),
      lTotal(named(new QLabel(panMain), "lTotal")), txtTotal(named(new QLabel(panMain), "txtTotal")),
      aPrint(NewFormAction(this, QStringLiteral("aPrint"), QString())),
      aPrintMain(NewFormAction(this, QStringLiteral("aPrintMain"), QString())),
      aPrintDoc(NewFormAction(this, QStringLiteral("aPrintDoc"), QString())),
      btnPrint(NewActionToolButton(panToolBar, QStringLiteral("btnPrint"), *aPrintMain)),
      btnPrintDoc(NewActionToolButton(panToolBar, QStringLiteral("btnPrintDoc"), *aPrintDoc)),
      cdsView(std::make_unique<TdnClientDataSet>())
{
    // The name has to be set before buildTree(), which passes objectName() on as the owner of the
    // stored column layout.
    setObjectName(QStringLiteral("frmDCTurnover"));
    FormStorage.Active = true;
    cdsView->setObjectName(QStringLiteral("cdsView"));
    cdsView->setProviderName(QStringLiteral("pDC_Turnover"));
    cdsView->beforeOpen = [this](TDataSet &) { cdsViewBeforeOpen(); };
    connect(cdsView.get(), &TDataSet::afterOpen, this, &TfrmDCTurnover::cdsViewAfterOpen);
    QDateTime from;
    // Brings back the start date that done() stored. A window closed with no start date stored an
    // empty one; such a value fails these checks and leaves the edit empty, which means no lower
    // limit.
    if (ReadFromRegDate(SettingsRoot + QStringLiteral("TfrmDCTurnover"), FromDateValue, from, RegRoot::HKCU)
        && from.isValid() && PrintedMoment(from) > 0)
        edFromDate->setDate(from.date());
    buildTree();
    buildActions();
    layOut();
    btnApply->hide();
    resize(820, 480);
    // Set last, so that date changes count from here on. Even then refreshTurnover() does nothing
    // until setid() has found a card.
    m_ready = true;
}

TfrmDCTurnover::~TfrmDCTurnover() = default;

void TfrmDCTurnover::buildTree()
{
    const auto money = [](const QVariant &value, int) { return moneyText(value); };
    const auto price = [](const QVariant &value, int) { return priceText(value); };
    // Makes columns that start out hidden but still have a place in the tree and, through
    // SetCaptions(), a caption.
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    tlView->setColumns({
        {.name = QStringLiteral("colDocType"), .fieldName = QStringLiteral("wtype"), .caption = QStringLiteral(" "),
         .width = 28,
         .icon = [](const QVariant &value) {
             // The number itself is never shown: the column is 28 wide and its caption a blank, as
             // the icon says it all.
             const int kind = value.toInt();
             return kind == DCTurnoverSaleKind ? ProgramIcon(piWaybillOut) : kind == ReturnInKind ? ProgramIcon(piReturnIn) : QIcon();
         }},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 100},
        {.name = QStringLiteral("colDate"), .fieldName = QStringLiteral("ondate"), .width = 80,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
         }},
        hidden("colKAName", "kaname"),
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("matname"), .width = 160},
        hidden("colArtikul", "artikul"),
        hidden("colBarCode", "barcode"),
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 60,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
         }},
        {.name = QStringLiteral("colMeasure"), .fieldName = QStringLiteral("msrname"), .width = 40},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 80, .getText = price},
        {.name = QStringLiteral("colCurr"), .fieldName = QStringLiteral("shortname"), .width = 40},
        {.name = QStringLiteral("colRate"), .fieldName = QStringLiteral("onvalue"), .visible = false, .width = 60},
        {.name = QStringLiteral("colNPrice"), .fieldName = QStringLiteral("NPRICE"), .visible = false, .width = 90,
         .getText = price},
        {.name = QStringLiteral("colDiscount"), .fieldName = QStringLiteral("discount"), .width = 60,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : formatNumber(value.toDouble(), QStringLiteral("0.##")) + QStringLiteral(" %");
         }},
        {.name = QStringLiteral("colTotal"), .fieldName = QStringLiteral("total"), .width = 90, .getText = money,
         .background = SumBackground},
        {.name = QStringLiteral("colPosID"), .fieldName = QStringLiteral("posid"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colPID"), .fieldName = QStringLiteral("pid"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colWBillID"), .fieldName = QStringLiteral("wbillid"), .tag = 0, .visible = false},
    });
    tlView->setLayoutOwner(objectName());
    hdrBands = new GridBandHeader(*tlView, bandOfColumn, panMain);
    hdrBands->setObjectName(QStringLiteral("hdrBands"));
    cdsView->addCalculatedField(QStringLiteral("NPRICE"), TFieldType::Float);
    // Price times rate, the price in the base currency: a price of 2.5 at a rate of 40 gives 100.
    // The field is added while the data set is still closed, and colNPrice finds it by this name.
    cdsView->onCalcFields = [](TDataSet &row) {
        row.fieldByName(u"NPRICE")->setValue(
            RoundToDigits(-6, row.fieldByName(u"onvalue")->asFloat() * row.fieldByName(u"price")->asFloat()));
    };
}

void TfrmDCTurnover::buildActions()
{
    SetActionProgramImage(aPrintMain, piPrint);
    SetActionProgramImage(aPrintDoc, piDocuments);
    // The cast relies on panToolBar having a horizontal layout. Inserting at 0 and 1 puts the
    // print buttons ahead of whatever the toolbar already holds.
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    tools->insertWidget(0, btnPrint);
    tools->insertWidget(1, btnPrintDoc);
    connect(aPrintMain, &QAction::triggered, this, &TfrmDCTurnover::aPrintMainExecute);
    connect(aPrintDoc, &QAction::triggered, this, &TfrmDCTurnover::aPrintDocExecute);
    auto *printMenu = new QMenu(this);
    printMenu->addAction(aPrintMain);
    printMenu->addAction(aPrintDoc);
    // With a menu attached, aPrint becomes a submenu in the tree's popup, offering the same two
    // actions as the toolbar buttons.
    aPrint->setMenu(printMenu);
    auto *popup = new QMenu(tlView);
    popup->addAction(aPrint);
    tlView->setPopupMenu(popup);
    for (OptionalDateEdit *edit : {edFromDate, edToDate}) {
        new DateEnter(edit, [this, edit] { dateEntered(edit); });
        // A new date and an emptied edit come as separate signals, and both must reload, since an
        // empty edit lifts its limit. The m_ready check keeps dates set by the code itself from
        // starting a query.
        connect(edit, &OptionalDateEdit::dateChanged, this, [this] {
            if (m_ready)
                refreshTurnover();
        });
        connect(edit, &OptionalDateEdit::emptied, this, [this] {
            if (m_ready)
                refreshTurnover();
        });
    }
}

void TfrmDCTurnover::layOut()
{
    auto *dates = new QHBoxLayout;
    dates->addWidget(lFromDate);
    dates->addWidget(edFromDate);
    dates->addSpacing(12);
    dates->addWidget(lToDate);
    dates->addWidget(edToDate);
    dates->addStretch(1);
    // As buddies, the labels pass the focus to their edits when a caption carries a shortcut
    // letter.
    lFromDate->setBuddy(edFromDate);
    lToDate->setBuddy(edToDate);
    auto *footer = new QHBoxLayout;
    footer->addWidget(lPosCount);
    footer->addWidget(txtPosCount);
    footer->addStretch(1);
    footer->addWidget(lTotal);
    footer->addWidget(txtTotal);
    QFont bold = txtTotal->font();
    bold.setBold(true);
    txtTotal->setFont(bold);
    txtPosCount->setFont(bold);
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(dates);
    // The band header and the tree share a layout without spacing, so the bands sit directly on
    // the columns they describe.
    auto *banded = new QVBoxLayout;
    banded->setSpacing(0);
    banded->addWidget(hdrBands);
    banded->addWidget(tlView, 1);
    layout->addLayout(banded, 1);
    layout->addLayout(footer);
}

QString TfrmDCTurnover::text(const char *section, const char *key) const
{
    return GetLangText(QString::fromLatin1(section), QString::fromLatin1(key));
}

void TfrmDCTurnover::SetCaptions()
{
    TBaseDlg::SetCaptions();
    aOK->setText(text("Common", "OK"));
    aCancel->setText(text("Common", "Cancel"));
    lFromDate->setText(text("fmWaybill", "FromDate"));
    lToDate->setText(text("fmWaybill", "ToDate"));
    lPosCount->setText(text("fmDiscCards", "TotalPos") + u':');
    lTotal->setText(text("fmDiscCards", "TotalSumm") + u':');
    // Pairs a column with the section and key of its text. Many texts are borrowed from other
    // windows, so a changed text there shows here too.
    const std::pair<const char *, std::pair<const char *, const char *>> columns[] = {
        {"colNum", {"fmKAgent", "DocNum"}},      {"colDate", {"fmWMat", "Date"}},
        {"colKAName", {"fmWaybill", "KAgent"}},  {"colPrice", {"fmKAgent", "SumInDef"}},
        {"colCurr", {"fmKAgent", "Curr"}},       {"colRate", {"fmKAgent", "Rate"}},
        {"colNPrice", {"fmKAgent", "SumInBase"}}, {"colMatName", {"fmMaterials", "Name"}},
        {"colArtikul", {"fmMaterials", "Artikul"}}, {"colBarCode", {"fmMaterials", "BarCode"}},
        {"colMeasure", {"fmMaterials", "Measure"}}, {"colAmount", {"fmWaybill", "Amount"}},
        {"colDiscount", {"fmWaybill", "Discount"}},
    };
    for (const auto &[column, key] : columns)
        tlView->setColumnCaption(QString::fromLatin1(column), text(key.first, key.second));
    // Kept out of the table above because the caption also names the base currency, which comes
    // from the profile.
    tlView->setColumnCaption(QStringLiteral("colTotal"),
                             text("fmWaybill", "Summ") + QStringLiteral(", ") + Profile().BaseCurrShortName);
    // In the order of the numbers bandOfColumn() returns: document first, then goods.
    hdrBands->setCaptions({text("fmWMat", "Doc"), text("fmWMat", "Mat")});
    aPrint->setText(text("Common", "Print"));
    aPrintMain->setText(text("fmDiscCards", "DCTurnover"));
    aPrintMain->setToolTip(text("fmDiscCards", "DCTurnover"));
    aPrintDoc->setText(text("fmKAgent", "Doc"));
    aPrintDoc->setToolTip(text("fmWMat", "DocPreview"));
    // Once setid() has built a title with the card in it, setting the captions again must not
    // replace it with the general one.
    setWindowTitle(m_title.isEmpty() ? text("fmDiscCards", "DCTurnover") : m_title);
}

void TfrmDCTurnover::SetOnDate(const QDateTime &date)
{
    TBaseDlg::SetOnDate(date);
    cdsView->setConnection(&Connection());
    // Setting the end date would emit dateChanged and start a query, so m_ready is lowered for the
    // moment. The earlier value is put back instead of a plain true, so a call made before the
    // window is ready does not make it so.
    const bool ready = std::exchange(m_ready, false);
    // An invalid date, or one at or beyond MaxDate(), is no usable end of a range, so today is
    // taken.
    edToDate->setDate(date.isValid() && date < MaxDate() ? date.date() : QDate::currentDate());
    m_ready = ready;
}

void TfrmDCTurnover::setid(int id)
{
    ID = id;
    cdsView->setConnection(&Connection());
    const auto card = OpenProvider(Connection(), QStringLiteral("pDiscCards_GetEx"), {{QStringLiteral("cardid"), id}});
    // With no such card m_title stays empty in a newly made window, and that keeps
    // refreshTurnover() from querying.
    if (card->isEmpty())
        return;
    // Must be filled before the refresh below, which returns early on an empty title. The result
    // reads like "Card 1001 (Holder)".
    m_title = text("fmDiscCards", "DC") + u' ' + card->fieldByName(u"num")->asString() + QStringLiteral(" (")
              + card->fieldByName(u"name")->asString() + u')';
    setWindowTitle(m_title);
    refreshTurnover();
}

QDateTime TfrmDCTurnover::fromBound() const
{
    const QDate from = edFromDate->typedDate();
    // An empty or unreadable start date becomes 1 January 1900, so the query has a lower bound in
    // any case.
    return from.isValid() ? QDateTime(from, QTime(0, 0)) : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

QDateTime TfrmDCTurnover::toBound() const
{
    const QDate to = edToDate->typedDate();
    // The end of the day is used so that documents made during the last day are included; without
    // a date the range stays open up to MaxDate().
    return to.isValid() ? DayEnd(to) : MaxDate();
}

void TfrmDCTurnover::refreshTurnover()
{
    if (ID == 0 || m_title.isEmpty())
        return;
    DSRefresh(cdsView.get(), QStringLiteral("posid"), 0, true, true);
}

void TfrmDCTurnover::cdsViewBeforeOpen()
{
    TParams &params = cdsView->params();
    // The parameters are rebuilt on every opening, so the query uses the card and dates of that
    // moment and none are left over from the previous one.
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("cardid")).setValue(ID);
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(fromBound());
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(toBound());
}

void TfrmDCTurnover::cdsViewAfterOpen()
{
    // Rows are linked by posid and pid, the parent's posid. Binding comes first, as the tree
    // column is looked up and the nodes are expanded on the bound tree.
    tlView->setDataSet(cdsView.get(), QStringLiteral("posid"), QStringLiteral("pid"));
    tlView->setKeyFieldName(QStringLiteral("posid"));
    // The branches are drawn in the number column, since the first column is just wide enough for
    // its icon.
    tlView->setTreePosition(tlView->sectionOf(QStringLiteral("colNum")));
    tlView->expandAll();
    CalcSummary();
}

void TfrmDCTurnover::CalcSummary()
{
    QList<CardTurnoverRow> rows;
    if (cdsView->isActive()) {
        // Column indexes are looked up once, then the values are read by row number, which leaves
        // the current record and so the selection in the tree alone.
        const int posid = cdsView->fieldByName(u"posid")->index();
        const int pid = cdsView->fieldByName(u"pid")->index();
        const int wtype = cdsView->fieldByName(u"wtype")->index();
        const int total = cdsView->fieldByName(u"total")->index();
        for (int row = 0; row < cdsView->recordCount(); ++row) {
            const QVariant parent = cdsView->valueAt(row, pid);
            rows.append({cdsView->valueAt(row, posid).toInt(),
                         parent.isNull() ? std::nullopt : std::optional<int>(parent.toInt()),
                         cdsView->valueAt(row, wtype).toInt(), cdsView->valueAt(row, total).toDouble()});
        }
    }
    // With the data set closed the list is empty, so the footer is still written, from a summary
    // of no rows.
    m_summary = SummariseCardTurnover(rows);
    txtPosCount->setText(QString::number(m_summary.purchases) + u' ');
    txtTotal->setText(formatNumber(m_summary.total, CurrentDisplayFormats().PriceFormat) + u' '
                      + Profile().BaseCurrShortName);
    // A total of exactly 0 is still maroon; red is for totals below zero.
    txtTotal->setStyleSheet(m_summary.total >= 0 ? QStringLiteral("color: maroon") : QStringLiteral("color: red"));
}

// A text that is no date keeps the rows shown.
void TfrmDCTurnover::dateEntered(OptionalDateEdit *edit)
{
    // Nothing to take over here: clearing the edit is handled by its emptied signal.
    if (edit->text().trimmed().isEmpty())
        return;
    if (!edit->typedDate().isValid()) {
        // Writes the last accepted date back over the unreadable text.
        edit->setDate(edit->date());
        return;
    }
    // When commitText() reports that it took a new date, the reload is left to dateChanged, which
    // avoids a second query. Enter on an unchanged date gets past this and reloads the rows,
    // provided some were loaded before.
    if (edit->commitText() || !cdsView->isActive())
        return;
    refreshTurnover();
}

void TfrmDCTurnover::aPrintMainExecute()
{
    const QDate from = edFromDate->typedDate();
    // A missing start date is printed as 0 and not as the 1900 used for the query. The end goes
    // through toBound(), so the print covers the same last day as the rows on the screen.
    PrintDocument(DocumentPrintRequest{.repKind = CardTurnoverKind,
                                       .id = ID,
                                       .p1 = from.isValid() ? PrintedMoment(QDateTime(from, QTime(0, 0))) : 0,
                                       .p2 = PrintedMoment(toBound())});
}

void TfrmDCTurnover::aPrintDocExecute()
{
    if (!cdsView->isActive() || cdsView->isEmpty())
        return;
    // The tree's current index is translated into a row of the data set, because the position in
    // the tree differs from it; a negative result means that no row is selected.
    const int row = DataSetRowOf(tlView->currentIndex());
    if (row < 0)
        return;
    const int wtype = cdsView->valueAt(row, cdsView->fieldByName(u"wtype")->index()).toInt();
    const int wbillid = cdsView->valueAt(row, cdsView->fieldByName(u"wbillid")->index()).toInt();
    // The kind of the row picks the form, and wbillid names the document to print.
    if (wtype == DCTurnoverSaleKind)
        PrintDocument(OutgoingWaybillForm, wbillid);
    else if (wtype == ReturnInKind)
        PrintDocument(ReturnInForm, wbillid);
}

void TfrmDCTurnover::done(int modalResult)
{
    // A dialog passes through done() whether it is accepted or cancelled, so the start date and
    // the column layout are kept either way. The end date is not stored, as SetOnDate() sets it
    // anew at each opening.
    const QDate from = edFromDate->date();
    WriteToRegDate(SettingsRoot + QStringLiteral("TfrmDCTurnover"), FromDateValue,
                   from.isValid() ? QDateTime(from, QTime(0, 0)) : QDateTime(), RegRoot::HKCU);
    tlView->saveLayout();
    TBaseDlg::done(modalResult);
}

void ShowCardTurnover(TdnSocketConnection &connection, const QDateTime &onDate, int cardId, QWidget *parent)
{
    try {
        TfrmDCTurnover turnover(parent);
        // The order matters: SetOnDate() and setid() both pass the connection to the data set, and
        // setid() runs the first query, for which the end date must already be set.
        turnover.setConnection(&connection);
        turnover.SetParentName(QStringLiteral("fmDiscCards"));
        turnover.SetOnDate(onDate);
        turnover.setid(cardId);
        RunModal(turnover);
    } catch (const std::exception &e) {
        // By now the window has been destroyed by the unwinding, so the message stands alone and
        // the caller carries on as after a normal close.
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}
