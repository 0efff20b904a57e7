/*
 * Loads the stock movements of one goods item into cdsView, shows them in a flat grid and adds
 * them up in a footer. refreshList drives each reload: it sends the filter values, rereads the
 * rows, then has CalcSummary classify each row as incoming, outgoing or not counted and leave the
 * totals in m_summary. showSummary turns those totals into label texts, and reportValue hands the
 * same texts to the printed list. Moving between rows updates the partner shown in the footer, and
 * the row actions print the current document or jump to it after closing the dialog.
 */
#include "catalog/history/MatMove.h"

#include "catalog/history/HistoryView.h"
#include "common/LangText.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DeferredCall.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientShell.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/FormTools.h"
#include "platform/data/TField.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// btnLocate is built from *aLocate, so aLocate has to stay declared before it in the class:
// members are initialised in declaration order, whatever the order written here.
TfrmMatMove::TfrmMatMove(QWidget *parent)
    : HistoryDialog(QStringLiteral("frmMatMove"), "MatMoveEx", 8, parent),
      grdMain(named(new TdnDBGrid(panMain), "grdMain")),
      aLocate(NewFormAction(this, QStringLiteral("aLocate"), QString(), JumpGlyph())),
      btnLocate(NewActionToolButton(panToolBar, QStringLiteral("btnLocate"), *aLocate))
{
    cdsView->setProviderName(QStringLiteral("pWMat_GetMoveEx"));
    // These three fields are not sent by the provider; calcFields fills them for each row. They
    // have to be declared before the grid binds columns to them by name.
    cdsView->addCalculatedField(QStringLiteral("DOCTYPENAME"), TFieldType::String, 64);
    cdsView->addCalculatedField(QStringLiteral("NPRICE"), TFieldType::Float);
    cdsView->addCalculatedField(QStringLiteral("NCURRENCY"), TFieldType::String, 10);
    cdsView->onCalcFields = [this](TDataSet &row) { calcFields(row); };
    // A change of kind redraws the footer from the totals already held in m_summary. CalcSummary
    // calls showSummary again once new rows are in.
    connect(cbDocType, &QComboBox::currentIndexChanged, this, &TfrmMatMove::showSummary);

    // The order matters: SetCaptions writes to the columns, actions and footer labels made by the
    // three build methods, and loadLayout needs the columns in place before it can apply a stored
    // layout to them.
    buildGrid();
    buildActions();
    layOut({grdMain}, *buildFooter());
    resize(900, 560);
    SetCaptions();
    grdMain->loadLayout();
    updateActions();
}

TfrmMatMove::~TfrmMatMove() = default;

// Binds the grid to cdsView and defines its columns. Hidden columns still have names and fields,
// so the column options can refer to them, and colWHouse is the one that is stretched to fit.
void TfrmMatMove::buildGrid()
{
    setUpList(*grdMain, *cdsView);
    grdMain->setDataSet(cdsView.get());
    grdMain->setKeyFieldName(QStringLiteral("POSID"));
    // REMAIN is the stock after each movement, so the column reads as a running figure only while
    // the rows keep the order they were loaded in.
    grdMain->setAllowSorting(false);
    const auto amount = [](const QVariant &value, int) { return ShownAmount(value); };
    // Both price columns go through priceText, so a price hidden in the document's currency is
    // hidden in the base currency too.
    const auto price = [this](const QVariant &value, int row) { return priceText(value, row); };
    grdMain->setColumns({
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("POSID"), .visible = false},
        {.name = QStringLiteral("colDocType"), .fieldName = QStringLiteral("WTYPE"), .caption = QStringLiteral(" "),
         .width = 28,
         .icon = [](const QVariant &value) { return docKindIcon(value.toInt()); }},
        {.name = QStringLiteral("colType"), .fieldName = QStringLiteral("DOCTYPENAME"), .width = 130,
         .textColor = KindNameColor},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("NUM"), .width = 70},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ONDATE"), .width = 90,
         .getText = [](const QVariant &value, int) { return ShownDate(value); }},
        {.name = QStringLiteral("colKAgent"), .fieldName = QStringLiteral("KAGENTNAME"), .width = 150},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("AMOUNT"), .width = 80, .getText = amount},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("PRICE"), .width = 90, .getText = price},
        {.name = QStringLiteral("colCurrency"), .fieldName = QStringLiteral("SHORTNAME"), .width = 64},
        {.name = QStringLiteral("colRate"), .fieldName = QStringLiteral("ONVALUE"), .visible = false},
        {.name = QStringLiteral("colNPrice"), .fieldName = QStringLiteral("NPRICE"), .visible = false, .width = 90,
         .getText = price},
        {.name = QStringLiteral("colNCurrency"), .fieldName = QStringLiteral("NCURRENCY"), .visible = false,
         .width = 50},
        {.name = QStringLiteral("colWHouse"), .fieldName = QStringLiteral("FROMWH"), .width = 160,
         .getText = [this](const QVariant &, int row) { return warehouseText(row); }},
        {.name = QStringLiteral("colToWH"), .fieldName = QStringLiteral("TOWH"), .visible = false},
        {.name = QStringLiteral("colFromWID"), .fieldName = QStringLiteral("FROMWID"), .visible = false},
        {.name = QStringLiteral("colToWID"), .fieldName = QStringLiteral("TOWID"), .visible = false},
        {.name = QStringLiteral("colRemain"), .fieldName = QStringLiteral("REMAIN"), .width = 80, .getText = amount,
         .background = RemainColor},
    });
    grdMain->OnGetOptionsTitle = [this](GridView &, QString &title, QPixmap &) { title = text("MatMoveEx"); };
    // The connections use the grid and the data set as senders and this dialog as receiver, so Qt
    // drops them when either side is destroyed.
    connect(grdMain, &GridView::needAdjust, this, [this] { grdMain->FitColumn(QStringLiteral("colWHouse")); });
    connect(cdsView.get(), &TDataSet::afterScroll, this, &TfrmMatMove::showFocusedPartner);
}

// Creates the footer labels and returns the frame for layOut to place. Until it has run the label
// pointers are unset, so SetCaptions, showSummary and showFocusedPartner must not be called
// earlier.
QWidget *TfrmMatMove::buildFooter()
{
    auto *footer = named(new QFrame(panMain), "panFooter");
    auto *grid = new QGridLayout(footer);
    grid->setContentsMargins(2, 4, 2, 2);
    grid->setHorizontalSpacing(8);
    const auto label = [footer](const char *name) { return named(new QLabel(footer), name); };
    lAmountIn = label("lAmountIn");
    stAmountIn = label("stAmountIn");
    lSumIn = label("lSumIn");
    stSumIn = label("stSumIn");
    lAmountOut = label("lAmountOut");
    stAmountOut = label("stAmountOut");
    lSumOut = label("lSumOut");
    stSumOut = label("stSumOut");
    lRemain = label("lRemain");
    stRemain = label("stRemain");
    lKAgentRow = label("lKAgentRow");
    stKAgentRow = label("stKAgentRow");
    for (QLabel *value : {stAmountIn, stSumIn, stAmountOut, stSumOut, stRemain})
        value->setMinimumWidth(110);
    grid->addWidget(lAmountIn, 0, 0);
    grid->addWidget(stAmountIn, 0, 1);
    grid->addWidget(lSumIn, 0, 2);
    grid->addWidget(stSumIn, 0, 3);
    grid->addWidget(lAmountOut, 1, 0);
    grid->addWidget(stAmountOut, 1, 1);
    grid->addWidget(lSumOut, 1, 2);
    grid->addWidget(stSumOut, 1, 3);
    grid->addWidget(lRemain, 2, 0);
    grid->addWidget(stRemain, 2, 1);
    grid->addWidget(lKAgentRow, 0, 5);
    grid->addWidget(stKAgentRow, 0, 6);
    // Column 4 holds no widget; its stretch pushes the partner pair to the right. Column 6 takes
    // twice that share because partner names can be long.
    grid->setColumnStretch(4, 1);
    grid->setColumnStretch(6, 2);
    return footer;
}

void TfrmMatMove::buildActions()
{
    // Puts the jump button third in the tool bar, as positions count from 0. The cast is unchecked
    // and relies on panToolBar having a QHBoxLayout.
    static_cast<QHBoxLayout *>(panToolBar->layout())->insertWidget(2, btnLocate);
    connect(aPrintMain, &QAction::triggered, this, &TfrmMatMove::aPrintMainExecute);
    connect(aPrintDoc, &QAction::triggered, this, &TfrmMatMove::aPrintDocExecute);
    connect(aLocate, &QAction::triggered, this, &TfrmMatMove::aLocateExecute);
    auto *menu = new QMenu(grdMain);
    menu->addAction(aLocate);
    menu->addSeparator();
    menu->addAction(aPrintMain);
    menu->addAction(aPrintDoc);
    menu->addSeparator();
    menu->addAction(aColOptions);
    grdMain->setPopupMenu(menu);
}

// Can run again after a language change, so it sets texts on existing objects and creates none.
void TfrmMatMove::SetCaptions()
{
    HistoryDialog::SetCaptions();
    const auto options = [](const char *key) {
        return GetLangText(QStringLiteral("frmOptions"), QString::fromLatin1(key));
    };
    aPrintMain->setText(text("PrintMain"));
    aLocate->setText(commonText("Jump"));
    aLocate->setToolTip(commonText("Jump"));
    // NameKinds fills items that already exist, in this order, so the list must be as long as the
    // box: eight entries, the same number the constructor passes to HistoryDialog. The empty
    // QVariant under "All" is what makes chosenKind return nothing.
    const QList<std::pair<QString, QVariant>> kinds{
        {commonText("All"), QVariant()},    {options("WBIn"), dkWaybillIn},        {options("WBOut"), dkWaybillOut},
        {options("WBMove"), dkMovement},    {options("WBRest"), dkOpeningBalance}, {options("WriteOff"), dkWriteOff},
        {options("WBRetOut"), dkReturnOut}, {options("WBRetIn"), dkReturnIn}};
    NameKinds(*cbDocType, kinds);
    lAmountIn->setText(text("AmountIn") + u':');
    lSumIn->setText(text("OnSum") + u':');
    lAmountOut->setText(text("AmountOut") + u':');
    lSumOut->setText(text("OnSum") + u':');
    lRemain->setText(text("RemainEx") + u':');
    grdMain->setColumnCaption(QStringLiteral("colKAgent"), GetLangText(QStringLiteral("fmWMat"), QStringLiteral("KAgent")));
    grdMain->setColumnCaption(QStringLiteral("colRemain"),
                              GetLangText(QStringLiteral("fmWMat"), QStringLiteral("CurrentRemain")));
    // The footer values contain translated words too, such as the text for a hidden price and the
    // Supplier or Client label, so they are written again here.
    showSummary();
    showFocusedPartner();
}

void TfrmMatMove::SetOnDate(const QDateTime &date)
{
    HistoryDialog::SetOnDate(date);
    // Turned on after the base call, so that filter changes made while the date is being set
    // happen with the flag still off.
    reloadsOnFilterChange = true;
}

void TfrmMatMove::refreshList()
{
    // The provider gets 0 when no kind is chosen, not a null value as in the reservations dialog.
    setViewParams(chosenKind().value_or(0));
    DSRefresh(cdsView.get(), QStringLiteral("POSID"));
    grdMain->FitColumn(QStringLiteral("colWHouse"));
    // Has to follow the reload, since the totals are taken from the rows now in cdsView.
    CalcSummary();
    updateActions();
}

// Runs for each row and writes the fields the provider does not send. It reads WTYPE, PRICE and
// ONVALUE of the row passed in, not of the current row of the grid.
void TfrmMatMove::calcFields(TDataSet &row)
{
    row.fieldByName(u"DOCTYPENAME")
        ->setValue(DocKindName(row.fieldByName(u"WTYPE")->asInteger()));
    const TField *price = row.fieldByName(u"PRICE");
    // The price in base currency is price times rate, so a PRICE of 10 with an ONVALUE of 2.5
    // gives 25. A missing price stays null, which priceText shows as blank and not as zero.
    row.fieldByName(u"NPRICE")->setValue(
        price->isNull() ? QVariant()
                        : QVariant(RoundToDigits(PriceDecimals, row.fieldByName(u"ONVALUE")->asFloat() * price->asFloat())));
    row.fieldByName(u"NCURRENCY")->setValue(Profile().BaseCurrShortName);
}

// From the rows' values, never from their texts: a purchase whose price the
// user may not see still counts its amount.
void TfrmMatMove::CalcSummary()
{
    // Cleared first, so an inactive data set gives zero totals instead of those of the previous
    // list.
    m_summary = {};
    if (cdsView->isActive()) {
        const int digits = Profile().MatPrecision;
        // The loop moves the current row of the very data set the grid shows. The bookmark brings
        // the user back to the same row, and disabled controls keep the grid from following each
        // step.
        const TBookmark place = cdsView->bookmark();
        cdsView->disableControls();
        for (cdsView->first(); !cdsView->eof(); cdsView->next()) {
            // The direction depends on the warehouse filter as well as on the kind, because both
            // warehouses of the row and FilterWID go into the decision. Rows that are not counted
            // stay in the list but add to no total.
            const MoveDirection direction = classifyMovement(
                cdsView->fieldByName(u"WTYPE")->asInteger(), FilterWID, cdsView->fieldByName(u"FROMWID")->asInteger(),
                cdsView->fieldByName(u"TOWID")->asInteger());
            if (direction == MoveDirection::NotCounted)
                continue;
            // The amount is rounded before it is multiplied, and each row's sum is rounded before
            // it is added. The footer therefore equals the sum of the rounded rows: 3 units at
            // 10.5 add 3 to the amount and 31.5 to the sum.
            const double amount = RoundToDigits(digits, cdsView->fieldByName(u"AMOUNT")->asFloat());
            const double sum = RoundToDigits(-2, cdsView->fieldByName(u"NPRICE")->asFloat() * amount);
            if (direction == MoveDirection::Incoming) {
                m_summary.amountIn += amount;
                m_summary.sumIn += sum;
            } else {
                m_summary.amountOut += amount;
                m_summary.sumOut += sum;
            }
        }
        if (cdsView->bookmarkValid(place))
            cdsView->gotoBookmark(place);
        cdsView->enableControls();
    }
    showSummary();
}

// Writes the footer from m_summary and the chosen kind without reading any rows, so it is cheap to
// call on each change of kind or language.
void TfrmMatMove::showSummary()
{
    const MoveFooterPairs pairs = enabledFooterPairs(chosenKind().value_or(0));
    const QString currency = QStringLiteral(" ") + Profile().BaseCurrShortName;
    const auto money = [&currency](double sum) { return formatNumber(sum, QStringLiteral(",0.00")) + currency; };
    for (QLabel *label : {lAmountIn, lSumIn})
        label->setEnabled(pairs.incoming);
    for (QLabel *label : {lAmountOut, lSumOut})
        label->setEnabled(pairs.outgoing);
    const QString naText = commonText("NA");
    stAmountIn->setText(pairs.incoming ? amountText(m_summary.amountIn) : QString());
    // The incoming sum would reveal purchase prices, so it gives way to the NA text when prices
    // are hidden. The incoming amount beside it stays visible.
    stSumIn->setText(pairs.incoming ? (Profile().ShowPrices ? money(m_summary.sumIn) : naText) : QString());
    stAmountOut->setText(pairs.outgoing ? amountText(m_summary.amountOut) : QString());
    stSumOut->setText(pairs.outgoing ? money(m_summary.sumOut) : QString());
    // The balance of the listed rows alone: 10 in and 4 out show 6. It is shown even when a pair
    // above is blank.
    stRemain->setText(amountText(m_summary.amountIn - m_summary.amountOut));
    for (QLabel *value : {stAmountIn, stSumIn, stAmountOut, stSumOut, stRemain})
        value->setStyleSheet(QStringLiteral("color: maroon"));
}

// Without a current row the type falls back to 0, which gives the Client label and an empty name.
void TfrmMatMove::showFocusedPartner()
{
    const bool hasRow = cdsView->isActive() && !cdsView->isEmpty();
    const int wtype = hasRow ? cdsView->fieldByName(u"WTYPE")->asInteger() : 0;
    lKAgentRow->setText(text(wtype == dkWaybillIn ? "Supplier" : "Client") + u':');
    stKAgentRow->setText(hasRow ? cdsView->fieldByName(u"KAGENTNAME")->asString() : QString());
}

void TfrmMatMove::updateActions()
{
    // isActive is tested first because the dialog calls this at the end of construction, before a
    // list has been loaded.
    const bool hasRows = cdsView->isActive() && !cdsView->isEmpty();
    aPrintMain->setEnabled(Profile().ShowPrices);
    aPrintDoc->setEnabled(hasRows && HasDocumentPrinter());
    aLocate->setEnabled(hasRows);
}

// Called while cells are drawn, so the kind is read from the row being drawn and not from the data
// set's current row. The NA text replaces the price of incoming waybills only.
QString TfrmMatMove::priceText(const QVariant &price, int row) const
{
    if (rowValue(row, u"WTYPE").toInt() == dkWaybillIn && !Profile().ShowPrices)
        return commonText("NA");
    return price.isNull() ? QString() : formatNumber(price.toDouble(), CurrentDisplayFormats().PriceFormat);
}

// A movement between warehouses shows both ends, as in "Main -> Shop"; a row without a destination
// shows "Main".
QString TfrmMatMove::warehouseText(int row) const
{
    const QString to = rowValue(row, u"TOWH").toString();
    const QString from = rowValue(row, u"FROMWH").toString();
    return to.isEmpty() ? from : from + QStringLiteral(" -> ") + to;
}

void TfrmMatMove::aPrintMainExecute()
{
    // Repeats the condition of updateActions, so the list cannot be printed through a trigger that
    // comes before the action's state is updated.
    if (!Profile().ShowPrices)
        return;
    // Keeps the user from changing filters or rows while the report reads them.
    panMain->setEnabled(false);
    printList(QStringLiteral("MatMove.frf"));
    panMain->setEnabled(true);
}

// Answers the report's named values from the footer labels, so the paper shows what the screen
// shows, including the NA text and the blanks of a disabled pair. Names must match exactly in
// lower case; others go to the base class.
QVariant TfrmMatMove::reportValue(const QString &name) const
{
    if (name == u"amountin")
        return stAmountIn->text().trimmed();
    if (name == u"amountout")
        return stAmountOut->text().trimmed();
    if (name == u"totalin")
        return stSumIn->text().trimmed();
    if (name == u"totalout")
        return stSumOut->text().trimmed();
    return HistoryDialog::reportValue(name);
}

void TfrmMatMove::aPrintDocExecute()
{
    if (!cdsView->isActive() || cdsView->isEmpty())
        return;
    // Not each kind has a report, and the answer also depends on the right to see prices; with no
    // value the command does nothing.
    const std::optional<int> kind = movementReportKind(cdsView->fieldByName(u"WTYPE")->asInteger(), Profile().ShowPrices);
    if (kind)
        PrintDocument(*kind, cdsView->fieldByName(u"WBILLID")->asInteger());
}

// The main window jumps after the dialog is gone.
void TfrmMatMove::aLocateExecute()
{
    if (!cdsView->isActive() || cdsView->isEmpty())
        return;
    // Target and id are read into locals before closing, and the lambda copies them, so the later
    // call needs neither the dialog nor its data set.
    const JournalTarget target = journalOf(cdsView->fieldByName(u"WTYPE")->asInteger());
    const int docid = cdsView->fieldByName(u"DOCID")->asInteger();
    emit LocateRequest(target.viewType, target.className, docid, 0);
    // The context is qApp and not this dialog, so the call still takes place if the dialog has
    // been destroyed by then.
    callLater(qApp, [target, docid] { clientShell().ExecLocate(target.viewType, target.className, docid, 0); });
    reject();
}

// After the layout has given the grid its new width.
void TfrmMatMove::resizeEvent(QResizeEvent *event)
{
    TBaseDlg::resizeEvent(event);
    // The queued call runs when control returns to the event loop. With the grid as context
    // object, Qt discards it if the grid is destroyed first.
    QMetaObject::invokeMethod(
        grdMain, [grid = grdMain] { grid->FitColumn(QStringLiteral("colWHouse")); }, Qt::QueuedConnection);
}
