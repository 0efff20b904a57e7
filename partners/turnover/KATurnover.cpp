/*
 * Shows the turnover of one partner: the provider's rows arrive in cdsView, are copied to mdView
 * in memory, get their balance rows and running balance there, and are shown by the grid from
 * mdView. setid, a change of the period and a change of the document type all lead to
 * refreshTurnover, which reopens cdsView; its beforeOpen hook writes the parameters and its
 * afterOpen handler rebuilds mdView and the total. SetOnDate must come before setid, because it
 * hands cdsView the connection. The arithmetic and the choice of balance rows are left to the
 * functions of TurnoverRules.
 */
#include "partners/turnover/KATurnover.h"

#include "common/LangText.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/PrintCommand.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "partners/turnover/TurnoverRules.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

const QColor OpeningBalanceColor(Qt::blue);
const QColor TypeColor(128, 0, 0);
const QColor BalanceBackground(0xE2, 0xF8, 0xFC);

// Draws the opening-balance row in blue.
class TurnoverDelegate : public GridItemDelegate
{
public:
    TurnoverDelegate(std::function<bool(int row)> isOpeningBalance, QObject *parent)
        : GridItemDelegate(parent), m_isOpeningBalance(std::move(isOpeningBalance))
    {
    }

protected:
    // The base class fills the option first, so that blue replaces the text colour it chose. For
    // an opening-balance row this also covers the type column, which otherwise has a text colour
    // of its own.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridItemDelegate::initStyleOption(option, index);
        if (m_isOpeningBalance(DataSetRowOf(index)))
            option->palette.setColor(QPalette::Text, OpeningBalanceColor);
    }

private:
    std::function<bool(int row)> m_isOpeningBalance;
};

// The band of a column: 0 the document, 1 its amounts and the balance.
int bandOfColumn(const QString &column)
{
    // Compared by column name, so a renamed or new amount column must be entered here too, or it
    // falls into band 0. The numbers follow the order of the captions given to hdrBands in
    // SetCaptions.
    static const QStringList amounts{QStringLiteral("colPrice"),  QStringLiteral("colCurrency"),
                                     QStringLiteral("colRate"),   QStringLiteral("colNPrice"),
                                     QStringLiteral("colNCurrency"), QStringLiteral("colSaldo")};
    return amounts.contains(column) ? 1 : 0;
}

// A rate as a plain number, without the zeros its stored scale adds.
QString rateText(const QVariant &value, int)
{
    // The shortest form that still gives the same double back: a rate stored as 1.5000 is shown as
    // 1.5, with the decimal sign of the locale. A null rate stays blank instead of becoming 0.
    return value.isNull() ? QString() : QLocale().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString commonText(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}

QString moneyText(double amount)
{
    // Rounded to cents before formatting, so the text starts from the same rounding as
    // nationalAmount and CalcSummary, whatever PriceFormat is.
    return formatNumber(RoundToDigits(-2, amount), CurrentDisplayFormats().PriceFormat);
}

// A bound of the period as the printed forms take it: the earliest date is none.
double printedMoment(const QDateTime &moment)
{
    // An invalid moment gives 0 as well. fromBound returns the smallest date when the period has
    // no beginning, so an open period is printed with 0 as its first bound.
    return moment.isValid() && moment > TdnPeriod::smallestDate() ? PrintedMoment(moment) : 0;
}

} // namespace

// The order of the steps matters: the object name is set before buildFilters and buildGrid use it
// for their storage keys, and buildGrid creates hdrBands before layOut places it. m_created stays
// false until the end, so that no filter signal can start a refresh on a half-built form.
TfrmKATurnover::TfrmKATurnover(QWidget *parent)
    : TBaseDlg(parent), prdMain(named(new TvtPeriod(panMain), "prdMain")),
      lDocType(named(new QLabel(panMain), "lDocType")), cbDocType(named(new QComboBox(panMain), "cbDocType")),
      grdMain(named(new TdnDBGrid(panMain), "grdMain")), lBallance(named(new QLabel(panMain), "lBallance")),
      txtBallance(named(new QLabel(panMain), "txtBallance")),
      aPrint(NewFormAction(this, QStringLiteral("aPrint"), QString())),
      aPrintMain(NewFormAction(this, QStringLiteral("aPrintMain"), QString())),
      aPrintDoc(NewFormAction(this, QStringLiteral("aPrintDoc"), QString())),
      btnPrint(NewActionToolButton(panToolBar, QStringLiteral("btnPrint"), *aPrintMain)),
      btnPrintDoc(NewActionToolButton(panToolBar, QStringLiteral("btnPrintDoc"), *aPrintDoc)),
      cdsView(std::make_unique<TdnClientDataSet>()), mdView(std::make_unique<TMemoryDataSet>())
{
    setObjectName(QStringLiteral("frmKATurnover"));
    FormStorage.Active = true;
    cdsView->setObjectName(QStringLiteral("cdsView"));
    cdsView->setProviderName(QStringLiteral("pKAgent_Turnover"));
    // The hook runs at each opening, so a refresh takes the period and document type as they stand
    // at that moment, and callers need not prepare parameters.
    cdsView->beforeOpen = [this](TDataSet &) { cdsViewBeforeOpen(); };
    connect(cdsView.get(), &TDataSet::afterOpen, this, &TfrmKATurnover::cdsViewAfterOpen);
    mdView->setObjectName(QStringLiteral("mdView"));
    // The balance rows have no document fields the query always fills.
    mdView->setRequiredFieldsChecked(false);
    // The calculated fields exist only in mdView and are filled by calcFields. Their names must
    // match the ones used there and in the columns of buildGrid.
    mdView->addCalculatedField(QStringLiteral("TYPENAME"), TFieldType::String, 64);
    mdView->addCalculatedField(QStringLiteral("KANAME"), TFieldType::String, 200);
    mdView->addCalculatedField(QStringLiteral("NSUMM"), TFieldType::Float);
    mdView->addCalculatedField(QStringLiteral("NCURRENCY"), TFieldType::String, 10);
    mdView->onCalcFields = [this](TDataSet &row) { calcFields(row); };
    buildFilters();
    buildGrid();
    buildActions();
    layOut();
    btnApply->hide();
    resize(860, 520);
    // The captions come with SetParentName, which names their text section.
    m_created = true;
}

TfrmKATurnover::~TfrmKATurnover() = default;

void TfrmKATurnover::buildFilters()
{
    prdMain->setViewType(vtShort);
    // The path ends in the object name, so renaming the form loses the period saved by done.
    prdMain->setRegistryPath(QStringLiteral("Software\\Fenwald\\Dorna\\") + objectName());
    connect(prdMain, &TdnPeriod::OnChange, this, [this] {
        if (m_created)
            refreshTurnover();
    });
    // The items are added without text, which SetCaptions fills in. Their positions are the
    // TurnoverFilterItem values that cdsViewBeforeOpen passes to turnoverMacros, so a new filter
    // needs its enum value, this loop's bound and the text array in SetCaptions changed together.
    for (int item = tfAll; item <= tfReturnsIn; ++item)
        cbDocType->addItem(QString());
    connect(cbDocType, &QComboBox::currentIndexChanged, this, [this] {
        if (m_created)
            refreshTurnover();
    });
}

void TfrmKATurnover::buildGrid()
{
    // The grid reads the memory copy and not cdsView, since the balance rows, the running balance
    // and the calculated fields are found only there.
    grdMain->setDataSet(mdView.get());
    grdMain->setKeyFieldName(QStringLiteral("id"));
    grdMain->setLayoutOwner(objectName());
    // The delegate asks by row number. A negative row names no record, so it is refused before
    // rowType reads mdView.
    grdMain->setItemDelegate(new TurnoverDelegate(
        [this](int row) { return row >= 0 && rowType(row) == tdOpeningBalance; }, grdMain));
    // A null amount is left blank, so that it can be told from a real zero.
    const auto money = [](const QVariant &value, int) {
        return value.isNull() ? QString() : moneyText(value.toDouble());
    };
    grdMain->setColumns({
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("id"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colDocType"), .fieldName = QStringLiteral("wtype"), .caption = QStringLiteral("*"),
         .width = 28,
         .icon = [](const QVariant &value) {
             // turnoverImage has no picture for the balance rows, which then get an empty icon.
             const std::optional<int> image = turnoverImage(value.toInt());
             return image ? ProgramIcon(*image) : QIcon();
         }},
        {.name = QStringLiteral("colType"), .fieldName = QStringLiteral("TYPENAME"), .width = 140, .textColor = TypeColor},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 80},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .width = 90,
         .getText = [](const QVariant &value, int) {
             return value.isNull() ? QString() : QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
         }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("KANAME"), .width = 160},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("summall"), .width = 100, .getText = money},
        {.name = QStringLiteral("colCurrency"), .fieldName = QStringLiteral("shortname"), .width = 50,
         .getText = [](const QVariant &value, int) {
             // A row without a currency name is shown in the base currency, so the amount never
             // stands without one as long as the profile has a name for it.
             return value.toString().isEmpty() ? Profile().BaseCurrShortName : value.toString();
         }},
        {.name = QStringLiteral("colRate"), .fieldName = QStringLiteral("onvalue"), .width = 60, .getText = rateText},
        {.name = QStringLiteral("colNPrice"), .fieldName = QStringLiteral("NSUMM"), .width = 100, .getText = money},
        {.name = QStringLiteral("colNCurrency"), .fieldName = QStringLiteral("NCURRENCY"), .width = 50},
        {.name = QStringLiteral("colSaldo"), .fieldName = QStringLiteral("saldo"), .width = 100,
         .getText = [](const QVariant &value, int) {
             // The running balance has a fixed pattern with two decimals, while the amount columns
             // go through moneyText and follow PriceFormat.
             return value.isNull() ? QString() : formatNumber(value.toDouble(), QStringLiteral(",0.00"));
         },
         .background = BalanceBackground},
    });
    // Built after the columns are set, from the grid whose columns it spans.
    hdrBands = new GridBandHeader(*grdMain, bandOfColumn, panMain);
    connect(grdMain, &GridView::needAdjust, this, &TfrmKATurnover::fitNameColumn);
    // A double click on a row without a printed form does nothing, because aPrintDocExecute checks
    // the row's type itself.
    connect(grdMain, &QAbstractItemView::doubleClicked, aPrintDoc, &QAction::trigger);
}

void TfrmKATurnover::buildActions()
{
    SetActionProgramImage(aPrintMain, piPrint);
    SetActionProgramImage(aPrintDoc, piDocuments);
    // The cast relies on the toolbar panel having a horizontal box layout; another layout type
    // there would make it undefined behaviour. Positions 0 and 1 put the print buttons before
    // whatever the base dialog has placed.
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    tools->insertWidget(0, btnPrint);
    tools->insertWidget(1, btnPrintDoc);
    connect(aPrintMain, &QAction::triggered, this, &TfrmKATurnover::aPrintMainExecute);
    connect(aPrintDoc, &QAction::triggered, this, &TfrmKATurnover::aPrintDocExecute);
    auto *printMenu = new QMenu(this);
    printMenu->addAction(aPrintMain);
    printMenu->addAction(aPrintDoc);
    // aPrint only carries the submenu and has no handler. The two actions inside it are the ones
    // behind the toolbar buttons, so their texts and enabled state stay the same in both places.
    aPrint->setMenu(printMenu);
    auto *popup = new QMenu(grdMain);
    popup->addAction(aPrint);
    grdMain->setPopupMenu(popup);
}

void TfrmKATurnover::layOut()
{
    auto *filters = new QHBoxLayout;
    filters->addWidget(prdMain);
    filters->addSpacing(12);
    filters->addWidget(lDocType);
    filters->addWidget(cbDocType);
    filters->addStretch(1);
    lDocType->setBuddy(cbDocType);
    cbDocType->setMinimumWidth(170);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(lBallance);
    footer->addWidget(txtBallance);
    QFont bold = txtBallance->font();
    bold.setBold(true);
    txtBallance->setFont(bold);
    auto *banded = new QVBoxLayout;
    // Without spacing the bands touch the grid's own header and read as its upper line.
    banded->setSpacing(0);
    banded->addWidget(hdrBands);
    banded->addWidget(grdMain, 1);
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(filters);
    layout->addLayout(banded, 1);
    layout->addLayout(footer);
}

QString TfrmKATurnover::text(const char *key) const
{
    return GetLangText(ParentName, QString::fromLatin1(key));
}

// Most texts come from the section ParentName names, so that must be set first. It can run again
// after setid: the window title then keeps the partner's name.
void TfrmKATurnover::SetCaptions()
{
    TBaseDlg::SetCaptions();
    aOK->setText(commonText("OK"));
    aCancel->setText(commonText("Cancel"));
    // One text for each item of cbDocType, in the order of TurnoverFilterItem. The loop below runs
    // to the box's count, so a shorter array would be read past its end.
    const QString items[] = {commonText("All"),      text("WBIn"),      text("WBOut"),
                             text("PayDocIn"),       text("PayDocOut"),
                             GetLangText(QStringLiteral("frmOptions"), QStringLiteral("WBRetIn"))};
    for (int item = 0; item < cbDocType->count(); ++item)
        cbDocType->setItemText(item, items[item]);
    // If another item was chosen, this fires currentIndexChanged, and the turnover is read again
    // without a type filter once a partner is loaded.
    cbDocType->setCurrentIndex(tfAll);
    prdMain->ApplyLang();
    prdMain->setCapFrom(GetLangText(QStringLiteral("fmPayDoc"), QStringLiteral("FromDate")) + u':');
    lDocType->setText(text("DocType") + u':');
    lBallance->setText(text("Ballance") + u':');
    // Pairs of column name and text key. The columns left out are the hidden id and the icon
    // column, which keeps the asterisk from buildGrid.
    const std::pair<const char *, const char *> columns[] = {
        {"colType", "DocType"},
        {"colNum", "DocNum"},   {"colOnDate", "Date"},       {"colName", "KAgent"},
        {"colPrice", "SumInDef"}, {"colCurrency", "Curr"},   {"colRate", "Rate"},
        {"colNPrice", "SumInBase"}, {"colNCurrency", "Curr"}, {"colSaldo", "CurrSaldo"},
    };
    for (const auto &[column, key] : columns)
        grdMain->setColumnCaption(QString::fromLatin1(column), text(key));
    hdrBands->setCaptions({text("Doc"), text("Sum")});
    aPrint->setText(commonText("Print"));
    aPrintMain->setText(text("KATurnover"));
    EnablePrintCommand(*aPrintMain, true, rkPartnerBalances, text("KATurnover"));
    aPrintDoc->setText(text("Doc"));
    aPrintDoc->setToolTip(HasDocumentPrinter() ? GetLangText(QStringLiteral("fmWMat"), QStringLiteral("DocPreview"))
                                               : DocumentPrinterMissingText());
    setWindowTitle(m_name.isEmpty() ? text("KATurnover") : text("KATurnover") + QStringLiteral(":  ") + m_name);
}

// The connection is set here for the later opening in refreshTurnover. The saved period is loaded
// after OnDate is assigned, and only a custom period has its end replaced: by the given date, or
// by today when that date is MaxDate or later. A period signal fired before setid reads nothing,
// as refreshTurnover returns while ID is 0.
void TfrmKATurnover::SetOnDate(const QDateTime &date)
{
    TBaseDlg::SetOnDate(date);
    cdsView->setConnection(&Connection());
    prdMain->OnDate = date;
    prdMain->LoadFromRegistry();
    if (prdMain->PeriodType() == ptCustom)
        prdMain->SetToDate(date >= MaxDate() ? QDateTime(QDate::currentDate(), QTime()) : date);
}

void TfrmKATurnover::setid(int id)
{
    ID = id;
    const std::unique_ptr<TdnClientDataSet> partner =
        OpenProvider(Connection(), QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), id}});
    // An unknown partner ends the call here, before any turnover is read.
    if (partner->isEmpty())
        return;
    // The name and start balance are stored before refreshTurnover, which does nothing without a
    // name and whose balance rows are worked out from the start balance.
    m_name = partner->fieldByName(u"name")->asString();
    m_startSaldo = partner->fieldByName(u"startsaldo")->asFloat();
    m_startSaldoDate = partner->fieldByName(u"startsaldodate")->asDateTime();
    setWindowTitle(text("KATurnover") + QStringLiteral(":  ") + m_name);
    refreshTurnover();
}

QDateTime TfrmKATurnover::fromBound() const
{
    // An open beginning always becomes exactly smallestDate, which addBalanceRows compares with to
    // learn that nothing precedes the period.
    return prdMain->FromDate.isValid() && prdMain->FromDate > TdnPeriod::smallestDate() ? prdMain->FromDate
                                                                                          : TdnPeriod::smallestDate();
}

QDateTime TfrmKATurnover::toBound() const
{
    const QDateTime &to = prdMain->ToDate;
    // The period's last day counts in full: an end of 31 March 00:00 becomes the end of 31 March,
    // so a document of that afternoon is included. An invalid end, or one on or after the day of
    // MaxDate, becomes MaxDate.
    return to.isValid() && to.date() < MaxDate().date() ? DayEnd(to.date()) : MaxDate();
}

void TfrmKATurnover::refreshTurnover()
{
    if (ID == 0 || m_name.isEmpty())
        return;
    // The id is kept because reopening cdsView empties and refills mdView, which loses the cursor.
    // The balance rows have fixed ids, so they can be found again too.
    const QVariant current = mdView->isActive() && !mdView->isEmpty() ? mdView->fieldByName(u"id")->value() : QVariant();
    // The opening runs cdsViewBeforeOpen and cdsViewAfterOpen, so mdView already holds the new
    // rows when the next lines look for the old one.
    DSRefresh(cdsView.get(), QStringLiteral("id"), 0, true, true);
    if (current.isValid() && mdView->isActive())
        mdView->locate(QStringLiteral("id"), {current});
}

void TfrmKATurnover::cdsViewBeforeOpen()
{
    const TurnoverMacros macros = turnoverMacros(cbDocType->currentIndex());
    TParams &params = cdsView->params();
    params.clear();
    // Each value is sent twice, as kaid, fromdate and todate and again as kaid1, fromdate1 and
    // todate1. Both sets must stay equal, or parts of the query would cover different partners or
    // periods.
    for (const char *suffix : {"", "1"}) {
        const QString end = QString::fromLatin1(suffix);
        params.createParam(TFieldType::Integer, QStringLiteral("kaid") + end).setValue(ID);
        params.createParam(TFieldType::DateTime, QStringLiteral("fromdate") + end).setValue(fromBound());
        params.createParam(TFieldType::DateTime, QStringLiteral("todate") + end).setValue(toBound());
    }
    TParams &sent = cdsView->Macros();
    // Cleared like the parameters, so that reopening does not pile up entries or keep the
    // conditions of an earlier filter. Both macros are sent even when they are empty.
    sent.clear();
    sent.createParam(TFieldType::String, QStringLiteral("m")).setValue(macros.m);
    sent.createParam(TFieldType::String, QStringLiteral("p")).setValue(macros.p);
}

// The rows come in the order of the running balance (the provider's, by
// docdate); the balance rows go before them. The grid hears of the new rows
// also when reading the balance rows fails.
void TfrmKATurnover::cdsViewAfterOpen()
{
    {
        // The block ends before fitNameColumn, because that measures the grid's contents and needs
        // the views to know the new rows.
        const ControlsDisabled quiet(*mdView);
        mdView->close();
        mdView->copyFrom(*cdsView);
        // The balance rows go in before the running balance is computed, as it starts from their
        // amounts.
        addBalanceRows();
        fillRunningBalance();
        mdView->first();
    }
    fitNameColumn();
    CalcSummary();
}

void TfrmKATurnover::addBalanceRows()
{
    // Each row is inserted at the front, so the start balance goes in first and the opening
    // balance, added after it, ends up above it. With a period from 1 March and a start balance
    // dated 5 March, the order is opening balance, start balance, documents.
    if (showsStartBalance(m_startSaldo, m_startSaldoDate, fromBound(), toBound()))
        insertBalanceRow(StartBalanceRowID, tdStartBalance, m_startSaldoDate, m_startSaldo);
    // Nothing lies before an open beginning, so there is no opening balance to ask for.
    if (fromBound() == TdnPeriod::smallestDate())
        return;
    const std::unique_ptr<TdnClientDataSet> opening =
        OpenProvider(Connection(), QStringLiteral("pKA_GetSaldo"),
                     {{QStringLiteral("kaid"), ID}, {QStringLiteral("ondate"), openingBalanceMoment(fromBound())}});
    // The balance is taken from the first field by position. An empty answer gives no opening row,
    // and the running balance then starts from the rows that are there.
    if (!opening->isEmpty())
        insertBalanceRow(OpeningBalanceRowID, tdOpeningBalance, fromBound(),
                         openingBalance(opening->field(0)->asFloat(), m_startSaldo, m_startSaldoDate, fromBound()));
}

void TfrmKATurnover::insertBalanceRow(int id, int wtype, const QDateTime &ondate, double amount)
{
    // insert puts the new record before the current one, so the cursor must be on the first row
    // for the balance row to lead.
    mdView->first();
    mdView->insert();
    mdView->fieldByName(u"id")->setValue(id);
    mdView->fieldByName(u"wtype")->setValue(wtype);
    mdView->fieldByName(u"ondate")->setValue(ondate);
    mdView->fieldByName(u"summall")->setValue(amount);
    mdView->fieldByName(u"shortname")->setValue(Profile().BaseCurrShortName);
    // The amount is already in the base currency. A rate of 1 makes calcFields show the same sum,
    // to cents, in the base-currency column.
    mdView->fieldByName(u"onvalue")->setValue(1);
    mdView->post();
}

void TfrmKATurnover::fillRunningBalance()
{
    // Adds up in row order, so the order of mdView decides each row's figure. An opening balance
    // of 350, an incoming waybill of 80 and an outgoing one of 1200, both at rate 1, give 350, 430
    // and -770.
    double balance = 0;
    for (mdView->first(); !mdView->eof(); mdView->next()) {
        balance += balanceShare(mdView->fieldByName(u"wtype")->asInteger(), mdView->fieldByName(u"summall")->asFloat(),
                                mdView->fieldByName(u"onvalue")->asFloat());
        // Each row is posted before moving on. CalcSummary adds the same shares again, so both
        // must go on using balanceShare for the last row to agree with the total.
        mdView->edit();
        mdView->fieldByName(u"saldo")->setValue(balance);
        mdView->post();
    }
}

void TfrmKATurnover::calcFields(TDataSet &row)
{
    const int wtype = row.fieldByName(u"wtype")->asInteger();
    const QString typeKey = turnoverTypeKey(wtype);
    // The balance rows have no type key and get an empty type text; their description goes into
    // KANAME below, in place of the partner's name.
    row.fieldByName(u"TYPENAME")->setValue(typeKey.isEmpty() ? QString() : GetLangText(QStringLiteral("Common"), typeKey));
    const QString kagentSection = QStringLiteral("fmKAgent");
    row.fieldByName(u"KANAME")
        ->setValue(wtype == tdStartBalance     ? GetLangText(kagentSection, QStringLiteral("StartSaldo"))
                   : wtype == tdOpeningBalance ? GetLangText(kagentSection, QStringLiteral("FromDateSaldo"))
                                               : m_name);
    row.fieldByName(u"NSUMM")->setValue(
        nationalAmount(row.fieldByName(u"summall")->asFloat(), row.fieldByName(u"onvalue")->asFloat()));
    row.fieldByName(u"NCURRENCY")->setValue(Profile().BaseCurrShortName);
}

int TfrmKATurnover::rowType(int row) const
{
    // Reads by row number without moving the cursor, which matters because the delegate calls it
    // while the grid paints.
    return mdView->valueAt(row, mdView->fieldByName(u"wtype")->index()).toInt();
}

// Over the rows shown, from their values.
void TfrmKATurnover::CalcSummary()
{
    m_total = 0;
    if (mdView->isActive()) {
        // The field positions are looked up once and the rows read with valueAt, so the user's
        // current row stays where it is.
        const int wtype = mdView->fieldByName(u"wtype")->index();
        const int summall = mdView->fieldByName(u"summall")->index();
        const int onvalue = mdView->fieldByName(u"onvalue")->index();
        for (int row = 0; row < mdView->recordCount(); ++row)
            m_total += balanceShare(mdView->valueAt(row, wtype).toInt(), mdView->valueAt(row, summall).toDouble(),
                                    mdView->valueAt(row, onvalue).toDouble());
    }
    // Rounded before the sign is tested, so a remainder such as -0.004 counts as zero and is not
    // shown in red.
    m_total = RoundToDigits(-2, m_total);
    txtBallance->setText(amountText(m_total));
    txtBallance->setStyleSheet(m_total >= 0 ? QStringLiteral("color: maroon") : QStringLiteral("color: red"));
}

QString TfrmKATurnover::amountText(double amount) const
{
    return moneyText(amount) + u' ' + Profile().BaseCurrShortName;
}

// When the other columns leave it no room, it keeps the width its texts need
// and the grid scrolls.
void TfrmKATurnover::fitNameColumn()
{
    // FitColumn hands the column the remaining width; the rest only widens it. If 40 pixels remain
    // and the header or the cell texts need 120, it becomes 120. A negative section means the grid
    // has no such column to size.
    const QString name = QStringLiteral("colName");
    grdMain->FitColumn(name);
    const int section = grdMain->sectionOf(name);
    if (section < 0)
        return;
    QHeaderView &header = *grdMain->header();
    // Seen as a QAbstractItemView, where sizeHintForColumn is public whatever access a derived
    // view gives it.
    const QAbstractItemView &view = *grdMain;
    const int readable = std::max(header.sectionSizeHint(section), view.sizeHintForColumn(section));
    if (header.sectionSize(section) < readable)
        header.resizeSection(section, readable);
}

void TfrmKATurnover::aPrintMainExecute()
{
    // The report gets the bounds used for the rows, so its end includes the whole last day. The
    // document-type filter is not passed on.
    PrintDocument(DocumentPrintRequest{.repKind = rkPartnerBalances,
                                       .id = ID,
                                       .p1 = printedMoment(fromBound()),
                                       .p2 = printedMoment(toBound())});
}

void TfrmKATurnover::aPrintDocExecute()
{
    if (!mdView->isActive() || mdView->isEmpty())
        return;
    // Decided by the type of the current row. Payments and balance rows have no report kind, so
    // for them the command ends without printing.
    const std::optional<int> kind = turnoverReportKind(mdView->fieldByName(u"wtype")->asInteger());
    if (kind)
        PrintDocument(*kind, mdView->fieldByName(u"id")->asInteger());
}

void TfrmKATurnover::done(int modalResult)
{
    // Saved before the base class closes the dialog and for every result, so Cancel keeps the
    // period and the column layout too. SetOnDate loads this period at the next start.
    prdMain->SaveToRegistry();
    grdMain->saveLayout();
    TBaseDlg::done(modalResult);
}

// After the layout has given the grid its new width.
void TfrmKATurnover::resizeEvent(QResizeEvent *event)
{
    TBaseDlg::resizeEvent(event);
    // Queued on this form, so the call waits for the event loop and is dropped if the form is
    // destroyed first.
    QMetaObject::invokeMethod(this, &TfrmKATurnover::fitNameColumn, Qt::QueuedConnection);
}
