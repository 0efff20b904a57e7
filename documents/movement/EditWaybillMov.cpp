/*
 * Runs the dialog that moves goods from one warehouse to another, with up to three persons named
 * on the document. setid loads a stored, copied or empty movement into the header combos, and
 * AddMats turns picked stock batches into positions once they are claimed on the server.
 * ActionListUpdate decides from the combos and positions whether saving is possible; a save then
 * takes its values through NewSave and hands the stored id back through Saved. Code that fills
 * combos itself holds m_loading, so that their change handler reacts to the user alone, and must
 * then keep DefaultWID equal to the source warehouse by hand.
 */
#include "documents/movement/EditWaybillMov.h"

#include "common/MessageDlg.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/base/StoredDocument.h"
#include "documents/editors/EditorControls.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/dnGroupBox.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

// The turn kind written with each batch row that AddMats adds for a claimed batch.
constexpr int ReservationTurn = 2;
constexpr int WarehouseViewType = 7;
constexpr int PersonViewType = 8;
// Given as the date of the batch query in AddMats in place of the document's own date.
const QDateTime AllStock(QDate(9999, 12, 31), QTime(23, 59, 59));

// A combo may give the focus to a child widget, and isAncestorOf is false for the widget itself,
// so both tests are needed. With nothing focused the answer is false.
bool holds(const QWidget *control, const QWidget *focused)
{
    return focused && (control == focused || control->isAncestorOf(focused));
}

// Key 0 is the combos' empty value, so it becomes nullopt here and is not passed on as an id.
std::optional<int> chosen(const TdnDBLookupCombo &combo)
{
    return combo.KeyValue() > 0 ? std::optional<int>(combo.KeyValue()) : std::nullopt;
}

} // namespace

// The combos and buttons are owned by gbHeader, and the data set and sources by the dialog,
// through Qt parenting. No list is opened here: clearCombos gives the data sets their connection
// and opens them when setid first runs.
TfrmEditWaybillMov::TfrmEditWaybillMov(QWidget *parent)
    : TfrmBaseWBDocOut(parent), lWHouseOut(newLabel(gbHeader, "lWHouseOut")),
      lcbWHouseOut(named(new TdnDBLookupCombo(gbHeader), "lcbWHouseOut")),
      btnWHouseOut(newReferenceButton(gbHeader, "btnWHouseOut")), lWHouseIn(newLabel(gbHeader, "lWHouseIn")),
      lcbWHouseIn(named(new TdnDBLookupCombo(gbHeader), "lcbWHouseIn")),
      btnWHouseIn(newReferenceButton(gbHeader, "btnWHouseIn")), lPersonNameOut(newLabel(gbHeader, "lPersonNameOut")),
      lcbPersonNameOut(named(new TdnDBLookupCombo(gbHeader), "lcbPersonNameOut")),
      btnPersonOut(newReferenceButton(gbHeader, "btnPersonOut")), lPersonNameIn(newLabel(gbHeader, "lPersonNameIn")),
      lcbPersonNameIn(named(new TdnDBLookupCombo(gbHeader), "lcbPersonNameIn")),
      btnPersonIn(newReferenceButton(gbHeader, "btnPersonIn")), lMiddlePerson(newLabel(gbHeader, "lMiddlePerson")),
      lcbMiddlePerson(named(new TdnDBLookupCombo(gbHeader), "lcbMiddlePerson")),
      btnMiddlePerson(newReferenceButton(gbHeader, "btnMiddlePerson")),
      cdsWhouse(named(new TdnClientDataSet(this), "cdsWhouse")), m_warehouses(new TDataSource(this)),
      m_persons(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditWaybillMov"));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    RefreshClassName = QStringLiteral("TfmWaybillMov");
    DocNumKind = dnkWaybillMove;
    // The payment group is hidden but still needed: its cdsPayMPersons data set supplies the three
    // person combos.
    gbPayment->hide();
    setMinimumSize(700, 400);
    resize(900, 620);
    cdsWhouse->setProviderName(QStringLiteral("pWHouse_List"));
    buildHeader();
    BuildAddMenu();
    connectControls();
    dbgWaybillDet->installEventFilter(this);
    SetCaptions();
}

TfrmEditWaybillMov::~TfrmEditWaybillMov() = default;

// WMRefresh saves and restores the person keys by position in this list, so both of its passes
// must see the same order.
QList<TdnDBLookupCombo *> TfrmEditWaybillMov::personCombos() const
{
    return {lcbPersonNameOut, lcbPersonNameIn, lcbMiddlePerson};
}

// The warehouses under the number, the three persons below them.
void TfrmEditWaybillMov::buildHeader()
{
    m_warehouses->setDataSet(cdsWhouse);
    m_persons->setDataSet(gbPayment->cdsPayMPersons);
    for (TdnDBLookupCombo *combo : {lcbWHouseOut, lcbWHouseIn}) {
        combo->setKeyField(QStringLiteral("wid"));
        combo->setListSource(m_warehouses);
    }
    for (TdnDBLookupCombo *combo : personCombos()) {
        combo->setKeyField(QStringLiteral("kaid"));
        combo->setListSource(m_persons);
    }
    const std::tuple<QLabel *, TdnDBLookupCombo *, QToolButton *> rows[] = {
        {lWHouseOut, lcbWHouseOut, btnWHouseOut},         {lWHouseIn, lcbWHouseIn, btnWHouseIn},
        {lPersonNameOut, lcbPersonNameOut, btnPersonOut}, {lPersonNameIn, lcbPersonNameIn, btnPersonIn},
        {lMiddlePerson, lcbMiddlePerson, btnMiddlePerson},
    };
    int row = 1;
    // The tab order is chained from the number through the five combos to the reason field; the
    // reference buttons are left out of the chain.
    QWidget *previous = edNum1;
    for (const auto &[label, combo, button] : rows) {
        combo->setListField(QStringLiteral("Name"));
        // The checks for a chosen key in this dialog are all "greater than 0", so an empty combo
        // must read as 0.
        combo->setEmptyValue(0);
        combo->setMinimumWidth(220);
        HeaderFields->addWidget(label, row, 0);
        HeaderFields->addWidget(combo, row, 1, 1, 3);
        HeaderFields->addWidget(button, row, 4);
        setTabOrder(previous, combo);
        previous = combo;
        ++row;
    }
    setTabOrder(previous, edReason);
    HeaderFields->setColumnStretch(3, 1);
    Totals->PlaceFooterCaptions();
}

void TfrmEditWaybillMov::connectControls()
{
    for (TdnDBLookupCombo *combo : {lcbWHouseOut, lcbWHouseIn, lcbPersonNameOut, lcbPersonNameIn, lcbMiddlePerson}) {
        // While m_loading is set the change comes from code and is ignored; otherwise loading a
        // movement would mark it as modified and could empty a warehouse combo halfway through.
        connect(combo, &TdnDBLookupCombo::OnChange, this, [this, combo] {
            if (m_loading)
                return;
            if (combo == lcbWHouseOut || combo == lcbWHouseIn)
                warehouseChosen(combo);
            // Comes after warehouseChosen, so that a refused warehouse is already emptied when the
            // change is recorded.
            DataModified();
            requestActionUpdate();
        });
    }
    const std::pair<QToolButton *, TdnDBLookupCombo *> buttons[] = {
        {btnWHouseOut, lcbWHouseOut},   {btnWHouseIn, lcbWHouseIn},         {btnPersonOut, lcbPersonNameOut},
        {btnPersonIn, lcbPersonNameIn}, {btnMiddlePerson, lcbMiddlePerson},
    };
    for (const auto &[button, combo] : buttons) {
        connect(button, &QToolButton::clicked, this, [this, combo = combo] {
            // The focus must move first, because aCurActionExecute tells from the focused combo
            // which reference list to open.
            combo->setFocus();
            aCurAction->trigger();
        });
    }
}

// ---- loading ----------------------------------------------------------------------

void TfrmEditWaybillMov::setid(int id)
{
    // Mutes the combo handlers until the function is left, by an exception too. The base class
    // loads first, since the person keys used below come from it.
    const QScopedValueRollback loading(m_loading, true);
    TfrmBaseWBDocOut::setid(id);
    // A copy has no id of its own yet, so it will be saved as a new movement, while the content is
    // still read by the id passed in.
    ID = CopyMode ? 0 : id;
    clearCombos();
    if (id > 0) {
        // The base class's partner is shown here as the person handing the goods out; Values()
        // writes that combo back as kaid and the receiving person as personid.
        if (KAID > 0)
            lcbPersonNameOut->SetKeyValue(KAID);
        // A movement hands no partner to the position editor.
        KAID = 0;
        if (PersonID.value_or(0) > 0)
            lcbPersonNameIn->SetKeyValue(*PersonID);
        // Uses the parameter and not ID, which is 0 for a copy; with ID a copy would lose its
        // warehouses.
        loadWarehouses(id);
    }
    setWindowTitle(waybillText(ID > 0 ? "TitleEditMov" : "TitleAddMov"));
    // A user without the right to post gets the box unticked and locked, with the reason in its
    // tooltip.
    if (!GetUserAccessByClass(QStringLiteral("TfmWaybillMov"), arPost)) {
        chbPosting->setToolTip(text("Common", "noRights"));
        chbPosting->setChecked(false);
        chbPosting->setEnabled(false);
    }
    HeaderModified = false;
    // Set at the end, so that nothing done during loading counts as an edit. The lines of a copy
    // are not stored under the new document yet, so they count as changed from the start.
    State().setPositionsChanged(CopyMode && !Doc.mdDet.isEmpty());
    State().setHeaderChanged(false);
    requestActionUpdate();
}

// Expects the caller to hold m_loading, since emptying the combos would otherwise run their change
// handler. The lists are opened on the first call only; later calls find them active and keep
// them.
void TfrmEditWaybillMov::clearCombos()
{
    cdsWhouse->setConnection(&Connection());
    gbPayment->cdsPayMPersons->setConnection(&Connection());
    if (!cdsWhouse->isActive())
        cdsWhouse->open();
    if (!gbPayment->cdsPayMPersons->isActive())
        gbPayment->cdsPayMPersons->open();
    for (TdnDBLookupCombo *combo : {lcbWHouseOut, lcbWHouseIn, lcbPersonNameOut, lcbPersonNameIn, lcbMiddlePerson})
        combo->SetKeyValue(0);
    // warehouseChosen does not run while loading, so the default warehouse has to be reset here as
    // well.
    DefaultWID = 0;
}

// Fills the combos that clearCombos has just emptied. Without a row for the id they stay empty,
// and a null personid leaves the middle person unchosen.
void TfrmEditWaybillMov::loadWarehouses(int id)
{
    const auto row = OpenProvider(Connection(), QStringLiteral("pWayBillMove_Get"), {{QStringLiteral("wbillid"), id}});
    if (row->isEmpty())
        return;
    lcbWHouseOut->SetKeyValue(row->fieldByName(u"sourcewid")->asInteger());
    // Set by hand for the same reason as in clearCombos: the muted handler does not follow the
    // source.
    DefaultWID = lcbWHouseOut->KeyValue();
    lcbWHouseIn->SetKeyValue(row->fieldByName(u"destwid")->asInteger());
    if (!row->fieldByName(u"personid")->isNull())
        lcbMiddlePerson->SetKeyValue(row->fieldByName(u"personid")->asInteger());
}

// ---- the warehouses ---------------------------------------------------------------

bool TfrmEditWaybillMov::sameWarehouses() const
{
    // Two different keys with the same shown name also count as one warehouse: keys 3 and 8 that
    // both read "Main" are the same here. Without a chosen source the answer is false, so two
    // empty combos do not clash.
    return lcbWHouseOut->KeyValue() > 0
           && (lcbWHouseOut->KeyValue() == lcbWHouseIn->KeyValue()
               || lcbWHouseOut->currentText().trimmed() == lcbWHouseIn->currentText().trimmed());
}

// Choosing the source as the destination (or the other way round) is refused
// at once: the combo just chosen is emptied.
void TfrmEditWaybillMov::warehouseChosen(TdnDBLookupCombo *combo)
{
    if (combo->KeyValue() > 0 && sameWarehouses()) {
        // The message is shown only when the state is interactive; the combo is emptied either
        // way.
        if (State().isInteractive())
            ShowMessageDlg(waybillText("SameWHErr"), mdkError, mdbOk);
        // Emptying the combo fires OnChange again; m_loading stops that second round.
        const QScopedValueRollback quiet(m_loading, true);
        combo->SetKeyValue(0);
    }
    // Reads the key after a possible refusal, so a refused source leaves a default of 0.
    if (combo == lcbWHouseOut)
        DefaultWID = lcbWHouseOut->KeyValue();
}

// ---- positions ----------------------------------------------------------------------

void TfrmEditWaybillMov::aAddMatListExecute()
{
    PickFromStock(spmMovement, lcbWHouseOut->KeyValue());
}

// Each batch becomes a position of its free rest (what neither stored nor
// temporary reservations hold), claimed for this dialog on the server.
void TfrmEditWaybillMov::AddMats(const QString &ids)
{
    runReporting(this, [&] {
        // tellSaved reads this flag to choose which lists to refresh.
        AddedFromList = true;
        Doc.mdDet.emptyDataSet();
        const auto batches = OpenProvider(Connection(), QStringLiteral("pWaybillDet_GetPosEx"),
                                          {{QStringLiteral("ondate"), AllStock}, {QStringLiteral("ids"), ids}});
        const int digits = Profile().MatPrecision;
        // Asked once, because the new positions reach Doc only after the loop. The ids count down
        // from it: starting at -1, three batches get -1, -2 and -3.
        const int firstPosId = Doc.NextPosID();
        QList<DocPos> positions;
        QList<BatchClaim> claims;
        QStringList names;
        for (batches->first(); !batches->eof(); batches->next()) {
            const auto field = [&batches](QStringView name) { return batches->fieldByName(name); };
            // With 5 remaining and 2 reserved, 3 are free. Rounding to the goods precision turns a
            // tiny floating-point leftover into 0, so that it does not become a position. A
            // skipped batch uses up no id, as ids follow the number of positions kept.
            const double free = RoundToDigits(digits, field(u"remain")->asFloat() - field(u"rsv")->asFloat());
            if (free <= 0)
                continue;
            DocPos pos;
            pos.posid = firstPosId - int(positions.size());
            pos.matid = field(u"matid")->asInteger();
            pos.wid = field(u"wid")->asInteger();
            pos.amount = free;
            pos.price = field(u"price")->asFloat();
            pos.nds = field(u"nds")->asFloat();
            pos.currid = field(u"currid")->asInteger();
            pos.onvalue = field(u"onvalue")->asFloat();
            pos.matname = field(u"matname")->asString();
            pos.msrname = field(u"msrname")->asString();
            pos.artikul = field(u"artikul")->asString();
            pos.barcode = field(u"barcode")->asString();
            pos.whname = field(u"whname")->asString();
            pos.producer = field(u"producer")->asString();
            positions.append(pos);
            names.append(pos.matname);
            // Ties the new line's temporary id to the id of the batch it takes from. positions,
            // names and claims grow together, so one index means the same batch in all three.
            claims.append({pos.posid, field(u"posid")->asInteger(), pos.matid, pos.wid, free});
        }
        // Every batch is claimed in one call: the stock another session took
        // meanwhile refuses the whole list, and nothing is held.
        if (const std::optional<QString> refusal = mdTmpIds.claimAllOrRefusal(claims, names)) {
            // Returning here comes before any row is written, so a refused list adds neither turns
            // nor positions.
            ShowMessageDlg(*refusal, mdkError, mdbOk);
            return;
        }
        {
            // The inner block ends the pause of the bound controls as soon as the rows are in.
            // Each row repeats its claim, so the document's turns match what was claimed on the
            // server.
            const ControlsDisabled quiet(Doc.mdWMatTurn);
            for (qsizetype i = 0; i < positions.size(); ++i) {
                Doc.mdWMatTurn.append();
                const BatchClaim &claim = claims.at(i);
                BatchTurnTable::write(Doc.mdWMatTurn, {claim.posid, claim.matid, claim.wid, ReservationTurn,
                                                       claim.sourceid, claim.amount});
                Doc.mdWMatTurn.post();
            }
        }
        {
            const ControlsDisabled quiet(Doc.mdDet);
            for (const DocPos &pos : std::as_const(positions)) {
                Doc.mdDet.append();
                DocPosTable::write(Doc.mdDet, pos);
                Doc.mdDet.post();
            }
        }
        // The source combo takes the warehouse of the last position. The change is muted, so
        // DefaultWID is set beside it. An empty list leaves the earlier choice alone.
        if (!positions.isEmpty()) {
            const QScopedValueRollback quiet(m_loading, true);
            lcbWHouseOut->SetKeyValue(positions.last().wid);
            DefaultWID = positions.last().wid;
        }
        Doc.mdDet.first();
        // Makes NewSave ask for the positions to be rewritten, even for a movement that is already
        // stored.
        State().setPositionsChanged(true);
        State().setTotalsStale(true);
        Positions->RealignGrid();
    });
}

// ---- answers of the position editor and the pickers -----------------------------------

void TfrmEditWaybillMov::WMRefresh(int id, int refreshCode)
{
    runReporting(this, [&] {
        // focusWidget() of the dialog still names the combo last focused in it while another
        // window is active, so the answer of a reference list finds the combo it was opened from.
        QWidget *focused = focusWidget();
        if (refreshCode == rcPositionWritten || refreshCode == rcPositionApplied) {
            GetSummAll();
            dbgWaybillDet->viewport()->update();
            DataModified();
        } else if (refreshCode == fkWarehouses) {
            // The chosen keys are put back after the list is reloaded, with the handler muted, so
            // that a mere refresh is not taken for an edit.
            const int kept[] = {lcbWHouseOut->KeyValue(), lcbWHouseIn->KeyValue()};
            DSRefresh(cdsWhouse, QStringLiteral("wid"), id, false, true);
            {
                const QScopedValueRollback quiet(m_loading, true);
                lcbWHouseOut->SetKeyValue(kept[0]);
                lcbWHouseIn->SetKeyValue(kept[1]);
            }
            for (TdnDBLookupCombo *combo : {lcbWHouseOut, lcbWHouseIn}) {
                // Only the focused combo takes the new id; an id of 0 picks nothing and just
                // reloads the list.
                if (id > 0 && holds(combo, focused)) {
                    {
                        const QScopedValueRollback quiet(m_loading, true);
                        combo->SetKeyValue(id);
                    }
                    // The key was set with the handler muted, so the check against the other
                    // warehouse and the update of DefaultWID are called for directly.
                    warehouseChosen(combo);
                    DataModified();
                }
            }
        } else if (refreshCode == fkEmployees) {
            QList<int> kept;
            for (TdnDBLookupCombo *combo : personCombos())
                kept.append(combo->KeyValue());
            DSRefresh(gbPayment->cdsPayMPersons, QStringLiteral("kaid"), id, false, true);
            const QScopedValueRollback quiet(m_loading, true);
            for (TdnDBLookupCombo *combo : personCombos()) {
                const bool picked = id > 0 && holds(combo, focused);
                // The kept keys are used up in the order of personCombos. With 4, 5 and 6 kept and
                // id 9 picked in the second combo, the result is 4, 9 and 6.
                combo->SetKeyValue(picked ? id : kept.takeFirst());
                if (picked) {
                    // The picked combo did not take its old key from the list; dropping it keeps
                    // the following combos matched with their own.
                    kept.removeFirst();
                    DataModified();
                }
            }
        }
        requestActionUpdate();
    });
}

// Id 0 reloads the list and restores the chosen keys without picking anything.
void TfrmEditWaybillMov::WMDelete(int, int frameKind)
{
    if (frameKind == fkWarehouses || frameKind == fkEmployees)
        WMRefresh(0, frameKind);
}

// At most one of the five combos can hold the focus, so at most one reference list opens, given
// that combo's present key and the document date. WMRefresh handles the same two kinds when an
// entry is picked.
void TfrmEditWaybillMov::aCurActionExecute()
{
    TfrmBaseWBDocOut::aCurActionExecute();
    QWidget *focused = focusWidget();
    for (TdnDBLookupCombo *combo : {lcbWHouseOut, lcbWHouseIn}) {
        if (holds(combo, focused))
            ShowModalRef(this, fkWarehouses, WarehouseViewType, QStringLiteral("TfmWHouse"), Header->DocDateTime(),
                         combo->KeyValue(), 0);
    }
    for (TdnDBLookupCombo *combo : personCombos()) {
        if (holds(combo, focused))
            ShowModalRef(this, fkEmployees, PersonViewType, QStringLiteral("TfmKAgent"), Header->DocDateTime(),
                         combo->KeyValue(), 0);
    }
}

// Enter in the positions grid goes to the confirm button, or to Cancel while
// the movement cannot be saved.
bool TfrmEditWaybillMov::eventFilter(QObject *watched, QEvent *event)
{
    // Enter with a modifier goes on to the base class. Returning true keeps the grid from handling
    // the key as well.
    if (watched == dbgWaybillDet && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            (aOK->isEnabled() ? btnOK : btnCancel)->setFocus();
            return true;
        }
    }
    return TfrmBaseWBDocOut::eventFilter(watched, event);
}

// ---- enabling -------------------------------------------------------------------------

void TfrmEditWaybillMov::ActionListUpdate()
{
    TfrmBaseWBDocOut::ActionListUpdate();
    const bool hasPositions = !Doc.mdDet.isEmpty();
    // The source cannot change once goods are listed from it.
    lcbWHouseOut->setEnabled(!hasPositions);
    btnWHouseOut->setEnabled(!hasPositions);
    const bool hasSource = lcbWHouseOut->KeyValue() > 0;
    // Everything a save needs: a number, a valid date, two warehouses with different keys and at
    // least one position. A movement to be posted must also have HasUnbatched clear, while an
    // unposted one may be saved with it set. The persons are optional.
    const bool ready = !edNum1->text().trimmed().isEmpty() && edDate->date().isValid() && hasSource
                       && lcbWHouseIn->KeyValue() > 0 && lcbWHouseOut->KeyValue() != lcbWHouseIn->KeyValue()
                       && hasPositions && !(chbPosting->isChecked() && HasUnbatched);
    aOK->setEnabled(ready);
    // Applying also needs something to store, whereas OK is open for an unchanged movement too.
    aApply->setEnabled(ready && (HeaderModified || State().needsSaving()));
    // Goods are listed from the source warehouse, so none can be added before it is chosen.
    EnableAdding(hasSource);
    aCDel->setEnabled(hasPositions);
    aCUpd->setEnabled(hasPositions);
    showMissing(edNum1, edNum1->text().trimmed().isEmpty());
    showMissing(lcbWHouseOut, !hasSource);
    showMissing(lcbWHouseIn, lcbWHouseIn->KeyValue() <= 0);
}

// ---- saving -------------------------------------------------------------------------------

MovementValues TfrmEditWaybillMov::Values() const
{
    // The counterpart of setid: the same combos carry the same fields back. Empty persons go out
    // as no value and not as 0, and ID is 0 for a new or copied movement.
    return {.header = {.wbillid = ID,
                       .kind = DocKind::Movement,
                       .num = edNum1->text().trimmed(),
                       .defnum = DefNum,
                       .ondate = Header->DocDateTime(),
                       .kaid = positiveOrNone(chosen(*lcbPersonNameOut)),
                       .reason = textOrNone(edReason->text()),
                       .notes = textOrNone(edNotes->text()),
                       .personid = positiveOrNone(chosen(*lcbPersonNameIn)),
                       .checked = chbPosting->isChecked(),
                       .summall = State().summAll()},
            .sourceWid = lcbWHouseOut->KeyValue(),
            .destWid = lcbWHouseIn->KeyValue(),
            .middlePerson = chosen(*lcbMiddlePerson)};
}

bool TfrmEditWaybillMov::CheckInput()
{
    // Relies on the state ActionListUpdate last gave aOK, so its conditions are not listed again
    // here.
    if (!aOK->isEnabled() || !CheckDocDate(Header->DocDateTime()))
        return false;
    // ActionListUpdate compares the keys only; this also catches two warehouses with the same
    // name.
    if (sameWarehouses()) {
        ShowMessageDlg(waybillText("SameWHErr"), mdkError, mdbOk);
        return false;
    }
    return CheckDatesIn();
}

bool TfrmEditWaybillMov::FormCloseQuery(int &modalResult)
{
    // Any other result means leaving without saving: the reserved number is given back and the
    // base class is not asked.
    if (modalResult != mrOk && modalResult != mrYes) {
        GiveBackReservedNum();
        return true;
    }
    // Taken before the base call, because a save there gives a new movement its id through
    // Saved(). m_saved is cleared so that it tells about this attempt only.
    const bool wasStored = ID > 0;
    m_saved = false;
    const bool closes = TfrmBaseWBDocOut::FormCloseQuery(modalResult);
    // Past this point a movement that was stored before has been saved again and the base class
    // wants the dialog kept open. If it is to be posted it closes; otherwise it is loaded afresh
    // and stays for further editing.
    if (closes || !m_saved || !wasStored)
        return closes;
    if (chbPosting->isChecked())
        return true;
    runReporting(this, [this] {
        // With CopyMode still set, setid would reset ID to 0 and the next save would make a second
        // document.
        CopyMode = false;
        setid(ID);
    });
    return false;
}

void TfrmEditWaybillMov::ClearInputs()
{
    // Cleared first, because setid reads it when it sets the change flags.
    CopyMode = false;
    setid(0);
}

std::unique_ptr<DocumentSave> TfrmEditWaybillMov::NewSave()
{
    // Kept in a member because Saved() reads the id and the default number from it after the save.
    m_saving = Values();
    // A new movement has no stored lines yet, so its positions are written even if none was
    // changed; a stored one has them rewritten only after a change.
    const bool rewrite = ID == 0 || State().positionsChanged();
    return std::make_unique<MovementSave>(Connection(), m_saving, rewrite, Doc, mdTmpIds, Profile().MatPrecision);
}

void TfrmEditWaybillMov::Saved()
{
    // Taken over before the base handler runs, so that whatever it does already sees the stored
    // id.
    ID = m_saving.header.wbillid;
    DefNum = m_saving.header.defnum;
    m_saved = true;
    TfrmBaseWBDocOut::Saved();
}

void TfrmEditWaybillMov::tellSaved()
{
    // The document is stored by now, so an error while other windows refresh is shown and goes no
    // further.
    try {
        // After goods were added from a stock list the signal carries 0 and the movements list is
        // refreshed; otherwise it carries the document's id and the TfmWMat list is refreshed.
        emit RecordSaved(AddedFromList ? 0 : ID, 0);
        RefreshFun(AddedFromList ? QStringLiteral("TfmWaybillMov") : QStringLiteral("TfmWMat"), 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// ---- captions and printing ----------------------------------------------------------

void TfrmEditWaybillMov::SetCaptions()
{
    TfrmBaseWBDocOut::SetCaptions();
    lWHouseOut->setText(labelText("WHouseOut"));
    lWHouseIn->setText(labelText("WHouseIn"));
    lPersonNameOut->setText(labelText("PersonnameOut"));
    lPersonNameIn->setText(labelText("PersonnameIn"));
    lMiddlePerson->setText(labelText("RecvName"));
    for (QToolButton *button : {btnWHouseOut, btnWHouseIn})
        button->setToolTip(waybillText("WHouseRef"));
    for (QToolButton *button : {btnPersonOut, btnPersonIn, btnMiddlePerson})
        button->setToolTip(waybillText("aPersons"));
    // setid sets the title again, since ID changes there after the captions are first set.
    setWindowTitle(waybillText(ID > 0 ? "TitleEditMov" : "TitleAddMov"));
}

// The base class answers first, so a name it knows wins over the four here. Names match in any
// letter case, the value is the text shown in the combo, and an unknown name gives nullopt.
std::optional<QVariant> TfrmEditWaybillMov::frDocGetValue(const QString &name)
{
    if (std::optional<QVariant> inherited = TfrmBaseWBDocOut::frDocGetValue(name))
        return inherited;
    const std::pair<const char16_t *, const TdnDBLookupCombo *> variables[] = {
        {u"whousein", lcbWHouseIn},
        {u"whouseout", lcbWHouseOut},
        {u"personin", lcbPersonNameIn},
        {u"personout", lcbPersonNameOut},
    };
    for (const auto &[variable, combo] : variables) {
        if (name.compare(QStringView(variable), Qt::CaseInsensitive) == 0)
            return combo->currentText();
    }
    return std::nullopt;
}
