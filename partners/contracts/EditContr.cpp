/*
 * Edits one supplier or customer contract in a form built on the outgoing document form. setid
 * fills the controls from a stored contract or reserves a number for a new one, with m_loading set
 * so that this does not count as a change. Later edits raise flags in State() for a changed
 * header, changed positions and stale totals. NewSave gathers the controls into m_saving,
 * ContractSave sends it and writes the id back, and Saved and FormCloseQuery use that id to keep
 * the form open or let it close. Picks from other windows and written lines come in through
 * WMRefresh.
 */
#include "partners/contracts/EditContr.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocKinds.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/base/StoredDocument.h"
#include "documents/editors/EditPosition.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/DocPosTable.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/FileChoice.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnSpeedButton.h"
#include "partners/contracts/ContractFile.h"
#include "partners/contracts/ContractRules.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int PartnersFrameKind = 5;
constexpr int PersonsFrameKind = 8;
// Equal to PersonsFrameKind by value only: ShowModalRef takes the frame kind and this view type as
// separate arguments.
constexpr int PickViewType = 8;

// Reads the fmContr section whatever ParentName says, unlike TfrmEditContr::lang, which follows
// ParentName.
QString contr(const char *key)
{
    return text("fmContr", key);
}

// Null for an empty edit, else its number.
QVariant numberOrNull(const QLineEdit &edit)
{
    const std::optional<double> number = parseEditNumber(edit.text());
    return number ? QVariant(*number) : QVariant();
}

// Blanks alone count as empty, and other text loses its outer blanks before it is stored.
QVariant textOrNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

// A search edit or combo may hand the focus to an editor inside it, so children of the control
// count as well. No focus at all answers false.
bool holds(const QWidget *control, const QWidget *focused)
{
    return focused && (control == focused || control->isAncestorOf(focused));
}

} // namespace

TfrmEditContr::TfrmEditContr(QWidget *parent)
    : TfrmBaseWBDocOut(parent), edFindKA(named(new TvtKASearchEdit(gbHeader), "edFindKA")),
      lPersonname(newLabel(gbHeader, "lPersonname")),
      lcbPersonName(named(new TdnDBLookupCombo(gbHeader), "lcbPersonName")),
      btnPersonName(newReferenceButton(gbHeader, "btnPersonName")), lToDate(newLabel(gbHeader, "lToDate")),
      edToDate(named(new QDateEdit(gbHeader), "edToDate")), lFPath(newLabel(gbHeader, "lFPath")),
      edFPath(named(new QLineEdit(gbHeader), "edFPath")), btnAddFPath(newReferenceButton(gbHeader, "btnAddFPath")),
      chbSumm(named(new QCheckBox(gbHeader), "chbSumm")), edSumm(named(new TdnCalcEdit(gbHeader), "edSumm")),
      stCurrShortName(newLabel(gbHeader, "stCurrShortName")),
      chbAllAmount(named(new QCheckBox(gbHeader), "chbAllAmount")),
      edAmount(named(new TdnCalcEdit(gbHeader), "edAmount")), stMeasureName(newLabel(gbHeader, "stMeasureName")),
      chbExport(named(new QCheckBox(gbHeader), "chbExport")), m_persons(new TDataSource(this))
{
    // The object name also serves as the section under which the form's settings are kept, so
    // renaming it loses the stored ones.
    setObjectName(QStringLiteral("frmEditContr"));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    RefreshClassName = QStringLiteral("TfmContr");
    // Added before any line is loaded: both the grid column colShippedAmount and the copying by
    // field name in loadLines rely on this name.
    Doc.addPositionField(QStringLiteral("shippedamount"), TFieldType::Float);
    // A contract is kept in its own currency: no rate, no payment; and it
    // keeps no reason.
    for (QWidget *unused : std::initializer_list<QWidget *>{gbPayment, Header->lRate, edRate, btnFinance, btnSvcInfo,
                                                           btnMatInfo, Totals->lTotalCurr, Totals->lSummCurr, lReason,
                                                           edReason})
        unused->hide();
    resize(900, 640);
    // The parts are built before connectControls and SetCaptions, which reach into them; aPrintF,
    // for one, exists only after buildActions.
    buildActions();
    buildHeader();
    buildPositionBar();
    connectControls();
    SetCaptions();
}

TfrmEditContr::~TfrmEditContr() = default;

QString TfrmEditContr::lang(const char *key) const
{
    // The section can be switched through SetParentName; an empty name falls back to fmContr.
    return GetLangText(ParentName.isEmpty() ? QStringLiteral("fmContr") : ParentName, QString::fromLatin1(key));
}

void TfrmEditContr::buildActions()
{
    aPrintF = NewFormAction(this, QStringLiteral("aPrintF"), QString());
    SetActionProgramImage(aPrintF, piFolderOpen);
    connect(aPrintF, &QAction::triggered, this, &TfrmEditContr::aPrintFExecute);
    btnPrintF = newPosButton(panToolBar, "btnPrintF", aPrintF);
    // The toolbar's layout must be a horizontal box, because the cast is not checked at run time.
    static_cast<QHBoxLayout *>(panToolBar->layout())->insertWidget(2, btnPrintF);
}

// Partner, person and validity under the number; the file path; the sum and
// the amount with their boxes; the external box beside posting.
void TfrmEditContr::buildHeader()
{
    lcbPersonName->setKeyField(QStringLiteral("kaid"));
    lcbPersonName->setListField(QStringLiteral("Name"));
    // Key 0 stands for no person; headerParams turns it into null.
    lcbPersonName->setEmptyValue(0);
    // The payment group is hidden but still needed: its person list feeds this combo, and
    // takePerson and clearContract refresh it there.
    m_persons->setDataSet(gbPayment->cdsPayMPersons);
    lcbPersonName->setListSource(m_persons);
    edToDate->setCalendarPopup(true);
    edToDate->setMinimumWidth(140);
    edSumm->setDecimalPlaces(2);
    edSumm->setMaximumWidth(140);
    edAmount->setMaximumWidth(140);
    edFindKA->setMinimumHeight(edFindKA->height());
    QGridLayout &fields = *HeaderFields;
    fields.addWidget(lToDate, 0, 2);
    fields.addWidget(edToDate, 0, 3, Qt::AlignLeft);
    fields.addWidget(edFindKA, 1, 0, 1, 5);
    fields.addWidget(lPersonname, 2, 0);
    fields.addWidget(lcbPersonName, 2, 1, 1, 3);
    fields.addWidget(btnPersonName, 2, 4);
    fields.addWidget(lFPath, 3, 0);
    fields.addWidget(edFPath, 3, 1, 1, 3);
    fields.addWidget(btnAddFPath, 3, 4);
    auto *summ = new QHBoxLayout;
    for (QWidget *control : std::initializer_list<QWidget *>{chbSumm, edSumm, stCurrShortName})
        summ->addWidget(control);
    summ->addSpacing(16);
    for (QWidget *control : std::initializer_list<QWidget *>{chbAllAmount, edAmount, stMeasureName})
        summ->addWidget(control);
    summ->addStretch();
    fields.addLayout(summ, 4, 0, 1, 5);
    // Column 3 takes the spare width, so the edits that span columns 1 to 3 grow while the small
    // buttons in column 4 keep their size.
    fields.setColumnStretch(3, 1);
    HeaderMarks->insertWidget(1, chbExport);
    Totals->PlaceFooterCaptions();
    // Each call places its second widget right after its first, so the chain has to be written in
    // the order the user walks it.
    setTabOrder(edNum1, edToDate);
    setTabOrder(edToDate, edFindKA);
    setTabOrder(edFindKA, lcbPersonName);
    setTabOrder(lcbPersonName, edFPath);
    setTabOrder(edFPath, chbSumm);
    setTabOrder(chbSumm, edSumm);
    setTabOrder(edSumm, chbAllAmount);
    setTabOrder(chbAllAmount, edAmount);
    setTabOrder(edAmount, edNotes);
    setTabOrder(edNotes, chbPosting);
    setTabOrder(chbPosting, chbExport);
}

void TfrmEditContr::buildPositionBar()
{
    btnAdd = newPosButton(gbPos, "btnAdd", aCIns);
    btnProps = newPosButton(gbPos, "btnProps", aCUpd);
    btnDel = newPosButton(gbPos, "btnDel", aCDel);
    int place = 0;
    // Places 0, 1 and 2 put the buttons in this order in front of whatever the bar already holds.
    for (QToolButton *button : {btnAdd, btnProps, btnDel})
        PositionBar->insertWidget(place++, button);
    // Works on a copy of the declared columns; nothing changes in the grid until setColumns hands
    // the whole list back.
    QList<GridColumn> columns = dbgWaybillDet->gridColumns().declared();
    // A line without a shipped amount shows a blank cell instead of a formatted zero.
    const auto amount = [](const QVariant &value, int) {
        return value.isNull() ? QString() : formatNumber(value.toDouble(), CurrentDisplayFormats().AmountFormat);
    };
    for (GridColumn &column : columns) {
        if (column.name == u"colStatus" || column.name == u"colSummDef")
            column.visible = false;
    }
    columns.append({.name = QStringLiteral("colShippedAmount"), .fieldName = QStringLiteral("shippedamount"),
                    .getText = amount});
    dbgWaybillDet->setColumns(columns);
}

void TfrmEditContr::connectControls()
{
    // The currency of a contract changes without converting its prices.
    disconnect(cbCurr, &TdnDBLookupCombo::OnChange, this, nullptr);
    // For edits that only touch the header. While setid fills the controls their signals arrive
    // here too and must not mark the contract as changed.
    const auto modified = [this] {
        if (!m_loading) {
            State().setHeaderChanged(true);
            requestActionUpdate();
        }
    };
    // Wraps a member handler for connect: it is skipped during loading and otherwise run through
    // runReporting, so each slot does not need its own guard.
    const auto reporting = [this](void (TfrmEditContr::*handler)()) {
        return [this, handler] {
            if (!m_loading)
                runReporting(this, [this, handler] { (this->*handler)(); });
        };
    };
    // Has to follow the disconnect above, which drops every link from this signal to the form and
    // would take this one with it.
    connect(cbCurr, &TdnDBLookupCombo::OnChange, this, reporting(&TfrmEditContr::cbCurrChanged));
    connect(chbExport, &QCheckBox::toggled, this, reporting(&TfrmEditContr::chbExportChanged));
    connect(edDate, &QDateEdit::dateChanged, this, reporting(&TfrmEditContr::edDateChanged));
    connect(edFindKA, &TvtKASearchEdit::OnChange, this, modified);
    connect(lcbPersonName, &TdnDBLookupCombo::OnChange, this, modified);
    connect(edToDate, &QDateEdit::dateChanged, this, modified);
    // textEdited comes from the user's typing only. Text set by the program, as in loadContract or
    // GetSummAll, passes unnoticed, so chooseFile has to raise the flag itself.
    connect(edFPath, &QLineEdit::textEdited, this, modified);
    connect(edSumm, &QLineEdit::textEdited, this, modified);
    connect(edAmount, &QLineEdit::textEdited, this, modified);
    connect(chbSumm, &QCheckBox::toggled, this, [this, modified] {
        // The amount can be typed only together with the sum, so its box is cleared as well. The
        // blocker keeps that box's own handler from running in the middle of this one.
        if (!chbSumm->isChecked()) {
            const QSignalBlocker quiet(chbAllAmount);
            chbAllAmount->setChecked(false);
        }
        modified();
        showSumMode();
        // The recalculation fills the sum again once it is no longer typed.
        State().setTotalsStale(true);
    });
    connect(chbAllAmount, &QCheckBox::toggled, this, [this, modified] {
        modified();
        showSumMode();
        State().setTotalsStale(true);
    });
    // aCurActionExecute decides by the focused control what to pick, so the focus must move before
    // the action is triggered.
    const auto focusThenAct = [this](QWidget *control) {
        return [this, control] {
            control->setFocus();
            aCurAction->trigger();
        };
    };
    connect(btnAddFPath, &QToolButton::clicked, this, focusThenAct(edFPath));
    connect(btnPersonName, &QToolButton::clicked, this, focusThenAct(lcbPersonName));
    // Covers positions posted from elsewhere, such as the line editor, which writes straight into
    // Doc.
    connect(&Doc, &DocModel::positionPosted, this, [this] { State().setTotalsStale(true); });
}

void TfrmEditContr::SetParentName(const QString &name)
{
    ParentName = name;
    // lang() reads from another section now, so its texts have to be fetched again.
    SetCaptions();
}

void TfrmEditContr::SetCaptions()
{
    // Runs in the constructor and again from setid and SetParentName, because some captions depend
    // on the side of the contract and on the section.
    TfrmBaseWBDocOut::SetCaptions();
    edFindKA->SetCaptions();
    edFindKA->setSearchNames({waybillText("KAgent") + QStringLiteral(";name")});
    gbPos->setCaption(u' ' + contr("ContrGoods") + u' ');
    Header->lCurr->setText(waybillText("Curr") + u':');
    lPersonname->setText(contr("Responsible") + u':');
    lToDate->setText(contr("ToDate") + u':');
    chbSumm->setText(contr("ContrSum"));
    chbAllAmount->setText(contr("AllAmmount"));
    lFPath->setText(contr("FPath") + u':');
    aPrint->setToolTip(contr("PrintFRF"));
    aPrintF->setToolTip(contr("PrintF"));
    aPrintF->setText(contr("PrintF"));
    aCIns->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Add")));
    aCIns->setToolTip(waybillText("NewPos"));
    aCUpd->setText(GetLangText(QStringLiteral("Common"), QStringLiteral("Properties")));
    aCUpd->setToolTip(waybillText("EditPos"));
    Totals->lTot->setText(waybillText("withNDS") + u':');
    Totals->lTotNDSOut->setText(waybillText("outNDS") + u':');
    Totals->lTotNDS->setText(waybillText("NDS") + u':');
    // For a supplier contract the same box is worded as import, for a customer contract as export;
    // the stored flag isexternal is one for both.
    chbExport->setText(lang(isSupplierContract() ? "ByImport" : "ByExport"));
    const std::pair<const char *, QString> captions[] = {
        {"colRecNo", waybillText("NumEx")},         {"colMatName", waybillText("MatNameFull")},
        {"colMeasureName", waybillText("Measure")}, {"colAmount", waybillText("Amount")},
        {"colShippedAmount", isSupplierContract() ? GetLangText(QStringLiteral("fmWMat"), QStringLiteral("InDate"))
                                                  : waybillText("Shipped")},
    };
    for (const auto &[column, caption] : captions)
        dbgWaybillDet->setColumnCaption(QString::fromLatin1(column), caption);
}

// ---- loading ------------------------------------------------------------------

void TfrmEditContr::setid(int id)
{
    // A GrpID of 0 or less means a customer contract, a positive one a supplier contract. This
    // must be settled before reserveNumber, which draws from the numbering of this kind.
    DocNumKind = GrpID <= 0 ? dnkContractOut : dnkContractIn;
    TfrmBaseWBDocOut::setid(id);
    {
        // Holds until the end of the block, even when loading throws, so the handlers cannot stay
        // switched off.
        const QScopedValueRollback loading(m_loading, true);
        ID = id;
        State().setRate(1);
        // Needed before loading too: loadContract skips a null person and, for a contract not
        // found, all header fields, and would otherwise leave the values shown before.
        clearContract();
        if (id != 0)
            loadContract(id);
        else
            reserveNumber();
        const bool editing = id != 0;
        setWindowTitle(lang(isSupplierContract() ? (editing ? "TitleEditIn" : "TitleAddIn")
                                                 : (editing ? "TitleEditOut" : "TitleAddOut")));
        SetCaptions();
        showSumMode();
    }
    // Reset after the loading, which fills controls and writes positions, so that a freshly opened
    // contract has nothing to save.
    State().setHeaderChanged(false);
    State().setPositionsChanged(false);
    // The sum and amount of the loaded lines have not been added up yet.
    State().setTotalsStale(true);
    requestActionUpdate();
}

void TfrmEditContr::clearContract()
{
    // A new contract is valid for one year by default: from 15 March to 15 March of the next year.
    // 29 February becomes 28 February.
    edToDate->setDate(edDate->date().addYears(1));
    edFPath->clear();
    // Finds the currency marked with DEF = 1. When there is none the lookup yields 0 and the combo
    // keeps what it has.
    const int baseCurrency = cdsCurr->lookup(QStringLiteral("DEF"), {1}, QStringLiteral("CURRID")).toInt();
    if (baseCurrency > 0)
        cbCurr->SetKeyValue(baseCurrency);
    stCurrShortName->setText(cbCurr->currentText());
    stMeasureName->clear();
    DSRefresh(gbPayment->cdsPayMPersons, QStringLiteral("kaid"), 0, false, true);
    lcbPersonName->SetKeyValue(0);
    edFindKA->SetRemoteServer(&Connection());
    edFindKA->SetID(0);
    for (QCheckBox *box : {chbSumm, chbAllAmount, chbExport})
        box->setChecked(false);
    edSumm->clear();
    edAmount->clear();
    // MatPrecision is in the notation of RoundToDigits, where decimals are negative: -3 there
    // means 3 decimal places here.
    edAmount->setDecimalPlaces(-Profile().MatPrecision);
    // Forgets the number without giving it back; after Apply on a new contract the stored contract
    // owns it.
    ReservedNum = 0;
}

void TfrmEditContr::loadContract(int id)
{
    const auto contract = OpenProvider(Connection(), QStringLiteral("pContr_Get"), {{QStringLiteral("docid"), id}});
    // For an unknown id the header stays as clearContract left it.
    if (!contract->isEmpty()) {
        const auto value = [&contract](const char16_t *field) { return contract->fieldByName(field); };
        chbPosting->setChecked(value(u"checked")->asInteger() == csInForce);
        edNum1->setText(value(u"num")->asString());
        const QDateTime ondate = value(u"ondate")->asDateTime();
        edDate->setDate(ondate.date());
        edTime->setTime(ondate.time());
        edFindKA->SetID(value(u"kaid")->asInteger());
        edNotes->setText(value(u"notes")->asString());
        cbCurr->SetKeyValue(value(u"currid")->asInteger());
        stCurrShortName->setText(cbCurr->currentText());
        // A null person keeps the 0 set by clearContract.
        if (!value(u"personid")->isNull())
            lcbPersonName->SetKeyValue(value(u"personid")->asInteger());
        edToDate->setDate(value(u"todate")->asDateTime().date());
        // Null is shown as an empty edit and not as 0, matching numberOrNull, which sends an empty
        // edit back as null.
        for (const auto &[edit, field] : {std::pair{edSumm, u"summ"}, std::pair{edAmount, u"amount"}}) {
            if (value(field)->isNull())
                edit->clear();
            else
                edit->setValue(value(field)->asFloat());
        }
        chbSumm->setChecked(value(u"ismanualsumm")->asInteger() == 1);
        chbAllAmount->setChecked(value(u"ismanualamount")->asInteger() == 1);
        chbExport->setChecked(value(u"isexternal")->asInteger() == 1);
        edFPath->setText(value(u"fpath")->asString());
    }
    loadLines(id);
}

// The lines become positions with temporary ids; the save writes them anew.
void TfrmEditContr::loadLines(int id)
{
    const auto lines = OpenProvider(Connection(), QStringLiteral("pContrDet_Get"), {{QStringLiteral("docid"), id}});
    AppendByFieldName(*lines, Doc.mdDet);
    // Counts downwards, so three lines get -1, -2 and -3. The value 0 must stay free, because
    // runLineEditor takes it as a request for a new line.
    int posid = 0;
    Doc.forEachPosition([this, &posid] {
        TMemoryDataSet &positions = Doc.mdDet;
        positions.edit();
        positions.fieldByName(u"posid")->setValue(--posid);
        positions.fieldByName(u"postype")->setValue(ptGoods);
        // A rate of 1, as in the header: prices are already in the contract's currency.
        positions.fieldByName(u"onvalue")->setValue(1.0);
        Doc.UpdatePos();
    });
    Doc.mdDet.first();
    if (!Doc.mdDet.isEmpty())
        Positions->SelectFocusedNode();
}

void TfrmEditContr::reserveNumber()
{
    // The number is taken from the server when the form opens, so giveNumberBack has to return it
    // if the contract is never stored.
    ReservedNum = GetDocNum(Connection(), DocNumKind, 1);
    edNum1->setText(QString::number(ReservedNum));
}

// ---- the sum and amount modes ---------------------------------------------------

void TfrmEditContr::showSumMode()
{
    // GetSummAll and runLineEditor ask the same function, which keeps the enabled edits, the
    // computed figures and the line editor in step.
    const ContractSumMode mode = contractSumMode(chbSumm->isChecked(), chbAllAmount->isChecked());
    edSumm->setEnabled(mode.summTyped);
    edAmount->setEnabled(mode.amountTyped);
    chbAllAmount->setEnabled(mode.allAmountEnabled);
}

void TfrmEditContr::GetSummAll()
{
    TfrmBaseWBDocOut::GetSummAll();
    const ContractSumMode mode = contractSumMode(chbSumm->isChecked(), chbAllAmount->isChecked());
    double amount = 0;
    QString measure;
    TMemoryDataSet &positions = Doc.mdDet;
    if (!positions.isEmpty()) {
        // One measure is shown for the whole amount: that of the current line, read before the
        // loop moves the cursor.
        measure = positions.fieldByName(u"msrname")->asString();
        const int current = positions.recNo();
        // Keeps the grid from following the cursor through the loop; the user's line is restored
        // afterwards by its number.
        const ControlsDisabled quiet(positions);
        for (positions.first(); !positions.eof(); positions.next())
            amount += positions.fieldByName(u"amount")->asFloat();
        positions.setRecNo(current);
    }
    stMeasureName->setText(measure);
    // A figure the user typed is left alone. Otherwise lines of 2.5 and 1.25 give an amount of
    // 3.75, and a sum of 10.129 is shown as 10.13.
    if (!mode.summTyped)
        edSumm->setValue(RoundToDigits(-2, State().summCurr()));
    if (!mode.amountTyped)
        edAmount->setValue(RoundToDigits(Profile().MatPrecision, amount));
}

// ---- actions ----------------------------------------------------------------------

void TfrmEditContr::ActionListUpdate()
{
    TfrmBaseWBDocOut::ActionListUpdate();
    Totals->lTotal->setText(waybillText("TotalIn") + u' ' + cbCurr->currentText() + u':');
    const bool hasLines = !Doc.mdDet.isEmpty();
    // Set after the base call, so these states win over what the base chose for the same actions.
    aCUpd->setEnabled(hasLines);
    aCDel->setEnabled(hasLines);
    aCIns->setEnabled(true);
    aPrint->setEnabled(true);
    aPrintF->setEnabled(!edFPath->text().trimmed().isEmpty());
    // A number and a partner are the whole minimum. CheckInput relies on the state of aOK computed
    // here.
    const bool ready = !edNum1->text().trimmed().isEmpty() && edFindKA->KAID() > 0;
    aOK->setEnabled(ready);
    // Apply also needs unsaved changes, while OK may be used just to close.
    aApply->setEnabled(ready && State().needsSaving());
    showMissing(edNum1, edNum1->text().trimmed().isEmpty());
    showMissing(edFindKA->editor(), edFindKA->KAID() <= 0);
}

void TfrmEditContr::aCurActionExecute()
{
    TfrmBaseWBDocOut::aCurActionExecute();
    QWidget *focused = focusWidget();
    // The pick opens with the current partner or person selected, and the choice comes back
    // through WMRefresh. With the focus in the file path a file is chosen instead.
    if (holds(edFindKA, focused))
        ShowModalRef(this, PartnersFrameKind, PickViewType, QStringLiteral("TfmKAgent"), OnDate, edFindKA->KAID(), 1);
    else if (holds(lcbPersonName, focused))
        ShowModalRef(this, PersonsFrameKind, PickViewType, QStringLiteral("TfmKAgent"), OnDate,
                     lcbPersonName->KeyValue(), 0);
    else if (holds(edFPath, focused))
        chooseFile();
}

void TfrmEditContr::chooseFile()
{
    const QString typed = edFPath->text().trimmed();
    const QString chosen = ChooseFileToOpen(this, lFPath->text(), typed);
    // An empty answer means the choice was cancelled; the typed path stays.
    if (chosen.isEmpty())
        return;
    edFPath->setText(QDir::toNativeSeparators(chosen));
    State().setHeaderChanged(true);
    requestActionUpdate();
}

// ---- printing ---------------------------------------------------------------------

// The contract's own variables go before the base's: the goods go from the
// supplier (KAOUT) to the customer (KAIN), one of them our enterprise.
std::optional<QVariant> TfrmEditContr::frDocGetValue(const QString &name)
{
    // The table holds lower-case names, so a report may write its variables in any case.
    const QString key = name.toLower();
    const QString partner = edFindKA->KAgent().values().name;
    const QString own = Profile().CurrentEntInfo.ShortName;
    const std::pair<const char16_t *, QVariant> values[]{
        {u"notes", edNotes->text()},
        {u"kain", isSupplierContract() ? own : partner},
        {u"kaout", isSupplierContract() ? partner : own},
        {u"summall", edSumm->text()},
        {u"summamount", edAmount->text()},
        {u"shippedamount", 0},
        {u"shippedsumm", 0},
        {u"paidsumm", 0},
        {u"personname", lcbPersonName->currentText()},
        {u"todate", edToDate->text()},
        {u"currname", cbCurr->currentText()},
    };
    // The first match wins; a name not listed here is left to the base form.
    for (const auto &[variable, value] : values) {
        if (key == variable)
            return value;
    }
    return TfrmBaseWBDocOut::frDocGetValue(name);
}

void TfrmEditContr::aPrintFExecute()
{
    // The result is not needed, since OpenContractFile tells the user itself about a refusal or a
    // failed opening.
    runReporting(this, [this] { OpenContractFile(edFPath->text()); });
}

void TfrmEditContr::aCInsExecute()
{
    // Position id 0 asks the line editor for a new line.
    runLineEditor(0);
}

void TfrmEditContr::aCUpdExecute()
{
    if (!Doc.mdDet.isEmpty())
        runLineEditor(Doc.mdDet.fieldByName(u"posid")->asInteger());
}

void TfrmEditContr::aBallanceExecute()
{
    // The right to see balances is checked first, so a user without it is told so even when no
    // partner is chosen.
    if (!Profile().ShowBalance) {
        ShowAccessDenied();
        return;
    }
    if (edFindKA->KAID() > 0)
        ShowPartnerBalance(edFindKA->KAID());
}

void TfrmEditContr::WMRefresh(int id, int refreshCode)
{
    // Entry for messages from other windows: id is the picked partner or person and is not used
    // for a written position. Unknown codes only refresh the actions.
    runReporting(this, [&] {
        switch (refreshCode) {
        case rcPositionWritten:
            positionWritten();
            break;
        case rcPartner:
            edFindKA->SetID(id);
            State().setHeaderChanged(true);
            break;
        case rcPerson:
            takePerson(id);
            break;
        default:
            break;
        }
        requestActionUpdate();
    });
}

// The persons are read again; the combo keeps its choice unless it has the
// focus, then it takes the picked person.
void TfrmEditContr::takePerson(int personid)
{
    // Remembered before the list is read again, because the refresh may move the combo to another
    // person.
    const int kept = lcbPersonName->KeyValue();
    DSRefresh(gbPayment->cdsPayMPersons, QStringLiteral("kaid"), personid, false, true);
    lcbPersonName->SetKeyValue(holds(lcbPersonName, focusWidget()) ? personid : kept);
}

void TfrmEditContr::positionWritten()
{
    GetSummAll();
    Positions->SelectFocusedNode();
    // The sum and amount just recalculated belong to the header, so it has to be saved as well.
    State().setHeaderChanged(true);
}

// ---- the lines ---------------------------------------------------------------------

void TfrmEditContr::prepareLineEditor(TfrmEditPosition &editor)
{
    editor.setConnection(&Connection());
    editor.SetParentName(QStringLiteral("fmWaybill"));
    // The editor works directly on this form's positions, so nothing has to be copied back after
    // it closes.
    editor.PosTable = &Doc;
    editor.OnValue = 1;
    // An external contract is handled without VAT, which is also why runLineEditor locks the VAT
    // edit then.
    editor.NDSPayer = !chbExport->isChecked();
    editor.BaseCurrName = Profile().BaseCurrShortName;
    editor.SetCurrID(cbCurr->KeyValue());
    editor.SetCurrShortName(cbCurr->currentText());
    editor.SetDocType(DocNumKind);
    // A contract line stores no warehouse, so the editor does not ask for one.
    for (QWidget *warehouse : std::initializer_list<QWidget *>{editor.lWHouse, editor.cbWHouse, editor.sbAddWHouse})
        warehouse->hide();
    // Takes the same way as a refresh from another window, so the totals and the actions are
    // updated while the editor is still open.
    connect(&editor, &TfrmEditPosition::PositionWritten, this, [this] { WMRefresh(0, rcPositionWritten); });
}

void TfrmEditContr::runLineEditor(int posid)
{
    try {
        TfrmEditPosition editor;
        prepareLineEditor(editor);
        // A new line is dated by the header as it stands in the controls; an existing one takes
        // OnDate and brings its own VAT rate along.
        if (posid == 0) {
            editor.SetOnDate(Header->DocDateTime());
        } else {
            editor.SetOnDate(OnDate);
            editor.NDS = Doc.mdDet.fieldByName(u"nds")->asFloat();
        }
        editor.setid(posid);
        editor.SetCurrName(cbCurr->currentText());
        // Applied after setid, so that loading the position cannot switch the edits back. With
        // only the sum typed, prices are locked and the amount stays open; with the amount typed
        // too, both are locked.
        const ContractSumMode mode = contractSumMode(chbSumm->isChecked(), chbAllAmount->isChecked());
        editor.edAmount->setEnabled(mode.lineAmountEditable);
        editor.edPrice->setEnabled(mode.linePriceEditable);
        editor.edPriceNoNDS->setEnabled(mode.linePriceEditable);
        editor.edNDS->setEnabled(!chbExport->isChecked());
        editor.setWindowTitle(waybillText(posid == 0 ? "PosAdd" : "PosEdit"));
        RunModal(editor);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    // Reached after an error as well, so the keyboard returns to the lines either way.
    if (!Doc.mdDet.isEmpty())
        dbgWaybillDet->setFocus();
}

void TfrmEditContr::cbCurrChanged()
{
    stCurrShortName->setText(cbCurr->currentText());
    const int currid = cbCurr->KeyValue();
    const QString name = cbCurr->currentText();
    // Only the currency id and name are replaced in the lines; the prices keep their figures.
    Doc.forEachPosition([this, currid, &name] {
        Doc.mdDet.edit();
        Doc.mdDet.fieldByName(u"currid")->setValue(currid);
        Doc.mdDet.fieldByName(u"currname")->setValue(name);
        Doc.mdDet.post();
    });
    State().setHeaderChanged(true);
    State().setTotalsStale(true);
}

// An external contract's goods carry no VAT.
void TfrmEditContr::chbExportChanged()
{
    Doc.forEachPosition([this] {
        Doc.mdDet.edit();
        // Cleared to null and not set to 0; lines() passes the null on to be stored.
        Doc.mdDet.fieldByName(u"nds")->clear();
        Doc.UpdatePos();
    });
    State().setHeaderChanged(true);
    State().setTotalsStale(true);
}

void TfrmEditContr::edDateChanged()
{
    State().setHeaderChanged(true);
    // Makes NewSave send the lines again together with the new date.
    State().setPositionsChanged(true);
    State().setTotalsStale(true);
}

// ---- saving ------------------------------------------------------------------------

bool TfrmEditContr::CheckInput()
{
    // Trusts the last ActionListUpdate, so a new condition for saving belongs there.
    return aOK->isEnabled();
}

std::unique_ptr<DocumentSave> TfrmEditContr::NewSave()
{
    // Kept in a member because ContractSave holds a reference to it and writes the id into it on
    // commit. Assigning a fresh value also drops the lines of an earlier save.
    m_saving = {.docid = ID, .header = headerParams()};
    if (State().positionsChanged())
        m_saving.lines = lines();
    return std::make_unique<ContractSave>(Connection(), m_saving);
}

void TfrmEditContr::Saved()
{
    TfrmBaseWBDocOut::Saved();
    // From here on the contract counts as stored, so giveNumberBack leaves its number alone.
    ID = m_saving.docid;
    m_saved = true;
}

// Apply keeps a draft open as stored, even a new one; a contract in force closes.
bool TfrmEditContr::FormCloseQuery(int &modalResult)
{
    // Closing without saving: a number reserved for a contract that was never stored goes back.
    if (modalResult != mrOk && modalResult != mrYes) {
        giveNumberBack();
        return true;
    }
    // Cleared before the base runs its save, so that afterwards it tells whether this very attempt
    // succeeded.
    m_saved = false;
    const bool closes = TfrmBaseWBDocOut::FormCloseQuery(modalResult);
    // Either the form may close anyway or nothing was stored; in both cases the base's answer
    // stands.
    if (closes || !m_saved)
        return closes;
    if (chbPosting->isChecked())
        return true;
    // Reading the stored contract again gives the lines new temporary ids and clears the change
    // flags.
    runReporting(this, [this] { setid(m_saving.docid); });
    return false;
}

ProviderParams TfrmEditContr::headerParams() const
{
    const int person = lcbPersonName->KeyValue();
    // ContractSave puts docid in front of these. The sum and amount are sent even when they were
    // computed; the two ismanual flags tell which of them were typed.
    return {{QStringLiteral("doctype"), wtypeOf(isSupplierContract() ? DocKind::ContractIn : DocKind::ContractOut)},
            {QStringLiteral("pdocid"), QVariant()},
            {QStringLiteral("kaid"), edFindKA->KAID()},
            {QStringLiteral("ondate"), Header->DocDateTime()},
            {QStringLiteral("num"), edNum1->text().trimmed()},
            {QStringLiteral("checked"), chbPosting->isChecked() ? csInForce : csDraft},
            {QStringLiteral("deleted"), 0},
            {QStringLiteral("fpath"), textOrNull(edFPath->text())},
            {QStringLiteral("notes"), textOrNull(edNotes->text())},
            {QStringLiteral("currid"), cbCurr->KeyValue()},
            {QStringLiteral("personid"), person > 0 ? QVariant(person) : QVariant()},
            {QStringLiteral("todate"), DayEnd(edToDate->date())},
            {QStringLiteral("summ"), numberOrNull(*edSumm)},
            {QStringLiteral("amount"), numberOrNull(*edAmount)},
            {QStringLiteral("ismanualsumm"), chbSumm->isChecked() ? 1 : 0},
            {QStringLiteral("ismanualamount"), chbAllAmount->isChecked() ? 1 : 0},
            {QStringLiteral("isexternal"), chbExport->isChecked() ? 1 : 0}};
}

QList<ContractLineRow> TfrmEditContr::lines() const
{
    const TMemoryDataSet &positions = Doc.mdDet;
    // The field positions are looked up once, since valueAt below needs an index for every cell.
    const auto column = [&positions](const char16_t *name) { return positions.fieldByName(name)->index(); };
    const int matid = column(u"matid"), amount = column(u"amount"), price = column(u"price"),
              currid = column(u"currid"), nds = column(u"nds");
    // Reads by row number without moving the cursor, so the grid keeps its line. Null stays null,
    // and -6 digits turn 12.3456789 into 12.345679.
    const auto rounded = [&positions](int row, int field, int digits) {
        const QVariant value = positions.valueAt(row, field);
        return value.isNull() ? QVariant() : QVariant(RoundToDigits(digits, value.toDouble()));
    };
    QList<ContractLineRow> lines;
    for (int row = 0; row < positions.recordCount(); ++row)
        lines.append({.matid = positions.valueAt(row, matid).toInt(),
                      .amount = rounded(row, amount, Profile().MatPrecision),
                      .price = rounded(row, price, -6),
                      .currid = positions.valueAt(row, currid),
                      .nds = rounded(row, nds, -6)});
    return lines;
}

void TfrmEditContr::giveNumberBack()
{
    // Nothing to return for a stored contract, nor when no number is held.
    if (ID != 0 || ReservedNum <= 0)
        return;
    try {
        // A failure is only logged, because it must not keep the form from closing; the cost is a
        // gap in the numbering.
        GiveBackDocNum(Connection(), DocNumKind, QString(), ReservedNum);
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmEditContr number given back: %1").arg(QString::fromUtf8(e.what())));
    }
    // Keeps a second close from giving the same number back again.
    ReservedNum = 0;
}
