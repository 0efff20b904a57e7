/*
 * Edits one service line of a document: the service, its amount, norm, price, discount, VAT rate
 * and employee. Changes of the inputs lead to CalcSummary, which shows the sums that currentSums
 * works out from the typed values; writePosition takes the price from the same sums, so what is
 * stored matches what is shown. SetPosTable must have given the document before a stored line is
 * loaded or a line is written. For a stored line setid reads the current row of mdDet, so the
 * caller must have placed the cursor on it. Services and employees picked in the reference windows
 * come back through WMRefresh.
 */
#include "documents/editors/EditPositionSvc.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/editors/EditorControls.h"
#include "documents/editors/PositionRowWriter.h"
#include "documents/model/DocModel.h"
#include "documents/rules/PositionPrices.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QToolButton>
#include <stdexcept>
#include <utility>

namespace {

// The pick windows of the services and of the employees.
constexpr int ServicesViewType = 16;
constexpr int EmployeesViewType = 8;
constexpr int NumberDecimals = 6;
// Decimals of the VAT rate; the currency rate is shown with NumberDecimals.
constexpr int RateDecimals = 2;
constexpr int FigureWidth = 110;

QString servicesText(const char *key)
{
    return text("fmServices", key);
}

// The panels of this dialog are framed, their grids roomier than the goods editors'.
QGridLayout *framedGrid(QFrame *panel)
{
    panel->setFrameShape(QFrame::StyledPanel);
    // The price panel arrives here with a grid of its own. It is reused, because Qt does not
    // replace a widget's layout while one is set. The cast relies on that layout being a
    // QGridLayout.
    auto *grid = panel->layout() ? static_cast<QGridLayout *>(panel->layout()) : new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return grid;
}

// A read-only figure of the panels, framed as the edits are.
QLabel *asFigure(QLabel *figure)
{
    // Returns the label it was given, so that a new label can be styled in the expression that
    // creates it.
    figure->setFrameShape(QFrame::StyledPanel);
    figure->setFrameShadow(QFrame::Sunken);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figure->setMinimumWidth(FigureWidth);
    return figure;
}

QToolButton *newSquareButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setFixedSize(ToolButtonSize, ToolButtonSize);
    return button;
}

} // namespace

TfrmEditPositionSvc::TfrmEditPositionSvc(QWidget *parent)
    : BasePositionEditor(parent), cdsPersonName(named(new TdnClientDataSet(this), "cdsPersonName")),
      m_persons(new TDataSource(this))
{
    setFormName("frmEditPositionSvc");
    cdsPersonName->setProviderName(QStringLiteral("p_Persons_List"));
    m_persons->setDataSet(cdsPersonName);
    // The actions are created before the panels, because the panel builders link their buttons to
    // them.
    aSvcInfo = NewFormAction(this, QStringLiteral("aSvcInfo"), QString());
    aPersonsRef = NewFormAction(this, QStringLiteral("aPersonsRef"), QString());
    aSetKurs = NewFormAction(this, QStringLiteral("aSetKurs"), QString());

    buildServicePanel();
    buildPricePanel();
    buildDiscountPanel();
    buildSummaryPanel();
    setPanels({panSvc, panPrice, panDiscount, panSummary},
              {{"PanSvc", panSvc},
               {"PanPrice", panPrice},
               {"PanDiscount", panDiscount},
               {"PanSummary", panSummary}});
    panMain->layout()->setContentsMargins(4, 4, 4, 4);
    // Connected before the defaults are set, so the values below already pass through the change
    // handlers. In this way the profile's VAT rate also reaches NDSRate, through edNDSChange.
    connectInputs();

    btnShowNDS->setChecked(true);
    aShowNDS->setChecked(false);
    chbSvcToPrice->setEnabled(false);
    edAmount->setValue(1);
    edDiscount->setValue(0);
    edNDS->setValue(Profile().NDS);
    edSvc->LoadFromRegistry(settingsKey());
    restoreSettings();
    SetCaptions();
    // Brings the inputs to the state without a service: no units, the norm switched off and
    // showing 1. It also marks the line as modified, as do the defaults above, so the mark is
    // cleared after it.
    edSvcChange();
    Modified = false;
    // Height 0 lets the dialog shrink to the least height its layout allows.
    resize(560, 0);
}

TfrmEditPositionSvc::~TfrmEditPositionSvc() = default;

void TfrmEditPositionSvc::buildServicePanel()
{
    panSvc = newPanel(panMain, "panSvc");
    panSvc->setProperty("Tag", 1);
    edSvc = named(new TvtSvcSearchEdit(panSvc), "edSvc");
    btnSvcInfo = newSquareButton(panSvc, "btnSvcInfo", QString());
    newPanelsButton(panSvc);
    btnSetPanels->setFixedSize(ToolButtonSize, ToolButtonSize);
    chbIsNormed = named(new QCheckBox(panSvc), "chbIsNormed");
    // The box shows a property of the chosen service, which the user cannot change: it takes
    // neither mouse nor focus. edSvcChange sets it, and isNormed reads it back as the editor's
    // state.
    chbIsNormed->setAttribute(Qt::WA_TransparentForMouseEvents);
    chbIsNormed->setFocusPolicy(Qt::NoFocus);
    lPersonname = newLabel(panSvc, "lPersonname");
    lcbPersonName = named(new TdnDBLookupCombo(panSvc), "lcbPersonName");
    lcbPersonName->setKeyField(QStringLiteral("kaid"));
    lcbPersonName->setListField(QStringLiteral("Name"));
    lcbPersonName->setListSource(m_persons);
    btnPersonName = newSquareButton(panSvc, "btnPersonName", QStringLiteral("..."));
    lPersonname->setBuddy(lcbPersonName);

    auto *grid = framedGrid(panSvc);
    grid->addWidget(edSvc, 0, 0, 1, 3);
    grid->addWidget(btnSvcInfo, 0, 3);
    grid->addWidget(btnSetPanels, 0, 4);
    grid->addWidget(chbIsNormed, 1, 0, 1, 3);
    grid->addWidget(lPersonname, 2, 0);
    grid->addWidget(lcbPersonName, 2, 1, 1, 2);
    grid->addWidget(btnPersonName, 2, 3);
    grid->setColumnStretch(1, 1);
    btnSvcInfo->setIcon(ProgramIcon(piServices));
    // Without a program image the button would be blank, so the action gets a letter.
    if (btnSvcInfo->icon().isNull())
        aSvcInfo->setText(QStringLiteral("i"));
    LinkButtonToAction(*btnSvcInfo, *aSvcInfo);
    aSetPanels->setIcon(ProgramIcon(piOptions));
}

void TfrmEditPositionSvc::buildPricePanel()
{
    QGridLayout *grid = newPricePanel();
    // Called for its effect on the existing grid, the same one that newPricePanel returned above.
    framedGrid(panPrice);
    newPriceEdit(panPrice);
    newVatRateEdit(panPrice);
    lNorm = newLabel(panPrice, "lNorm");
    edNorm = newNumberEdit(panPrice, "edNorm", NumberDecimals);
    auto *lPriceCurr = newLabel(panPrice, "lPriceCurr");
    lKurs = newLabel(panPrice, "lKurs");
    edRate = newNumberEdit(panPrice, "edRate", NumberDecimals);
    // The rate is for display only; SetCurrID fills it from Rate, and writePosition stores Rate
    // itself.
    edRate->setReadOnly(true);
    edRate->setFocusPolicy(Qt::NoFocus);
    btnSetKurs = newSquareButton(panPrice, "btnSetKurs", QStringLiteral("¤"));
    btnSetKurs->setAutoRaise(true);
    // Its caption is the rate, which needs more than a square button.
    btnSetKurs->setMaximumWidth(QWIDGETSIZE_MAX);
    btnShowNDS->setFixedSize(ToolButtonSize, ToolButtonSize);
    edNDS->setDecimalPlaces(RateDecimals);
    for (TdnCalcEdit *edit : {edAmount, edNorm, edPrice, edRate, edNDS})
        edit->setAlignment(Qt::AlignRight);
    lNorm->setBuddy(edNorm);
    // Unit labels from several panels are gathered in two lists. edSvcChange writes the service's
    // measure into one, SetCurrID the currency's short name into the other, so a new unit label
    // has only to be added to the right list.
    m_measureLabels.append(stMeasureName);
    m_currencyLabels.append(lPriceCurr);
    grid->addWidget(lNorm, 0, 3);
    grid->addWidget(edNorm, 0, 4, 1, 2);
    grid->addWidget(lPrice, 1, 0);
    grid->addWidget(edPrice, 1, 1);
    grid->addWidget(lPriceCurr, 1, 2);
    grid->addWidget(lKurs, 1, 3);
    grid->addWidget(edRate, 1, 4);
    grid->addWidget(btnSetKurs, 1, 5);
    grid->addWidget(btnShowNDS, 2, 0, Qt::AlignLeft);
    grid->addWidget(lNDSRate, 2, 3);
    grid->addWidget(edNDS, 2, 4);
    grid->setColumnStretch(4, 1);
    LinkButtonToAction(*btnSetKurs, *aSetKurs);
    refuseNegative({edPrice}, {edNDS});
}

void TfrmEditPositionSvc::buildDiscountPanel()
{
    panDiscount = newPanel(panMain, "panDiscount");
    newDiscountEdit(panDiscount);
    lDisc = newLabel(panDiscount, "lDisc");
    asFigure(stPriceDiscount);
    edDiscount->setAlignment(Qt::AlignRight);
    auto *lPriceDiscountCurr = newLabel(panDiscount, "lPriceDiscountCurr");
    chbSvcToPrice = named(new QCheckBox(panDiscount), "chbSvcToPrice");
    lDisc->setBuddy(edDiscount);
    m_currencyLabels.append(lPriceDiscountCurr);

    auto *grid = framedGrid(panDiscount);
    grid->addWidget(chbDiscount, 0, 0);
    grid->addWidget(lDisc, 0, 1);
    grid->addWidget(edDiscount, 0, 2);
    grid->addWidget(lPriceDiscount, 1, 1);
    grid->addWidget(stPriceDiscount, 1, 2);
    grid->addWidget(lPriceDiscountCurr, 1, 3);
    grid->addWidget(chbSvcToPrice, 2, 0, 1, 4);
    grid->setColumnStretch(2, 1);
}

void TfrmEditPositionSvc::buildSummaryPanel()
{
    panSummary = newPanel(panMain, "panSummary");
    lSummary = newLabel(panSummary, "lSummary");
    QFont bold = lSummary->font();
    bold.setBold(true);
    lSummary->setFont(bold);
    lAmountEx = newLabel(panSummary, "lAmountEx");
    stAmountEx = asFigure(newLabel(panSummary, "stAmountEx"));
    lSummWONDS = newLabel(panSummary, "lSummWONDS");
    stSumm = asFigure(newLabel(panSummary, "stSumm"));
    lNDS = newLabel(panSummary, "lNDS");
    stSummNDS = asFigure(newLabel(panSummary, "stSummNDS"));
    lSummWithNDS = newLabel(panSummary, "lSummWithNDS");
    stSummWithNDS = asFigure(newLabel(panSummary, "stSummWithNDS"));

    auto *grid = framedGrid(panSummary);
    grid->addWidget(lSummary, 0, 0, 1, 3);
    // Each figure with the label before it and the unit after it.
    const struct
    {
        QLabel *label;
        QLabel *figure;
        const char *unit;
    } rows[] = {{lAmountEx, stAmountEx, "lAmountExMeasure"},
                {lSummWONDS, stSumm, "lSummCurr"},
                {lNDS, stSummNDS, "lSummNDSCurr"},
                {lSummWithNDS, stSummWithNDS, "lSummWithNDSCurr"}};
    int row = 1;
    // The unit after the amount is the service's measure, the units after the three sums are the
    // currency; the label goes into the matching list to be filled later.
    for (const auto &[label, figure, unitName] : rows) {
        auto *unit = newLabel(panSummary, unitName);
        grid->addWidget(label, row, 0);
        grid->addWidget(figure, row, 1);
        grid->addWidget(unit, row, 2);
        (figure == stAmountEx ? m_measureLabels : m_currencyLabels).append(unit);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // The row after the last figure takes the spare height, so the figures stay together at the
    // top.
    grid->setRowStretch(row, 1);
}

void TfrmEditPositionSvc::connectInputs()
{
    connect(edSvc, &TvtSvcSearchEdit::OnChange, this, &TfrmEditPositionSvc::edSvcChange);
    connect(edSvc, &TvtSvcSearchEdit::OnRefButtonClick, this, &TfrmEditPositionSvc::edSvcRefClick);
    for (TdnCalcEdit *edit : {edAmount, edNorm, edPrice, edDiscount})
        connect(edit, &QLineEdit::textChanged, this, &TfrmEditPositionSvc::inputChanged);
    // The VAT rate has its own handler because NDSRate must be updated before the sums are
    // computed from it.
    connect(edNDS, &QLineEdit::textChanged, this, &TfrmEditPositionSvc::edNDSChange);
    connect(chbDiscount, &QCheckBox::toggled, this, &TfrmEditPositionSvc::inputChanged);
    connect(chbSvcToPrice, &QCheckBox::toggled, this, &TfrmEditPositionSvc::inputChanged);
    // QComboBox emits activated only for a choice by the user. Setting the employee from code
    // therefore does not mark the line as modified, and WMRefresh has to call inputChanged itself.
    connect(lcbPersonName, &QComboBox::activated, this, &TfrmEditPositionSvc::inputChanged);
    connect(btnPersonName, &QToolButton::clicked, this, [this] {
        // aPersonsRefExecute does nothing unless RefCombo names the employee combo, and the button
        // may be clicked while the focus is elsewhere.
        RefCombo = lcbPersonName;
        aPersonsRefExecute();
    });
    connect(aSvcInfo, &QAction::triggered, this, &TfrmEditPositionSvc::aSvcInfoExecute);
    connect(aPersonsRef, &QAction::triggered, this, &TfrmEditPositionSvc::aPersonsRefExecute);
    lcbPersonName->installEventFilter(this);
}

void TfrmEditPositionSvc::SetCaptions()
{
    BasePositionEditor::SetCaptions();
    setWindowTitle(servicesText("TitleAdd"));
    edSvc->setSearchNames({waybillText("NameShort") + QStringLiteral(";name"),
                           waybillText("Artikul") + QStringLiteral(";artikul")});
    chbIsNormed->setText(servicesText("SvcNormed"));
    lPersonname->setText(labelText("PersonSvc"));
    btnPersonName->setToolTip(waybillText("aPersons"));
    lSummary->setText(labelText("Total"));
    lAmountEx->setText(labelText("Amount"));
    lSummWithNDS->setText(waybillText("Summ") + u' ' + labelText("withNDS"));
    aSetKurs->setToolTip(waybillText("SetKurs"));
    lKurs->setText(labelText("CurrRate"));
    chbDiscount->setText(labelText("ApplyDiscount"));
    aSvcInfo->setToolTip(waybillText("SvcInfo"));
    lNorm->setText(servicesText("Norm") + u':');
    lDisc->setText(waybillText("Discount") + QStringLiteral(", %:"));
    chbSvcToPrice->setText(waybillText("SvcToPrice"));
    // The caption depends on whether the service is normed, so edSvcChange sets it again for a
    // newly chosen service.
    lPrice->setText(servicesText(isNormed() ? "NormPrice" : "Price") + u':');
    showNetSumCaption();
    showVatCaption(NDSRate);
}

QString TfrmEditPositionSvc::chosenName() const
{
    return edSvc->GetID() > 0 ? edSvc->values().name : QString();
}

bool TfrmEditPositionSvc::isNormed() const
{
    return chbIsNormed->isChecked();
}

double TfrmEditPositionSvc::typedValue(const TdnCalcEdit *edit) const
{
    // An empty or unreadable input counts as 0, so a line without a readable amount cannot be
    // confirmed.
    return parseEditNumber(edit->text()).value_or(0);
}

void TfrmEditPositionSvc::SetPosTable(DocModel &doc)
{
    // Only a pointer is kept, so the document must outlive its use by this editor.
    m_doc = &doc;
}

void TfrmEditPositionSvc::SetCurrID(int currid)
{
    CurrID = currid;
    QString shortName;
    int rateID = 0;
    QDate rateDate;
    // The connection, OnDate and Rate must be set before this call: the currency is looked up for
    // that date, and the rate is shown both in its field and as the caption of the rate button.
    GetCurrencyInfo(Connection(), currid, shortName, rateID, rateDate, OnDate);
    edRate->setValue(Rate);
    aSetKurs->setText(edRate->text());
    for (QLabel *label : std::as_const(m_currencyLabels))
        label->setText(shortName);
    // VAT and the total with VAT are shown for the base currency only, so a change of currency
    // needs the captions, the sums and the state of the actions brought up to date.
    enableVatTotals(isBaseCurrency());
    SetCaptions();
    CalcSummary();
    ActionListUpdate();
}

void TfrmEditPositionSvc::edSvcChange()
{
    const TvtSvcSearchEdit::Values &service = edSvc->values();
    const bool chosen = service.svcid >= 1;
    const bool normed = chosen && service.isnormed;
    chbIsNormed->setChecked(normed);
    for (QLabel *label : std::as_const(m_measureLabels))
        label->setText(chosen ? service.msrname : QString());
    // A stored line keeps its own price and norm: loadLine turns m_loading on while it sets the
    // service, and the catalogue values are then not taken. Without a service both are reset.
    if (chosen && !m_loading) {
        if (normed)
            edNorm->setValue(service.norm);
        takeCataloguePrice(service);
    } else if (!chosen) {
        edPrice->setValue(0);
        edNorm->setValue(0);
    }
    lNorm->setEnabled(normed);
    edNorm->setEnabled(normed);
    // A service without a norm shows 1 in the disabled field; writePosition stores 0 for it.
    if (!normed)
        edNorm->setValue(1);
    lPrice->setText(servicesText(normed ? "NormPrice" : "Price") + u':');
    showTitle();
    CalcSummary();
    Modified = true;
    ActionListUpdate();
}

// The catalogue's price in the document currency. Without a rate for either
// currency there is no such price: the user is told and types it.
void TfrmEditPositionSvc::takeCataloguePrice(const TvtSvcSearchEdit::Values &service)
{
    // The factor turns the service's currency into the document's at the document date: a
    // catalogue price of 10 with a factor of 1.2 is entered as 12.
    const double factor = CurrToCurr(Connection(), service.currid, CurrID, OnDate.date());
    if (factor == NoRate) {
        // The old price belongs to the service chosen before, so it is not left in the input.
        edPrice->setValue(0);
        ShowMessageDlg(waybillText("NoRateForSvcPrice").arg(QLocale().toString(OnDate.date(), QLocale::ShortFormat)),
                       mdkWarning, mdbOk);
        return;
    }
    edPrice->setValue(service.price * factor);
}

void TfrmEditPositionSvc::inputChanged()
{
    Modified = true;
    CalcSummary();
    ActionListUpdate();
}

void TfrmEditPositionSvc::edNDSChange()
{
    NDSRate = typedValue(edNDS);
    showVatCaption(NDSRate);
    inputChanged();
}

ServiceLineSums TfrmEditPositionSvc::currentSums() const
{
    // The one place where the inputs are turned into sums. The tick of the discount box is passed
    // beside the typed percentage, so a percentage may stay in the field while it is not applied.
    return CalcServiceSums({.amount = typedValue(edAmount),
                            .normed = isNormed(),
                            .norm = typedValue(edNorm),
                            .price = typedValue(edPrice),
                            .discountTicked = chbDiscount->isChecked(),
                            .discount = typedDiscount(),
                            .vatRate = NDSRate,
                            .baseCurrency = isBaseCurrency()});
}

void TfrmEditPositionSvc::CalcSummary()
{
    const ServiceLineSums sums = currentSums();
    stAmountEx->setText(edAmount->text());
    // The price after the discount is shown with up to six decimals, not in the money format of
    // the sums, as it is a price per unit.
    stPriceDiscount->setText(formatEditNumber(sums.finalPrice, NumberDecimals));
    const QString &format = CurrentDisplayFormats().PriceFormat;
    const auto money = [&format](double value) { return formatNumber(value, format); };
    // When the sums are not valid the figures are left blank instead of showing numbers that mean
    // nothing. In a foreign currency the net sum alone is shown.
    stSumm->setText(sums.sumsValid ? money(sums.netSum) : QString());
    const bool showsVAT = sums.sumsValid && isBaseCurrency();
    stSummNDS->setText(showsVAT ? money(sums.vat) : QString());
    stSummWithNDS->setText(showsVAT ? money(sums.total) : QString());
    // The tooltip repeats the figure, so a number too long for its label can still be read.
    for (QLabel *figure : {stAmountEx, stSumm, stSummNDS, stSummWithNDS})
        figure->setToolTip(figure->text());
}

void TfrmEditPositionSvc::setid(int id)
{
    // In copy mode ID keeps its value while the line is still loaded for a nonzero id. With ID at
    // 0, the confirm then adds a new row filled from the copied one.
    if (!CopyMode)
        ID = id;
    if (m_doc && !m_doc->mdDet.findField(u"svctoprice"))
        chbSvcToPrice->setEnabled(false);
    // Must come before loadLine: opening the employee list resets the chosen employee to 0, which
    // would wipe the one loaded from the row.
    openLists();
    if (id != 0)
        loadLine();
    // Filling the inputs marked the line as modified, though the user has changed nothing yet.
    Modified = false;
    ActionListUpdate();
}

// The current row of mdDet into the inputs. The row's price is the one after
// the discount; the price before it is kept with the row.
void TfrmEditPositionSvc::loadLine()
{
    if (!m_doc)
        throw std::logic_error("the service line editor has no document");
    const TDataSet &det = m_doc->mdDet;
    const DocPos pos = DocPosTable::read(det);
    {
        // The flag covers only the choice of the service, which must come first: edSvcChange sets
        // the normed box, and the norm below depends on it.
        const QScopedValueRollback loading(m_loading, true);
        edSvc->SetID(pos.matid);
    }
    edDiscount->setValue(pos.discount);
    chbDiscount->setChecked(pos.discount > 0);
    edAmount->setValue(pos.amount);
    // The input needs the price before the discount, because currentSums takes the discount off
    // again. A line stored at 90 with 10 percent off must show 100; showing 90 would save it at
    // 81.
    edPrice->setValue(FullPrice(pos.price, pos.discount, pos.fullprice));
    const TField *norm = det.findField(u"norm");
    // The row may have no norm field or a null in it; both are passed on as no stored norm, with
    // the service's own norm beside it.
    const std::optional<double> storedNorm = norm && !norm->isNull() ? std::optional(norm->asFloat()) : std::nullopt;
    edNorm->setValue(ServiceNormOfStoredLine(isNormed(), storedNorm, edSvc->values().norm));
    // A missing employee, or an id below 1, is shown as no choice.
    lcbPersonName->SetKeyValue(pos.personid.value_or(0) >= 1 ? *pos.personid : 0);
    edNDS->setValue(NDSRate);
    if (const TField *svcToPrice = det.findField(u"svctoprice"); svcToPrice && chbSvcToPrice->isEnabled())
        chbSvcToPrice->setChecked(svcToPrice->asInteger() == 1);
    CalcSummary();
}

bool TfrmEditPositionSvc::canConfirm() const
{
    // The price is passed on as parsed, so an unreadable one is told apart from a typed 0. The
    // amount must be above 0 and a service must be chosen.
    return isPriceAllowed(parseEditNumber(edPrice->text()), pdtWaybillOut)
           && IsValidDiscount(typedDiscount()) && typedValue(edAmount) > 0 && edSvc->GetID() > 0;
}

bool TfrmEditPositionSvc::writePosition()
{
    if (!m_doc)
        throw std::logic_error("the service line editor has no document");
    TMemoryDataSet &det = m_doc->mdDet;
    // Settles an edit still pending in the table before locate moves its cursor.
    det.checkBrowseMode();
    // A line deleted meanwhile is reported as an error, not added again. With ID 0 there is
    // nothing to find, and the row written is a new one.
    if (ID != 0 && !det.locate(QStringLiteral("posid"), {ID}))
        throw std::runtime_error(GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound")).toStdString());
    PositionRowWriter row(det, ID, [this] { return m_doc->NextPosID(); });
    DocPos &pos = row.pos;
    const TvtSvcSearchEdit::Values &service = edSvc->values();
    const ServiceLineSums sums = currentSums();
    pos.postype = ptService;
    pos.matid = service.svcid;
    pos.matname = service.name;
    pos.artikul = service.artikul;
    pos.msrname = service.msrname;
    // A service takes no stock, so the row carries no warehouse, nor one left from its earlier
    // contents.
    pos.wid = 0;
    pos.whname.clear();
    pos.amount = RoundToDigits(amountDigits(), typedValue(edAmount));
    pos.discount = chbDiscount->isChecked() ? typedDiscount().value_or(0) : 0;
    // Both prices are stored: price after the discount, fullprice as typed. loadLine needs them to
    // restore the input.
    pos.price = sums.finalPrice;
    pos.fullprice = typedValue(edPrice);
    pos.onvalue = Rate;
    pos.nds = NDSRate;
    pos.norm = isNormed() ? typedValue(edNorm) : 0;
    pos.personid = lcbPersonName->KeyValue() >= 1 ? std::optional(lcbPersonName->KeyValue()) : std::nullopt;
    pos.ptypeid.reset();
    row.write();
    // This field is set on the table directly, and not through pos. It has to happen between write
    // and post, while the row is still being edited; tables without the field are left alone.
    if (TField *svcToPrice = det.findField(u"svctoprice"))
        svcToPrice->setAsInteger(chbSvcToPrice->isChecked() ? 1 : 0);
    row.post();
    // The opener is told after the post, when the row it may look up is complete.
    tellWritten(pos.posid);
    return true;
}

void TfrmEditPositionSvc::startNextPosition()
{
    // Clearing the service runs edSvcChange, which also resets the price and the norm. The
    // discount, the VAT rate and the employee stay for the next line.
    edSvc->SetID(0);
    edAmount->setValue(1);
    edSvc->setFocus();
    Modified = false;
    ActionListUpdate();
}

void TfrmEditPositionSvc::ActionListUpdate()
{
    BasePositionEditor::ActionListUpdate();
    // In the base currency there is no rate to set.
    aSetKurs->setEnabled(!isBaseCurrency());
    aOK->setEnabled(canConfirm());
    aApply->setEnabled(aOK->isEnabled() && Modified);
    ShowOKBlock(amountBlock());
}

void TfrmEditPositionSvc::showEvent(QShowEvent *event)
{
    BasePositionEditor::showEvent(event);
    // Does nothing to the employee list if it is already open on this connection, so a loaded
    // employee survives showing the dialog.
    openLists();
    showVatCaption(NDSRate);
    edSvc->setFocus();
    ActionListUpdate();
}

bool TfrmEditPositionSvc::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+Ins opens the employees only while their combo has the focus; on leaving, the shortcut
    // and RefCombo are cleared. The event is passed on to the base class, so the combo still
    // handles its focus as usual.
    if (watched == lcbPersonName && event->type() == QEvent::FocusIn) {
        RefCombo = lcbPersonName;
        aPersonsRef->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    } else if (watched == lcbPersonName && event->type() == QEvent::FocusOut) {
        RefCombo = nullptr;
        aPersonsRef->setShortcut(QKeySequence());
    }
    return BasePositionEditor::eventFilter(watched, event);
}

void TfrmEditPositionSvc::aSvcInfoExecute()
{
    const int svcid = edSvc->GetID();
    if (svcid < 1)
        return;
    try {
        // The card is filled first and then made read-only, since it is opened here for
        // information. It is freed when the block is left, and errors become a message because an
        // exception must not leave a Qt slot.
        const std::unique_ptr<TBaseDlg> card = Forms().create<TBaseDlg>(QStringLiteral("TfrmEditServices"));
        card->setConnection(&Connection());
        card->SetParentName(QStringLiteral("fmServices"));
        card->SetOnDate(OnDate);
        card->setid(svcid);
        card->SetCanModify(false);
        RunModal(*card);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditPositionSvc::edSvcRefClick()
{
    edSvc->setFocus();
    try {
        // The service picked there is delivered to WMRefresh with the code fkServices; the current
        // one is passed along.
        ShowModalRef(this, fkServices, ServicesViewType, QStringLiteral("TfmServices"), OnDate, edSvc->GetID(), 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditPositionSvc::aPersonsRefExecute()
{
    if (RefCombo != lcbPersonName)
        return;
    lcbPersonName->setFocus();
    try {
        ShowModalRef(this, fkEmployees, EmployeesViewType, QStringLiteral("TfmKAgent"), OnDate,
                     lcbPersonName->KeyValue(), 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditPositionSvc::WMRefresh(int id, int refreshCode)
{
    try {
        if (refreshCode == fkEmployees) {
            openLists();
            // The list is read again before the employee is selected, as the one picked may have
            // been added in the reference window after the list was loaded.
            cdsPersonName->close();
            cdsPersonName->open();
            lcbPersonName->SetKeyValue(id);
            inputChanged();
        } else if (refreshCode == fkServices) {
            openLists();
            // Here m_loading is off, so the newly picked service brings its catalogue price and
            // norm with it.
            edSvc->SetID(id);
        }
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditPositionSvc::openLists()
{
    edSvc->SetRemoteServer(&Connection());
    // An open list is kept, and with it the chosen employee. The choice is reset only when the
    // list has to be opened for a new connection or for the first time.
    if (cdsPersonName->connection() == &Connection() && cdsPersonName->isActive())
        return;
    cdsPersonName->close();
    cdsPersonName->setConnection(&Connection());
    cdsPersonName->open();
    lcbPersonName->SetKeyValue(0);
}

void TfrmEditPositionSvc::saveSettings() const
{
    BasePositionEditor::saveSettings();
    // Counterpart of the LoadFromRegistry call in the constructor; both must use the same key.
    edSvc->SaveToRegistry(settingsKey());
}
