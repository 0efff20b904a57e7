#include "documents/base/BaseWBDocDlg.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/session/ClientData.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPositionSvc.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/DocPosTable.h"
#include "documents/save/DocumentSave.h"
#include "kit/forms/CurrencyRateCard.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnSpeedButton.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("fmWaybill");

QString lang(const QString &key)
{
    return GetLangText(Section, key);
}

// The price columns' format while every decimal is shown.
const QString RealPriceFormat = QStringLiteral(",0.######");

// The columns that RealignGrid never widens.
const QStringList FixedColumns = {QStringLiteral("colPosType"), QStringLiteral("colPosId"),
                                  QStringLiteral("colStatus"), QStringLiteral("colRecNo")};

QString moneyText(const QVariant &value)
{
    return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().PriceFormat);
}

QString percentText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString() + QStringLiteral(" %");
}

// Positions whose values could not be read are left out of the totals: the
// log says which (numbered from 1, as the grid shows them).
void logUnreadable(const QList<int> &rows)
{
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row + 1));
    WriteToLog(QStringLiteral("! positions left out of the document totals: %1").arg(numbers.join(u',')));
}

TdnSpeedButton *newToolButton(QWidget *parent, const char *name, QAction *action)
{
    auto *button = named(new TdnSpeedButton(parent), name);
    button->setImages(ProgramImages());
    button->setViewStyle(dnvsGlyphOnly);
    button->setMinimumSize(24, 24);
    button->setAction(action);
    return button;
}

TdnBevel *newTotal(QWidget *parent, const char *name)
{
    auto *bevel = named(new TdnBevel(parent), name);
    bevel->setShape(bsBox);
    bevel->setAlignments({Qt::AlignRight, vaCenter});
    bevel->setMinimumSize(110, 21);
    return bevel;
}

} // namespace

TfrmBaseWBDocDlg::TfrmBaseWBDocDlg(QWidget *parent)
    : TBaseDlg(parent), gbHeader(named(new TdnGroupBox(panMain), "gbHeader")),
      lOndate(newLabel(gbHeader, "lOndate")), edDate(named(new QDateEdit(QDate::currentDate(), gbHeader), "edDate")),
      edTime(named(new QTimeEdit(QTime::currentTime(), gbHeader), "edTime")), lCurr(newLabel(gbHeader, "lCurr")),
      cbCurr(named(new TdnDBLookupCombo(gbHeader), "cbCurr")), lRate(newLabel(gbHeader, "lRate")),
      edRate(named(new TdnCalcEdit(gbHeader), "edRate")), gbPos(named(new TdnGroupBox(panMain), "gbPos")),
      dbgWaybillDet(named(new TdnDBGrid(gbPos), "dbgWaybillDet")), lTotalCurr(newLabel(panMain, "lTotalCurr")),
      lTotal(newLabel(panMain, "lTotal")), lTotNDSOut(newLabel(panMain, "lTotNDSOut")),
      lTotNDS(newLabel(panMain, "lTotNDS")), lTot(newLabel(panMain, "lTot")),
      lSummCurr(newTotal(panMain, "lSummCurr")), lSummDefNoNDS(newTotal(panMain, "lSummDefNoNDS")),
      lSummDefNDS(newTotal(panMain, "lSummDefNDS")), lSummDef(newTotal(panMain, "lSummDef")),
      cdsCurr(named(new TdnClientDataSet(this), "cdsCurr")),
      aSetCurrentDateTime(NewFormAction(this, QStringLiteral("aSetCurrentDateTime"), QString())),
      aSetRate(NewFormAction(this, QStringLiteral("aSetRate"), QString())),
      aShowGridOptions(NewFormAction(this, QStringLiteral("aShowGridOptions"), QString())),
      aShowRealPrice(NewFormAction(this, QStringLiteral("aShowRealPrice"), QString())),
      aFinance(NewFormAction(this, QStringLiteral("aFinance"), QString())),
      aPrint(NewFormAction(this, QStringLiteral("aPrint"), QString())),
      aBallance(NewFormAction(this, QStringLiteral("aBallance"), QString())),
      aMatInfo(NewFormAction(this, QStringLiteral("aMatInfo"), QString())),
      aSvcInfo(NewFormAction(this, QStringLiteral("aSvcInfo"), QString())), dsCurr(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmBaseWBDocDlg"));
    WritesOwnTransaction = true;
    SaveQueryOnCancel = true;
    SetActionProgramImage(aSetCurrentDateTime, piRefresh);
    SetActionProgramImage(aPrint, piPrint);
    SetActionProgramImage(aBallance, piDynamic);
    SetActionProgramImage(aMatInfo, piGoods);
    SetActionProgramImage(aSvcInfo, piService);
    SetActionProgramImage(aFinance, piFinances);
    aShowRealPrice->setCheckable(true);
    btnSetTime = newToolButton(gbHeader, "btnSetTime", aSetCurrentDateTime);
    buildToolButtons();
    buildHeader();
    buildPositions();
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(gbHeader);
    layout->addWidget(gbPos, 1);
    layout->addLayout(newFooter());

    connect(aSetCurrentDateTime, &QAction::triggered, this, &TfrmBaseWBDocDlg::aSetCurrentDateTimeExecute);
    connect(aSetRate, &QAction::triggered, this, &TfrmBaseWBDocDlg::aSetRateExecute);
    connect(aShowGridOptions, &QAction::triggered, this, [this] {
        dbgWaybillDet->ShowColOptions();
        m_state.setTotalsStale(true);
    });
    connect(aShowRealPrice, &QAction::toggled, dbgWaybillDet->viewport(), qOverload<>(&QWidget::update));
    connect(aFinance, &QAction::triggered, this, [this] { ShowFinance(this, 0, QDateTime::currentDateTime()); });
    connect(edDate, &QDateEdit::dateChanged, this, &TfrmBaseWBDocDlg::edDatePropertiesChange);
    connect(edTime, &QTimeEdit::timeChanged, this, &TfrmBaseWBDocDlg::edTimePropertiesChange);
    connect(cbCurr, &TdnDBLookupCombo::OnChange, this, [this] {
        cbCurrPropertiesChange();
        cbCurrPropertiesEditValueChanged();
    });
    connect(edRate, &QLineEdit::textChanged, this, &TfrmBaseWBDocDlg::edRatePropertiesChange);
    connect(&Doc, &DocModel::positionPosted, this, &TfrmBaseWBDocDlg::mdDetAfterPost);
    connect(&Doc, &DocModel::positionDeleted, this, &TfrmBaseWBDocDlg::mdDetAfterDelete);
    connect(dbgWaybillDet, &GridView::needAdjust, this, &TfrmBaseWBDocDlg::RealignGrid);
    // The state changes inside handlers and loads: the actions follow once
    // the event loop is back, and only on the screen.
    connect(
        &m_state, &DocState::changed, this,
        [this] {
            if (isVisible())
                requestActionUpdate();
        },
        Qt::QueuedConnection);
    auto *gridMenu = named(new QMenu(this), "pmGrid");
    gridMenu->addAction(aShowGridOptions);
    gridMenu->addAction(aShowRealPrice);
    dbgWaybillDet->setPopupMenu(gridMenu);
    takeHeader();
}

std::unique_ptr<DocumentSave> TfrmBaseWBDocDlg::NewSave()
{
    return nullptr;
}

void TfrmBaseWBDocDlg::Saved()
{
}

// The plan takes its keys and runs its own transaction; the dialog learns of
// the save only once it committed.
void TfrmBaseWBDocDlg::WriteRecord(int, bool)
{
    const std::unique_ptr<DocumentSave> save = NewSave();
    if (!save)
        return;
    save->run();
    Saved();
}

TfrmBaseWBDocDlg::~TfrmBaseWBDocDlg()
{
    if (m_layoutLoaded)
        dbgWaybillDet->saveLayout();
    // The positions go before the grid that shows them.
    dbgWaybillDet->setDataSet(nullptr);
}

void TfrmBaseWBDocDlg::buildToolButtons()
{
    btnBallance = newToolButton(panToolBar, "btnBallance", aBallance);
    btnPrint = newToolButton(panToolBar, "btnPrint", aPrint);
    btnMatInfo = newToolButton(panToolBar, "btnMatInfo", aMatInfo);
    btnSvcInfo = newToolButton(panToolBar, "btnSvcInfo", aSvcInfo);
    btnFinance = newToolButton(panToolBar, "btnFinance", aFinance);
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    int place = 0;
    for (TdnSpeedButton *button : {btnBallance, btnPrint, btnMatInfo, btnSvcInfo, btnFinance})
        tools->insertWidget(place++, button);
}

void TfrmBaseWBDocDlg::buildHeader()
{
    edDate->setCalendarPopup(true);
    edTime->setDisplayFormat(QStringLiteral("HH:mm"));
    cbCurr->setKeyField(QStringLiteral("CURRID"));
    cbCurr->setListField(QStringLiteral("SHORTNAME"));
    cbCurr->setListSource(dsCurr);
    dsCurr->setDataSet(cdsCurr);
    edRate->setDecimalPlaces(4);
    edRate->setMaximumWidth(100);
    auto *header = new QHBoxLayout(gbHeader);
    header->setContentsMargins(8, 16, 8, 8);
    for (QWidget *control : std::initializer_list<QWidget *>{lOndate, edDate, edTime, btnSetTime})
        header->addWidget(control);
    header->addSpacing(12);
    for (QWidget *control : std::initializer_list<QWidget *>{lCurr, cbCurr, lRate, edRate})
        header->addWidget(control);
    header->addStretch();
}

void TfrmBaseWBDocDlg::buildPositions()
{
    dbgWaybillDet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgWaybillDet->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgWaybillDet->setKeyFieldName(QStringLiteral("posid"));
    declareColumns();
    dbgWaybillDet->setDataSet(&Doc.mdDet);
    auto *positions = new QVBoxLayout(gbPos);
    positions->setContentsMargins(4, 16, 4, 4);
    positions->addWidget(dbgWaybillDet);
}

void TfrmBaseWBDocDlg::declareColumns()
{
    const auto money = [](const QVariant &value, int) { return moneyText(value); };
    const auto percent = [](const QVariant &value, int) { return percentText(value); };
    const auto amount = [](const QVariant &value, int) {
        return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
    };
    const auto price = [this](const QVariant &value, int) {
        if (value.isNull())
            return QString();
        return formatNumber(value.toDouble(), showsRealPrice() ? RealPriceFormat : CurrentDisplayFormats().PriceFormat);
    };
    const auto postypeIcon = [](const QVariant &value) {
        return ProgramIcon(value.toInt() == ptService ? piService : piGoods);
    };
    // The row type's picture shows by postype; a document fills the status.
    dbgWaybillDet->setColumns({
        {.name = QStringLiteral("colPosType"), .fieldName = QStringLiteral("postype"), .caption = QStringLiteral(" "),
         .width = 24, .icon = postypeIcon},
        {.name = QStringLiteral("colStatus"), .fieldName = QStringLiteral("status"), .caption = QStringLiteral(" "), .width = 24},
        {.name = QStringLiteral("colPosId"), .fieldName = QStringLiteral("posid"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colRecNo"), .fieldName = QStringLiteral("recno"), .caption = QStringLiteral("№"),
         .width = 32},
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("matname")},
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .visible = false},
        {.name = QStringLiteral("colBarCode"), .fieldName = QStringLiteral("barcode"), .visible = false},
        {.name = QStringLiteral("colNorm"), .fieldName = QStringLiteral("norm"), .visible = false},
        {.name = QStringLiteral("colWHouseName"), .fieldName = QStringLiteral("whname"), .visible = false},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .getText = amount},
        {.name = QStringLiteral("colMeasureName"), .fieldName = QStringLiteral("msrname")},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("pricewithnds"), .getText = price},
        {.name = QStringLiteral("colPriceWONDS"), .fieldName = QStringLiteral("pricewonds"), .visible = false,
         .getText = price},
        {.name = QStringLiteral("colPriceInCurr"), .fieldName = QStringLiteral("price"), .visible = false,
         .getText = price},
        {.name = QStringLiteral("colNDSRate"), .fieldName = QStringLiteral("nds"), .visible = false, .getText = percent},
        {.name = QStringLiteral("colNDS"), .fieldName = QStringLiteral("sumnds"), .visible = false, .getText = money},
        {.name = QStringLiteral("colSummWONDS"), .fieldName = QStringLiteral("sumwonds"), .visible = false,
         .getText = money},
        {.name = QStringLiteral("colSummDef"), .fieldName = QStringLiteral("sumwithnds"), .getText = money},
        {.name = QStringLiteral("colSummCurr"), .fieldName = QStringLiteral("sumcurr"), .getText = money},
        {.name = QStringLiteral("colMatId"), .fieldName = QStringLiteral("matid"), .visible = false},
        {.name = QStringLiteral("colWId"), .fieldName = QStringLiteral("wid"), .visible = false},
        {.name = QStringLiteral("colOnValue"), .fieldName = QStringLiteral("onvalue"), .visible = false},
        {.name = QStringLiteral("colDiscount"), .fieldName = QStringLiteral("discount"), .visible = false,
         .getText = percent},
        {.name = QStringLiteral("colSerial"), .fieldName = QStringLiteral("sn"), .visible = false},
        {.name = QStringLiteral("colProducer"), .fieldName = QStringLiteral("producer"), .visible = false},
        {.name = QStringLiteral("colGTD"), .fieldName = QStringLiteral("gtd"), .visible = false},
        {.name = QStringLiteral("colCertNum"), .fieldName = QStringLiteral("certnum"), .visible = false},
        {.name = QStringLiteral("colCertDate"), .fieldName = QStringLiteral("certdate"), .visible = false},
        {.name = QStringLiteral("colNotes"), .fieldName = QStringLiteral("notes"), .visible = false},
        {.name = QStringLiteral("colCardNum"), .fieldName = QStringLiteral("cardnum"), .visible = false},
        {.name = QStringLiteral("colCardHolder"), .fieldName = QStringLiteral("holder"), .visible = false},
    });
}

// Captions over their totals: the document currency, then the base currency
// without VAT, the VAT and with VAT. lTotalCurr and lTot are the document's.
QLayout *TfrmBaseWBDocDlg::newFooter()
{
    auto *footer = new QGridLayout;
    footer->setContentsMargins(4, 0, 4, 0);
    footer->setColumnStretch(0, 1);
    footer->addWidget(lTot, 0, 0, 2, 1);
    int column = 1;
    for (const auto &[caption, total] : {std::pair{lTotalCurr, lSummCurr}, std::pair{lTotal, lSummDefNoNDS},
                                         std::pair{lTotNDSOut, lSummDefNDS}, std::pair{lTotNDS, lSummDef}}) {
        footer->addWidget(caption, 0, column);
        footer->addWidget(total, 1, column++);
    }
    return footer;
}

void TfrmBaseWBDocDlg::setid(int)
{
    if (!cdsCurr->isActive())
        openCurrencies();
}

void TfrmBaseWBDocDlg::openCurrencies()
{
    try {
        cdsCurr->setConnection(&Connection());
        cdsCurr->setProviderName(QStringLiteral("pCurrency_List"));
        cdsCurr->open();
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmBaseWBDocDlg currencies: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    const int defaultCurrency = cdsCurr->lookup(QStringLiteral("DEF"), {1}, QStringLiteral("CURRID")).toInt();
    if (defaultCurrency != 0)
        cbCurr->SetKeyValue(defaultCurrency);
}

void TfrmBaseWBDocDlg::SetCaptions()
{
    TBaseDlg::SetCaptions();
    aMatInfo->setText(lang(QStringLiteral("MatInfo")));
    btnMatInfo->setToolTip(lang(QStringLiteral("MatInfo")));
    btnBallance->setToolTip(lang(QStringLiteral("KABallance")));
    btnPrint->setToolTip(lang(QStringLiteral("PrintWB")));
    aSvcInfo->setText(lang(QStringLiteral("SvcInfo")));
    btnSvcInfo->setToolTip(lang(QStringLiteral("SvcInfo")));
    btnFinance->setToolTip(GetLangText(QStringLiteral("fmFinance"), QStringLiteral("Finance")));
    aShowGridOptions->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("ColOptions")) + QStringLiteral("..."));
    aShowRealPrice->setText(lang(QStringLiteral("ShowRealPrice")));
    gbHeader->setCaption(QLatin1Char(' ') + lang(QStringLiteral("MainInfo")) + QLatin1Char(' '));
    gbPos->setCaption(QLatin1Char(' ') + lang(QStringLiteral("Positions")) + QLatin1Char(' '));
    lRate->setText(lang(QStringLiteral("Kurs")) + QLatin1Char(':'));
    lCurr->setText(lang(QStringLiteral("Curr")) + QLatin1Char(':'));
    lOndate->setText(lang(QStringLiteral("OnDate")) + QLatin1Char(':'));
    aSetCurrentDateTime->setToolTip(lang(QStringLiteral("EditTime")));
    btnSetTime->setToolTip(lang(QStringLiteral("EditTime")));
    const QString withVAT = QLatin1Char(' ') + lang(QStringLiteral("withNDS"));
    const QString summ = lang(QStringLiteral("Summ"));
    const std::pair<const char *, QString> captions[] = {
        {"colArtikul", lang(QStringLiteral("Artikul"))},
        {"colBarCode", GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("BarCode"))},
        {"colNDSRate", GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("NDSRate"))},
        {"colNDS", lang(QStringLiteral("NDS"))},
        {"colOnValue", lang(QStringLiteral("Kurs"))},
        {"colPriceWONDS", lang(QStringLiteral("PriceWONDS"))},
        {"colPrice", lang(QStringLiteral("Price")) + withVAT},
        {"colSummWONDS", summ + QLatin1Char(' ') + lang(QStringLiteral("outNDS"))},
        {"colSummDef", summ + withVAT},
        {"colDiscount", lang(QStringLiteral("Discount"))},
        {"colSerial", lang(QStringLiteral("Serial"))},
        {"colMatName", lang(QStringLiteral("MatNameFull"))},
        {"colMeasureName", lang(QStringLiteral("Measure"))},
        {"colAmount", lang(QStringLiteral("Amount"))},
        {"colWHouseName", lang(QStringLiteral("WHouse"))},
        {"colProducer", lang(QStringLiteral("Producer"))},
        {"colCertNum", lang(QStringLiteral("CertNum"))},
        {"colGTD", lang(QStringLiteral("GTD"))},
        {"colCertDate", lang(QStringLiteral("CertDate"))},
        {"colNotes", lang(QStringLiteral("Notes"))},
        {"colCardNum", GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("DiscCard"))},
        {"colCardHolder", GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("Holder"))},
    };
    for (const auto &[column, caption] : captions)
        dbgWaybillDet->setColumnCaption(QString::fromLatin1(column), caption);
    setCurrencyCaptions();
}

// The two columns in the document currency name it.
void TfrmBaseWBDocDlg::setCurrencyCaptions()
{
    const QString shortName = cbCurr->currentText();
    dbgWaybillDet->setColumnCaption(QStringLiteral("colPriceInCurr"),
                                    lang(QStringLiteral("PriceInCurr")) + QStringLiteral(", ") + shortName);
    dbgWaybillDet->setColumnCaption(QStringLiteral("colSummCurr"),
                                    lang(QStringLiteral("SummCurr")) + QStringLiteral(", ") + shortName);
}

void TfrmBaseWBDocDlg::PlaceFooterCaptions()
{
    auto *footer = static_cast<QGridLayout *>(panMain->layout()->itemAt(2)->layout());
    footer->addWidget(lTotal, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(lTotNDSOut, 0, 2);
    footer->addWidget(lTotNDS, 0, 3);
    footer->addWidget(lTot, 0, 4);
}

QVBoxLayout *TfrmBaseWBDocDlg::NewHeaderColumn()
{
    auto *header = static_cast<QHBoxLayout *>(gbHeader->layout());
    // A dialog with a payment group has put the date line into a layout of its own.
    auto *topLine = qobject_cast<QHBoxLayout *>(header->itemAt(0)->layout());
    if (topLine) {
        header->removeItem(topLine);
        topLine->setParent(nullptr);
    } else {
        topLine = new QHBoxLayout;
        while (QLayoutItem *item = header->takeAt(0))
            topLine->addItem(item);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addLayout(topLine);
    header->insertLayout(0, column, 1);
    return column;
}

QDateTime TfrmBaseWBDocDlg::DocDateTime() const
{
    return QDateTime(edDate->date(), edTime->time());
}

int TfrmBaseWBDocDlg::selectedCount() const
{
    return int(dbgWaybillDet->selectionModel()->selectedRows().size());
}

QList<int> TfrmBaseWBDocDlg::selectedPosIds() const
{
    QList<int> ids;
    const auto *rows = dynamic_cast<const DataSetRows *>(dbgWaybillDet->model());
    const int posid = Doc.mdDet.fieldByName(u"posid")->index();
    for (const QModelIndex &index : dbgWaybillDet->selectionModel()->selectedRows()) {
        const int row = rows ? rows->dataSetRow(index) : -1;
        if (row >= 0)
            ids << Doc.mdDet.valueAt(row, posid).toInt();
    }
    return ids;
}

void TfrmBaseWBDocDlg::ShowPartnerBalance(int kaid)
{
    if (!Profile().ShowBalance) {
        ShowAccessDenied();
        return;
    }
    if (kaid <= 0)
        return;
    try {
        const std::unique_ptr<TBaseDlg> turnover = Forms().create<TBaseDlg>(QStringLiteral("TfrmKATurnover"));
        turnover->setConnection(&Connection());
        turnover->SetParentName(QStringLiteral("fmKAgent"));
        turnover->SetOnDate(OnDate);
        turnover->setid(kaid);
        RunModal(*turnover);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmBaseWBDocDlg::ShowPositionCard(const QString &className, const QString &parentName, int postype)
{
    if (selectedCount() != 1 || Doc.mdDet.isEmpty())
        return;
    const DocPos pos = DocPosTable::read(Doc.mdDet);
    if (pos.postype != postype)
        return;
    try {
        const std::unique_ptr<TBaseDlg> card = Forms().create<TBaseDlg>(className);
        card->setConnection(&Connection());
        card->SetParentName(parentName);
        card->SetOnDate(OnDate);
        card->setid(pos.matid);
        card->SetCanModify(false);
        RunModal(*card);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    dbgWaybillDet->setFocus();
}

void TfrmBaseWBDocDlg::RunServiceEditor(int posId, double ndsRate, bool spreadsOverGoods)
{
    TfrmEditPositionSvc editor;
    editor.setConnection(&Connection());
    editor.SetParentName(ParentName);
    editor.SetOnDate(DocDateTime());
    editor.Rate = m_state.rate();
    editor.SetCurrID(cbCurr->KeyValue());
    editor.SetPosTable(Doc);
    if (spreadsOverGoods)
        editor.chbSvcToPrice->setEnabled(true);
    editor.NDSRate = ndsRate;
    connect(&editor, &TBaseDlg::RecordSaved, this, [this](int, int code) { WMRefresh(0, code); });
    if (posId != 0)
        editor.setid(posId);
    RunModal(editor);
}

bool TfrmBaseWBDocDlg::showsRealPrice() const
{
    return aShowRealPrice->isChecked();
}

bool TfrmBaseWBDocDlg::isBaseCurrency(int currid) const
{
    return currid == Profile().BaseCurrID;
}

void TfrmBaseWBDocDlg::showEvent(QShowEvent *event)
{
    if (!m_layoutLoaded) {
        dbgWaybillDet->setLayoutOwner(objectName());
        dbgWaybillDet->loadLayout();
        m_layoutLoaded = true;
    }
    TBaseDlg::showEvent(event);
    // The rate set while loading is not the user's.
    m_state.setRateManual(false);
    // The columns fit the width the grid has once shown.
    QTimer::singleShot(0, this, &TfrmBaseWBDocDlg::RealignGrid);
}

void TfrmBaseWBDocDlg::showTotal(TdnBevel *bevel, double value)
{
    bevel->setCaption(formatNumber(value, CurrentDisplayFormats().PriceFormat));
    bevel->setToolTip(bevel->Caption());
}

void TfrmBaseWBDocDlg::GetSummAll()
{
    showTotals(Doc.GetSummAll());
}

void TfrmBaseWBDocDlg::showTotals(const DocTotals &totals)
{
    if (totals.CalcError)
        logUnreadable(totals.unreadableRows);
    m_state.takeTotals(totals);
    showTotal(lSummCurr, totals.SummCurr);
    showTotal(lSummDefNoNDS, totals.SummNoNDS);
    showTotal(lSummDefNDS, totals.SummNDS);
    showTotal(lSummDef, totals.SummAll);
}

void TfrmBaseWBDocDlg::UpdatePos()
{
    Doc.UpdatePos();
}

void TfrmBaseWBDocDlg::LocateAfterDel()
{
    TMemoryDataSet &positions = Doc.mdDet;
    if (positions.isEmpty())
        return;
    const auto *rows = dynamic_cast<const DataSetRows *>(dbgWaybillDet->model());
    const int focused = rows ? rows->dataSetRow(dbgWaybillDet->currentIndex()) : -1;
    if (dbgWaybillDet->selectionModel()->selectedRows().size() != 1 || focused < 0) {
        positions.first();
        return;
    }
    const int last = positions.recordCount() - 1;
    if (focused < last)
        positions.setRecNo(focused + 2);
    else if (focused > 0)
        positions.setRecNo(focused);
}

void TfrmBaseWBDocDlg::RecalcDoc(int fromCurr, int toCurr, const QDate &date)
{
    if (Doc.mdDet.isEmpty())
        return;
    const double factor = CurrToCurr(Connection(), fromCurr, toCurr, date);
    if (factor == NoRate) {
        ShowMessageDlg(lang(QStringLiteral("NoRateToConvert")).arg(QLocale().toString(date, QLocale::ShortFormat)),
                       mdkError, mdbOk);
        return;
    }
    if (ShowMessageDlg(lang(QStringLiteral("RecalcDoc")), mdkWarning, mdbYes | mdbNo) != mrYes)
        return;
    Doc.RecalcDoc(factor);
    GetSummAll();
}

void TfrmBaseWBDocDlg::SetRate()
{
    if (edRate->isHidden())
        return;
    const int currid = cbCurr->KeyValue();
    QDate rateDate;
    int rateID = 0;
    const double rate = GetCurrencyRate(Connection(), currid, rateDate, rateID, edDate->date());
    m_state.takeCurrencyRate(rate == NoRate ? 1 : rate, rateID, rateDate);
    {
        const QSignalBlocker programWrites(edRate);
        edRate->setValue(m_state.rate());
    }
    if (isVisible() && Profile().CheckCurrency && edDate->date() != m_state.rateDate() && !isBaseCurrency(currid)
        && !cbCurr->currentText().isEmpty())
        aSetRate->trigger();
    RateChanged();
}

void TfrmBaseWBDocDlg::RateChanged()
{
    Doc.RateChanged(m_state.rate());
    GetSummAll();
}

void TfrmBaseWBDocDlg::RealignGrid()
{
    dbgWaybillDet->FitColumn(QString(), FixedColumns);
}

void TfrmBaseWBDocDlg::SelectFocusedNode()
{
    dbgWaybillDet->clearSelection();
    dbgWaybillDet->selectionModel()->select(dbgWaybillDet->currentIndex(),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfrmBaseWBDocDlg::aSetCurrentDateTimeExecute()
{
    edDate->setDate(QDate::currentDate());
    edTime->setTime(QTime::currentTime());
}

// The currency card on the document currency's rate of the document date:
// that very rate is changed when it exists, else one is added.
void TfrmBaseWBDocDlg::aSetRateExecute()
{
    try {
        if (!EditCurrencyRate(Connection(), DocDateTime(), cbCurr->KeyValue(), edDate->date() == m_state.rateDate() ? m_state.rateId() : 0))
            return;
        SetRate();
        m_state.setTotalsStale(true);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// What the position editors read of the header.
void TfrmBaseWBDocDlg::takeHeader()
{
    Doc.Header.date = DocDateTime();
    Doc.Header.currId = cbCurr->KeyValue();
    Doc.Header.baseCurrId = Profile().BaseCurrID;
}

void TfrmBaseWBDocDlg::edDatePropertiesChange()
{
    takeHeader();
    m_state.setHeaderChanged(true);
    m_state.setPositionsChanged(true);
    // A stored document keeps its rate; a new one takes that of the new date
    // unless the user typed one.
    if (!edRate->isHidden() && !m_state.rateManual() && ID == 0)
        SetRate();
    m_state.setTotalsStale(true);
}

void TfrmBaseWBDocDlg::edTimePropertiesChange()
{
    takeHeader();
    m_state.setHeaderChanged(true);
}

void TfrmBaseWBDocDlg::cbCurrPropertiesChange()
{
    takeHeader();
    m_state.setHeaderChanged(true);
    SetRate();
    m_state.setTotalsStale(true);
}

// Prices are converted only for a change the user makes in the shown dialog,
// not while a document loads.
void TfrmBaseWBDocDlg::cbCurrPropertiesEditValueChanged()
{
    const int currid = cbCurr->KeyValue();
    RealignGrid();
    setCurrencyCaptions();
    edRate->setEnabled(!isBaseCurrency(currid));
    if (m_state.previousCurrency() != 0 && isVisible())
        RecalcDoc(m_state.previousCurrency(), currid, edDate->date());
    m_state.setPreviousCurrency(currid);
    m_state.setPositionsChanged(true);
}

void TfrmBaseWBDocDlg::edRatePropertiesChange()
{
    m_state.setRate(parseEditNumber(edRate->text()).value_or(1));
    m_state.setRateManual(true);
    RateChanged();
}

// Realigning once after a run of posts is enough.
void TfrmBaseWBDocDlg::mdDetAfterPost()
{
    m_state.setPositionsChanged(true);
    if (!m_realignQueued) {
        m_realignQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_realignQueued = false;
            RealignGrid();
        });
    }
    if (isVisible() && m_state.selectsAfterPost())
        SelectFocusedNode();
}

void TfrmBaseWBDocDlg::mdDetAfterDelete()
{
    m_state.setPositionsChanged(true);
    m_state.setTotalsStale(true);
}

int TfrmBaseWBDocDlg::documentCurrency() const
{
    return cbCurr->KeyValue();
}

bool TfrmBaseWBDocDlg::positionsEmpty() const
{
    return Doc.mdDet.isEmpty();
}

bool TfrmBaseWBDocDlg::currentEntPaysVAT() const
{
    TdmData *data = dmData();
    return data && data->CurrentEnt().values().ndspayer;
}

// A stored document keeps its own number.
int TfrmBaseWBDocDlg::ReserveNumber(QLineEdit *number, int settingsType, int numberKind)
{
    number->clear();
    const ProfileDocSettings &settings = Profile().docSettings(settingsType);
    if (!settings.AutoNum || (ID != 0 && !CopyMode))
        return 0;
    const int reserved = GetDocNum(Connection(), numberKind, 1);
    number->setText(numberText(settings, reserved));
    return reserved;
}

void TfrmBaseWBDocDlg::TakeStoredRate(int currid, double rate)
{
    if (cdsCurr->locate(QStringLiteral("CURRID"), {currid}))
        cbCurr->SetKeyValue(currid);
    {
        const QSignalBlocker stored(edRate);
        edRate->setValue(rate);
    }
    m_state.setRate(rate);
    RateChanged();
}

void TfrmBaseWBDocDlg::SelectWarehouseOf(TvtWHouseSearchEdit *warehouse, const QString &attnum)
{
    bool isNumber = false;
    const int wid = attnum.trimmed().toInt(&isNumber);
    if (attnum.trimmed().isEmpty())
        warehouse->SetID(0);
    else if (isNumber)
        warehouse->SetID(wid);
}

void TfrmBaseWBDocDlg::PositionsLoaded(const std::function<void()> &prepareRow)
{
    TMemoryDataSet &positions = Doc.mdDet;
    positions.disableControls();
    for (positions.first(); !positions.eof(); positions.next()) {
        if (prepareRow)
            prepareRow();
        UpdatePos();
    }
    positions.enableControls();
    positions.first();
    if (!positions.isEmpty())
        SelectFocusedNode();
}

void TfrmBaseWBDocDlg::RenumberCopiedPositions()
{
    Doc.forEachPosition([this] {
        const int newId = Doc.NextPosID();
        Doc.mdDet.edit();
        Doc.mdDet.fieldByName(u"posid")->setAsInteger(newId);
        Doc.mdDet.post();
    });
}

void TfrmBaseWBDocDlg::BindPersons(TdnDBLookupCombo *combo, TDataSource *source, TdnClientDataSet *persons)
{
    combo->setKeyField(QStringLiteral("kaid"));
    combo->setListField(QStringLiteral("Name"));
    combo->setEmptyValue(0);
    source->setDataSet(persons);
    combo->setListSource(source);
}

void TfrmBaseWBDocDlg::TakeUserPerson(TdnDBLookupCombo *combo, QToolButton *pickButton, TdnClientDataSet *persons)
{
    const int user = Profile().UserID;
    combo->setEnabled(user == 0);
    pickButton->setEnabled(user == 0);
    NotOwner = false;
    if (user == 0 || !persons->locate(QStringLiteral("userid"), {user}))
        return;
    const int person = persons->fieldByName(u"kaid")->asInteger();
    if (ID > 0)
        NotOwner = combo->KeyValue() != person;
    else
        combo->SetKeyValue(person);
}

std::optional<int> TfrmBaseWBDocDlg::ShownKey(const TdnDBLookupCombo *combo)
{
    const int key = combo->KeyValue();
    return key > 0 && !combo->currentText().isEmpty() ? std::optional(key) : std::nullopt;
}

void TfrmBaseWBDocDlg::TakePostingRight(QCheckBox *posting, const QString &journalClass)
{
    const bool mayPost = GetUserAccessByClass(journalClass, arPost);
    posting->setToolTip(mayPost ? QString() : GetLangText(QStringLiteral("Common"), QStringLiteral("noRights")));
    if (!mayPost)
        posting->setChecked(false);
    posting->setEnabled(mayPost);
}

void TfrmBaseWBDocDlg::PlacePositionBar(const QList<QToolButton *> &buttons, TvtGridSearchEdit *find)
{
    auto *bar = new QHBoxLayout;
    for (QToolButton *button : buttons)
        bar->addWidget(button);
    bar->addSpacing(12);
    find->setGrid(dbgWaybillDet);
    bar->addWidget(find, 1);
    static_cast<QVBoxLayout *>(gbPos->layout())->insertLayout(0, bar);
}

void TfrmBaseWBDocDlg::PositionsDeleted()
{
    m_state.setPositionsChanged(true);
    LocateAfterDel();
    m_state.setTotalsStale(true);
    SelectFocusedNode();
    RealignGrid();
    requestActionUpdate();
}

void TfrmBaseWBDocDlg::ShowForeignTotals()
{
    const bool foreign = documentCurrency() != Profile().BaseCurrID;
    lSummCurr->setVisible(foreign);
    lTotalCurr->setVisible(foreign);
}

bool TfrmBaseWBDocDlg::PricesReadable()
{
    GetSummAll();
    if (m_state.calcError())
        ShowMessageDlg(lang(QStringLiteral("NullPricePresent")), mdkError, mdbOk);
    return !m_state.calcError();
}

void TfrmBaseWBDocDlg::RunDefaultAdd(int choice, QAction *goods, QAction *service, QAction *goodsList)
{
    const QList<QAction *> adding{goods, service, goodsList};
    if (choice >= 0 && choice < adding.size())
        adding.at(choice)->trigger();
}

void TfrmBaseWBDocDlg::PreparePositionActions(QAction *add, QAction *edit, QAction *del, bool editKey)
{
    SetActionProgramImage(add, piAdd);
    SetActionProgramImage(edit, piProperties);
    SetActionProgramImage(del, piDelete);
    add->setShortcut(QKeySequence(Qt::Key_Insert));
    if (editKey)
        edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(dbgWaybillDet, &QAbstractItemView::doubleClicked, edit, [edit] {
        if (edit->isEnabled())
            edit->trigger();
    });
}

void TfrmBaseWBDocDlg::SetPositionActionCaptions(QAction *add, QAction *edit, QAction *del, const char *deleteHint)
{
    const auto common = [](const char *key) { return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key)); };
    add->setText(common("Add"));
    add->setToolTip(lang(QStringLiteral("NewPos")));
    edit->setText(common("Properties"));
    edit->setToolTip(lang(QStringLiteral("EditPos")));
    del->setText(common("Del"));
    del->setToolTip(lang(QString::fromLatin1(deleteHint)));
}
