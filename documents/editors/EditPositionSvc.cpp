#include "documents/editors/EditPositionSvc.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/model/DocModel.h"
#include "documents/rules/PositionPrices.h"
#include "documents/rules/ServiceSums.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtSvcSearchEdit.h"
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
#include <QVBoxLayout>
#include <stdexcept>
#include <utility>

namespace {

const QString Waybill = QStringLiteral("fmWaybill");
const QString Services = QStringLiteral("fmServices");
const QString StorageKey = QStringLiteral("Software\\Fenwald\\Dorna\\frmEditPositionSvc");
const QString ShowNDSValue = QStringLiteral("btnShowNDS.Checked");
const QString DiscountVisibleValue = QStringLiteral("panDiscount.Visible");
const QString SummaryVisibleValue = QStringLiteral("panSummary.Visible");

// The pick windows of the services and of the employees.
constexpr int ServicesViewType = 16;
constexpr int EmployeesViewType = 8;
// The outgoing waybill's document settings, whose zero-price switch counts here.
constexpr int OutgoingWaybillDocType = 2;
constexpr int NumberDecimals = 6;
constexpr int DiscountDecimals = 2;

QString waybillText(const char *key)
{
    return GetLangText(Waybill, QString::fromLatin1(key));
}

QString servicesText(const char *key)
{
    return GetLangText(Services, QString::fromLatin1(key));
}

QString labelText(const QString &text)
{
    return text + u':';
}

TdnCalcEdit *newNumberEdit(QWidget *parent, const char *name, int decimals)
{
    auto *edit = named(new TdnCalcEdit(parent), name);
    edit->setDecimalPlaces(decimals);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QLabel *newLabel(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), name);
}

// A read-only figure of the panels, framed as the edits are.
QLabel *newFigure(QWidget *parent, const char *name)
{
    auto *figure = named(new QLabel(parent), name);
    figure->setFrameShape(QFrame::StyledPanel);
    figure->setFrameShadow(QFrame::Sunken);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figure->setMinimumWidth(110);
    return figure;
}

QToolButton *newToolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setFixedSize(ToolButtonSize, ToolButtonSize);
    return button;
}

// A tool button that stands for `action` with a picture of the program's
// list; where the icon theme lacks it, with `fallback` as its text.
void linkWithPicture(QToolButton &button, QAction &action, int image, const QString &fallback)
{
    const QIcon picture = ProgramIcon(image);
    button.setIcon(picture);
    if (picture.isNull())
        action.setText(fallback);
    LinkButtonToAction(button, action);
}

QFrame *newPanel(QWidget *parent, const char *name, bool fixed)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::StyledPanel);
    // The panel chooser offers only the panels without a tag to hide.
    panel->setProperty("Tag", fixed ? 1 : 0);
    return panel;
}

QGridLayout *newGrid(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return grid;
}

} // namespace

TfrmEditPositionSvc::TfrmEditPositionSvc(QWidget *parent)
    : TBaseDlg(parent), cdsPersonName(named(new TdnClientDataSet(this), "cdsPersonName")),
      m_persons(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditPositionSvc"));
    FormStorage.Active = true;
    cdsPersonName->setProviderName(QStringLiteral("p_Persons_List"));
    m_persons->setDataSet(cdsPersonName);
    aSvcInfo = NewFormAction(this, QStringLiteral("aSvcInfo"), QString());
    aPersonsRef = NewFormAction(this, QStringLiteral("aPersonsRef"), QString());
    aSetPanels = NewFormAction(this, QStringLiteral("aSetPanels"), QString());
    aSetKurs = NewFormAction(this, QStringLiteral("aSetKurs"), QString());

    auto *panels = new QVBoxLayout(panMain);
    panels->setContentsMargins(4, 4, 4, 4);
    panels->setSpacing(0);
    buildServicePanel();
    buildPricePanel();
    buildDiscountPanel();
    buildSummaryPanel();
    panels->addWidget(panSvc);
    panels->addWidget(panPrice);
    panels->addWidget(panDiscount);
    panels->addWidget(panSummary, 1);
    connectInputs();

    btnShowNDS->setChecked(true);
    chbSvcToPrice->setEnabled(false);
    edAmount->setValue(1);
    edDiscount->setValue(0);
    edNDS->setValue(Profile().NDS);
    edSvc->LoadFromRegistry(StorageKey);
    readStoredState();
    SetCaptions();
    edSvcChange();
    Modified = false;
    resize(560, 0);
}

TfrmEditPositionSvc::~TfrmEditPositionSvc()
{
    edSvc->SaveToRegistry(StorageKey);
    saveStoredState();
}

void TfrmEditPositionSvc::buildServicePanel()
{
    panSvc = newPanel(panMain, "panSvc", true);
    edSvc = named(new TvtSvcSearchEdit(panSvc), "edSvc");
    btnSvcInfo = newToolButton(panSvc, "btnSvcInfo", QString());
    btnSetPanels = newToolButton(panSvc, "btnSetPanels", QString());
    chbIsNormed = named(new QCheckBox(panSvc), "chbIsNormed");
    chbIsNormed->setAttribute(Qt::WA_TransparentForMouseEvents);
    chbIsNormed->setFocusPolicy(Qt::NoFocus);
    lPersonname = newLabel(panSvc, "lPersonname");
    lcbPersonName = named(new TdnDBLookupCombo(panSvc), "lcbPersonName");
    lcbPersonName->setKeyField(QStringLiteral("kaid"));
    lcbPersonName->setListField(QStringLiteral("Name"));
    lcbPersonName->setListSource(m_persons);
    btnPersonName = newToolButton(panSvc, "btnPersonName", QStringLiteral("..."));
    lPersonname->setBuddy(lcbPersonName);

    auto *grid = newGrid(panSvc);
    grid->addWidget(edSvc, 0, 0, 1, 3);
    grid->addWidget(btnSvcInfo, 0, 3);
    grid->addWidget(btnSetPanels, 0, 4);
    grid->addWidget(chbIsNormed, 1, 0, 1, 3);
    grid->addWidget(lPersonname, 2, 0);
    grid->addWidget(lcbPersonName, 2, 1, 1, 2);
    grid->addWidget(btnPersonName, 2, 3);
    grid->setColumnStretch(1, 1);
    linkWithPicture(*btnSvcInfo, *aSvcInfo, piServices, QStringLiteral("i"));
    linkWithPicture(*btnSetPanels, *aSetPanels, piOptions, QStringLiteral("☰"));
}

void TfrmEditPositionSvc::buildPricePanel()
{
    panPrice = newPanel(panMain, "panPrice", true);
    lAmount = newLabel(panPrice, "lAmount");
    edAmount = newNumberEdit(panPrice, "edAmount", -Profile().MatPrecision);
    auto *lMeasure = newLabel(panPrice, "lMeasure");
    lNorm = newLabel(panPrice, "lNorm");
    edNorm = newNumberEdit(panPrice, "edNorm", NumberDecimals);
    lPrice = newLabel(panPrice, "lPrice");
    edPrice = newNumberEdit(panPrice, "edPrice", NumberDecimals);
    auto *lPriceCurr = newLabel(panPrice, "lPriceCurr");
    lKurs = newLabel(panPrice, "lKurs");
    edRate = newNumberEdit(panPrice, "edRate", NumberDecimals);
    edRate->setReadOnly(true);
    edRate->setFocusPolicy(Qt::NoFocus);
    btnSetKurs = newToolButton(panPrice, "btnSetKurs", QStringLiteral("¤"));
    btnSetKurs->setAutoRaise(true);
    // Its caption is the rate, which needs more than a square button.
    btnSetKurs->setMaximumWidth(QWIDGETSIZE_MAX);
    btnShowNDS = newToolButton(panPrice, "btnShowNDS", QStringLiteral("%"));
    btnShowNDS->setCheckable(true);
    btnShowNDS->setIcon(ProgramIcon(piShowHidden));
    lNDSRate = newLabel(panPrice, "lNDSRate");
    edNDS = newNumberEdit(panPrice, "edNDS", DiscountDecimals);
    for (auto [label, input] : {std::pair<QLabel *, QWidget *>{lAmount, edAmount}, {lNorm, edNorm}, {lPrice, edPrice},
                                {lNDSRate, edNDS}})
        label->setBuddy(input);
    m_measureLabels.append(lMeasure);
    m_currencyLabels.append(lPriceCurr);

    auto *grid = newGrid(panPrice);
    grid->addWidget(lAmount, 0, 0);
    grid->addWidget(edAmount, 0, 1);
    grid->addWidget(lMeasure, 0, 2);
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
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    LinkButtonToAction(*btnSetKurs, *aSetKurs);
}

void TfrmEditPositionSvc::buildDiscountPanel()
{
    panDiscount = newPanel(panMain, "panDiscount", false);
    chbDiscount = named(new QCheckBox(panDiscount), "chbDiscount");
    lDisc = newLabel(panDiscount, "lDisc");
    edDiscount = newNumberEdit(panDiscount, "edDiscount", DiscountDecimals);
    lPriceDiscount = newLabel(panDiscount, "lPriceDiscount");
    stPriceDiscount = newFigure(panDiscount, "stPriceDiscount");
    auto *lPriceDiscountCurr = newLabel(panDiscount, "lPriceDiscountCurr");
    chbSvcToPrice = named(new QCheckBox(panDiscount), "chbSvcToPrice");
    lDisc->setBuddy(edDiscount);
    m_currencyLabels.append(lPriceDiscountCurr);

    auto *grid = newGrid(panDiscount);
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
    panSummary = newPanel(panMain, "panSummary", false);
    lSummary = newLabel(panSummary, "lSummary");
    QFont bold = lSummary->font();
    bold.setBold(true);
    lSummary->setFont(bold);
    lAmountEx = newLabel(panSummary, "lAmountEx");
    stAmountEx = newFigure(panSummary, "stAmountEx");
    lSumm = newLabel(panSummary, "lSumm");
    stSumm = newFigure(panSummary, "stSumm");
    lNDS = newLabel(panSummary, "lNDS");
    stSummNDS = newFigure(panSummary, "stSummNDS");
    lSummWithNDS = newLabel(panSummary, "lSummWithNDS");
    stSummWithNDS = newFigure(panSummary, "stSummWithNDS");

    auto *grid = newGrid(panSummary);
    grid->addWidget(lSummary, 0, 0, 1, 3);
    // Each figure with the label before it and the unit after it.
    const struct
    {
        QLabel *label;
        QLabel *figure;
        const char *unit;
    } rows[] = {{lAmountEx, stAmountEx, "lAmountExMeasure"},
                {lSumm, stSumm, "lSummCurr"},
                {lNDS, stSummNDS, "lSummNDSCurr"},
                {lSummWithNDS, stSummWithNDS, "lSummWithNDSCurr"}};
    int row = 1;
    for (const auto &[label, figure, unitName] : rows) {
        auto *unit = newLabel(panSummary, unitName);
        grid->addWidget(label, row, 0);
        grid->addWidget(figure, row, 1);
        grid->addWidget(unit, row, 2);
        (figure == stAmountEx ? m_measureLabels : m_currencyLabels).append(unit);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
}

void TfrmEditPositionSvc::connectInputs()
{
    connect(edSvc, &TvtSvcSearchEdit::OnChange, this, &TfrmEditPositionSvc::edSvcChange);
    connect(edSvc, &TvtSvcSearchEdit::OnRefButtonClick, this, &TfrmEditPositionSvc::edSvcRefClick);
    for (TdnCalcEdit *edit : {edAmount, edNorm, edPrice, edDiscount})
        connect(edit, &QLineEdit::textChanged, this, &TfrmEditPositionSvc::inputChanged);
    connect(edNDS, &QLineEdit::textChanged, this, &TfrmEditPositionSvc::edNDSChange);
    connect(edPrice, &QLineEdit::editingFinished, this, &TfrmEditPositionSvc::edPriceAccepted);
    connect(chbDiscount, &QCheckBox::toggled, this, &TfrmEditPositionSvc::discountBoxChange);
    connect(chbSvcToPrice, &QCheckBox::toggled, this, &TfrmEditPositionSvc::discountBoxChange);
    connect(lcbPersonName, &QComboBox::activated, this, &TfrmEditPositionSvc::inputChanged);
    connect(btnShowNDS, &QToolButton::toggled, this, &TfrmEditPositionSvc::ActionListUpdate);
    connect(btnPersonName, &QToolButton::clicked, this, [this] {
        RefCombo = lcbPersonName;
        aPersonsRefExecute();
    });
    connect(aSvcInfo, &QAction::triggered, this, &TfrmEditPositionSvc::aSvcInfoExecute);
    connect(aPersonsRef, &QAction::triggered, this, &TfrmEditPositionSvc::aPersonsRefExecute);
    connect(aSetPanels, &QAction::triggered, this, &TfrmEditPositionSvc::aSetPanelsExecute);
    for (QWidget *watched : {static_cast<QWidget *>(edPrice), static_cast<QWidget *>(edNDS),
                             static_cast<QWidget *>(lcbPersonName)})
        watched->installEventFilter(this);
}

void TfrmEditPositionSvc::SetCaptions()
{
    TBaseDlg::SetCaptions();
    edSvc->setSearchNames({waybillText("NameShort") + QStringLiteral(";name"),
                           waybillText("Artikul") + QStringLiteral(";artikul")});
    chbIsNormed->setText(servicesText("SvcNormed"));
    lAmount->setText(labelText(waybillText("Amount")));
    lAmountEx->setText(lAmount->text());
    lPersonname->setText(labelText(waybillText("PersonSvc")));
    btnPersonName->setToolTip(waybillText("aPersons"));
    lSummary->setText(labelText(waybillText("Total")));
    lSummWithNDS->setText(labelText(waybillText("Summ") + u' ' + waybillText("withNDS")));
    aSetKurs->setToolTip(waybillText("SetKurs"));
    lKurs->setText(labelText(waybillText("CurrRate")));
    chbDiscount->setText(labelText(waybillText("ApplyDiscount")));
    lPriceDiscount->setText(labelText(waybillText("PriceDiscount")));
    aSvcInfo->setToolTip(waybillText("SvcInfo"));
    lNorm->setText(labelText(servicesText("Norm")));
    lDisc->setText(labelText(waybillText("Discount") + QStringLiteral(", %")));
    lNDSRate->setText(labelText(GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("NDSRate"))));
    btnShowNDS->setToolTip(waybillText("ShowNDS"));
    aSetPanels->setToolTip(waybillText("SetPanels"));
    chbSvcToPrice->setText(waybillText("SvcToPrice"));
    lPrice->setText(labelText(servicesText(isNormed() ? "NormPrice" : "Price")));
    lSumm->setText(labelText(isBaseCurrency() ? waybillText("Summ") + u' ' + waybillText("outNDS") : waybillText("Summ")));
    showVATLabel(isBaseCurrency());
    setTitle();
}

void TfrmEditPositionSvc::setTitle()
{
    const QString name = edSvc->GetID() > 0 ? edSvc->values().name : QString();
    setWindowTitle(servicesText("TitleAdd") + (name.isEmpty() ? QString() : QStringLiteral(": ") + name));
}

void TfrmEditPositionSvc::showVATLabel(bool withRate)
{
    lNDS->setText(withRate ? waybillText("NDS") + u' ' + formatEditNumber(NDSRate, NumberDecimals) + QStringLiteral("%:")
                           : labelText(waybillText("NDS")));
}

bool TfrmEditPositionSvc::isBaseCurrency() const
{
    return CurrID == Profile().BaseCurrID;
}

bool TfrmEditPositionSvc::isNormed() const
{
    return chbIsNormed->isChecked();
}

double TfrmEditPositionSvc::typedValue(const TdnCalcEdit *edit) const
{
    return parseEditNumber(edit->text()).value_or(0);
}

std::optional<double> TfrmEditPositionSvc::typedDiscount() const
{
    return parseEditNumber(edDiscount->text());
}

bool TfrmEditPositionSvc::isPriceValid() const
{
    const std::optional<double> price = parseEditNumber(edPrice->text());
    return price && (*price != 0 || Profile().docSettings(OutgoingWaybillDocType).AllowZero);
}

void TfrmEditPositionSvc::SetPosTable(DocModel &doc)
{
    m_doc = &doc;
}

void TfrmEditPositionSvc::SetCurrID(int currid)
{
    CurrID = currid;
    QString shortName;
    int rateID = 0;
    QDate rateDate;
    GetCurrencyInfo(Connection(), currid, shortName, rateID, rateDate, OnDate);
    edRate->setValue(Rate);
    aSetKurs->setText(edRate->text());
    for (QLabel *label : std::as_const(m_currencyLabels))
        label->setText(shortName);
    const bool base = isBaseCurrency();
    for (QWidget *vat : {static_cast<QWidget *>(lNDS), static_cast<QWidget *>(stSummNDS),
                         static_cast<QWidget *>(lSummWithNDS), static_cast<QWidget *>(stSummWithNDS)})
        vat->setEnabled(base);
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
    if (!normed)
        edNorm->setValue(1);
    lPrice->setText(labelText(servicesText(normed ? "NormPrice" : "Price")));
    setTitle();
    CalcSummary();
    Modified = true;
    ActionListUpdate();
}

// The catalogue's price in the document currency. Without a rate for either
// currency there is no such price: the user is told and types it.
void TfrmEditPositionSvc::takeCataloguePrice(const TvtSvcSearchEdit::Values &service)
{
    const double factor = CurrToCurr(Connection(), service.currid, CurrID, OnDate.date());
    if (factor == NoRate) {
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
    showVATLabel(true);
    inputChanged();
}

void TfrmEditPositionSvc::discountBoxChange()
{
    if (!chbDiscount->isChecked() && !IsValidDiscount(typedDiscount()))
        edDiscount->setValue(DiscountOnUntick(typedDiscount()));
    inputChanged();
}

void TfrmEditPositionSvc::edPriceAccepted()
{
    if (typedValue(edPrice) < 0)
        edPrice->setValue(0);
}

ServiceLineSums TfrmEditPositionSvc::currentSums() const
{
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
    stPriceDiscount->setText(formatEditNumber(sums.finalPrice, NumberDecimals));
    const QString &format = CurrentDisplayFormats().PriceFormat;
    const auto money = [&format](double value) { return formatNumber(value, format); };
    stSumm->setText(sums.sumsValid ? money(sums.netSum) : QString());
    const bool showsVAT = sums.sumsValid && isBaseCurrency();
    stSummNDS->setText(showsVAT ? money(sums.vat) : QString());
    stSummWithNDS->setText(showsVAT ? money(sums.total) : QString());
    for (QLabel *figure : {stAmountEx, stSumm, stSummNDS, stSummWithNDS})
        figure->setToolTip(figure->text());
}

void TfrmEditPositionSvc::setid(int id)
{
    if (!CopyMode)
        ID = id;
    if (m_doc && !m_doc->mdDet.findField(u"svctoprice"))
        chbSvcToPrice->setEnabled(false);
    openLists();
    if (id != 0)
        loadLine();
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
        const QScopedValueRollback loading(m_loading, true);
        edSvc->SetID(pos.matid);
    }
    edDiscount->setValue(pos.discount);
    chbDiscount->setChecked(pos.discount > 0);
    edAmount->setValue(pos.amount);
    edPrice->setValue(FullPrice(pos.price, pos.discount, pos.fullprice));
    const TField *norm = det.findField(u"norm");
    const std::optional<double> storedNorm = norm && !norm->isNull() ? std::optional(norm->asFloat()) : std::nullopt;
    edNorm->setValue(ServiceNormOfStoredLine(isNormed(), storedNorm, edSvc->values().norm));
    lcbPersonName->SetKeyValue(pos.personid.value_or(0) >= 1 ? *pos.personid : 0);
    edNDS->setValue(NDSRate);
    if (const TField *svcToPrice = det.findField(u"svctoprice"); svcToPrice && chbSvcToPrice->isEnabled())
        chbSvcToPrice->setChecked(svcToPrice->asInteger() == 1);
    CalcSummary();
}

bool TfrmEditPositionSvc::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    try {
        writeLine();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
        return false;
    }
    emit RecordSaved(0, PositionWrittenCode);
    if (modalResult == mrOk)
        return true;
    if (ID != 0)
        setid(ID);
    else
        clearForNextLine();
    return false;
}

void TfrmEditPositionSvc::writeLine()
{
    if (!m_doc)
        throw std::logic_error("the service line editor has no document");
    TMemoryDataSet &det = m_doc->mdDet;
    det.checkBrowseMode();
    DocPos pos;
    if (ID != 0) {
        if (!det.locate(QStringLiteral("posid"), {ID}))
            throw std::runtime_error(GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound")).toStdString());
        pos = DocPosTable::read(det);
        det.edit();
    } else {
        pos.posid = m_doc->NextPosID();
        det.append();
    }
    const TvtSvcSearchEdit::Values &service = edSvc->values();
    const ServiceLineSums sums = currentSums();
    pos.postype = ptService;
    pos.matid = service.svcid;
    pos.matname = service.name;
    pos.artikul = service.artikul;
    pos.msrname = service.msrname;
    pos.wid = 0;
    pos.whname.clear();
    pos.amount = RoundToDigits(Profile().MatPrecision, typedValue(edAmount));
    pos.discount = chbDiscount->isChecked() ? typedDiscount().value_or(0) : 0;
    pos.price = sums.finalPrice;
    pos.fullprice = typedValue(edPrice);
    pos.onvalue = Rate;
    pos.nds = NDSRate;
    pos.norm = isNormed() ? typedValue(edNorm) : 0;
    pos.personid = lcbPersonName->KeyValue() >= 1 ? std::optional(lcbPersonName->KeyValue()) : std::nullopt;
    pos.ptypeid.reset();
    DocPosTable::write(det, pos);
    if (TField *svcToPrice = det.findField(u"svctoprice"))
        svcToPrice->setAsInteger(chbSvcToPrice->isChecked() ? 1 : 0);
    det.post();
}

void TfrmEditPositionSvc::clearForNextLine()
{
    edSvc->SetID(0);
    edAmount->setValue(1);
    edSvc->setFocus();
    Modified = false;
    ActionListUpdate();
}

void TfrmEditPositionSvc::ActionListUpdate()
{
    aSetKurs->setEnabled(!isBaseCurrency());
    lNDSRate->setVisible(btnShowNDS->isChecked());
    edNDS->setVisible(btnShowNDS->isChecked());
    const bool discountValid = IsValidDiscount(typedDiscount());
    QPalette discountColors = chbDiscount->palette();
    discountColors.setColor(chbDiscount->foregroundRole(), discountValid ? QColor(Qt::black) : QColor(Qt::red));
    chbDiscount->setPalette(discountColors);
    edDiscount->setEnabled(chbDiscount->isChecked());
    aOK->setEnabled(isPriceValid() && discountValid && typedValue(edAmount) > 0 && edSvc->GetID() > 0);
    aApply->setEnabled(aOK->isEnabled() && Modified);
}

void TfrmEditPositionSvc::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    openLists();
    showVATLabel(isBaseCurrency());
    edSvc->setFocus();
    if (!PanelsApplied)
        RealignPanels();
    ActionListUpdate();
}

bool TfrmEditPositionSvc::eventFilter(QObject *watched, QEvent *event)
{
    // A price and a VAT rate are never negative: the minus key types nothing.
    if ((watched == edPrice || watched == edNDS) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->text() == QStringLiteral("-"))
        return true;
    if (watched == lcbPersonName && event->type() == QEvent::FocusIn) {
        RefCombo = lcbPersonName;
        aPersonsRef->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    } else if (watched == lcbPersonName && event->type() == QEvent::FocusOut) {
        RefCombo = nullptr;
        aPersonsRef->setShortcut(QKeySequence());
    }
    return TBaseDlg::eventFilter(watched, event);
}

void TfrmEditPositionSvc::aSvcInfoExecute()
{
    const int svcid = edSvc->GetID();
    if (svcid < 1)
        return;
    try {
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
            cdsPersonName->close();
            cdsPersonName->open();
            lcbPersonName->SetKeyValue(id);
            inputChanged();
        } else if (refreshCode == fkServices) {
            openLists();
            edSvc->SetID(id);
        }
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditPositionSvc::openLists()
{
    edSvc->SetRemoteServer(&Connection());
    if (cdsPersonName->connection() == &Connection() && cdsPersonName->isActive())
        return;
    cdsPersonName->close();
    cdsPersonName->setConnection(&Connection());
    cdsPersonName->open();
    lcbPersonName->SetKeyValue(0);
}

void TfrmEditPositionSvc::aSetPanelsExecute()
{
    choosePanels(this, {{waybillText("PanSvc"), panSvc}, {waybillText("PanPrice"), panPrice},
                        {waybillText("PanDiscount"), panDiscount}, {waybillText("PanSummary"), panSummary}},
                 [this](const QList<PanelChoice> &choices) { WMRealignPanels(choices); });
}

void TfrmEditPositionSvc::WMRealignPanels(const QList<PanelChoice> &choices)
{
    applyPanelChoices(choices);
    PanDiscountVisible = !panDiscount->isHidden();
    PanSummaryVisible = !panSummary->isHidden();
    fitHeightToPanels(*this, *panMain);
}

// The first show lays out the optional panels as the user left them.
void TfrmEditPositionSvc::RealignPanels()
{
    panDiscount->setVisible(PanDiscountVisible);
    panSummary->setVisible(PanSummaryVisible);
    fitHeightToPanels(*this, *panMain);
    PanelsApplied = true;
}

void TfrmEditPositionSvc::readStoredState()
{
    bool value = true;
    if (ReadFromRegBool(StorageKey, ShowNDSValue, value, RegRoot::HKCU))
        btnShowNDS->setChecked(value);
    if (ReadFromRegBool(StorageKey, DiscountVisibleValue, value, RegRoot::HKCU))
        PanDiscountVisible = value;
    if (ReadFromRegBool(StorageKey, SummaryVisibleValue, value, RegRoot::HKCU))
        PanSummaryVisible = value;
}

void TfrmEditPositionSvc::saveStoredState() const
{
    WriteToRegInt(StorageKey, ShowNDSValue, btnShowNDS->isChecked() ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(StorageKey, DiscountVisibleValue, PanDiscountVisible ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(StorageKey, SummaryVisibleValue, PanSummaryVisible ? 1 : 0, RegRoot::HKCU);
}
