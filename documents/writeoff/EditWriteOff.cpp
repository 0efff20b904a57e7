/*
 * Runs the editing dialog of a write-off on top of the outgoing-document base. setid resets the
 * header and, for a stored document, loads it; GetFromInv and AddMats instead fill the positions
 * from an inventory's shortages or from chosen stock batches. The base's Doc holds the positions,
 * and the warehouse combo follows the first of them. ActionListUpdate decides from the fields and
 * positions whether saving is possible. NewSave takes a snapshot of the inputs into m_saving, and
 * Saved reads the document's id back from it. The pickers deliver their choice through WMRefresh,
 * which relies on the keyboard focus to find the right person's combo.
 */
#include "documents/writeoff/EditWriteOff.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/StockPositions.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/dnGroupBox.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The header row of the warehouse, between the number and the reason.
constexpr int WarehouseRow = 1;
// The reference lists' view type when they pick.
constexpr int WarehousePickView = 7;
constexpr int PersonPickView = 8;
const QString EditWriteOffOwnSection = QStringLiteral("fmWriteOff");

QString writeOffText(const char *key)
{
    return GetLangText(EditWriteOffOwnSection, QLatin1StringView(key));
}

// Combos over the same list share its dataset, but each gets a data source of its own, which the
// combo owns as its child. The empty value 0 is what the rest of the dialog tests for: KeyValue()
// of 0 means nothing is chosen.
TdnDBLookupCombo *newListCombo(QWidget *parent, const char *name, TdnClientDataSet *list, const char *key)
{
    auto *combo = named(new TdnDBLookupCombo(parent), name);
    auto *source = new TDataSource(combo);
    source->setDataSet(list);
    combo->setListSource(source);
    combo->setKeyField(QLatin1StringView(key));
    combo->setListField(QStringLiteral("name"));
    combo->setEmptyValue(0);
    combo->setDisplayEmpty(QString());
    return combo;
}

} // namespace

// The two lists are created before buildHeader and buildCommission because the combos are tied to
// them there. Only their provider names are set here; openLists gives them the connection and
// opens them.
TfrmEditWriteOff::TfrmEditWriteOff(QWidget *parent)
    : TfrmBaseWBDocOut(parent), cdsWhouse(new TdnClientDataSet(this)), cdsPersons(new TdnClientDataSet(this))
{
    setObjectName(QStringLiteral("frmEditWriteOff"));
    DocNumKind = dnkWriteOff;
    KeyTable = QStringLiteral("waybilllist");
    KeyField = QStringLiteral("wbillid");
    RefreshClassName = QStringLiteral("TfmWriteOff");
    cdsWhouse->setObjectName(QStringLiteral("cdsWhouse"));
    cdsWhouse->setProviderName(QStringLiteral("pWHouse_List"));
    cdsPersons->setObjectName(QStringLiteral("cdsPersons"));
    cdsPersons->setProviderName(QStringLiteral("p_Persons_List"));
    buildHeader();
    buildCommission();
    BuildAddMenu();
    gbPayment->hide();
}

TfrmEditWriteOff::~TfrmEditWriteOff() = default;

void TfrmEditWriteOff::buildHeader()
{
    lWhouseOut = newLabel(gbHeader, "lWhouseOut");
    lcbWHouseOut = newListCombo(gbHeader, "lcbWHouseOut", cdsWhouse, "wid");
    btnWHouseOut = newReferenceButton(gbHeader, "btnWHouseOut");
    auto *warehouse = new QHBoxLayout;
    warehouse->addWidget(lcbWHouseOut, 1);
    warehouse->addWidget(btnWHouseOut);
    HeaderFields->addWidget(lWhouseOut, WarehouseRow, 0);
    // The column span of -1 stretches the warehouse row to the last column of the grid.
    HeaderFields->addLayout(warehouse, WarehouseRow, 1, 1, -1);
    chbLosses = named(new QCheckBox(gbHeader), "chbLosses");
    HeaderMarks->insertWidget(1, chbLosses);
    Totals->PlaceFooterCaptions();
    connect(lcbWHouseOut, &TdnDBLookupCombo::OnChange, this, &TfrmEditWriteOff::warehouseChanged);
    // The button has no picker of its own: aCurActionExecute chooses by the focused widget, so the
    // focus must reach the combo before the action is triggered.
    connect(btnWHouseOut, &QToolButton::clicked, this, [this] {
        lcbWHouseOut->setFocus();
        aCurAction->trigger();
    });
    connect(chbLosses, &QCheckBox::toggled, this, &TfrmEditWriteOff::chbPostingPropertiesChange);
}

// The commission stands beside the header: each person with a button that
// opens the employees to pick from.
void TfrmEditWriteOff::buildCommission()
{
    gbComm = named(new TdnGroupBox(gbHeader), "gbComm");
    auto *grid = new QGridLayout(gbComm);
    grid->setContentsMargins(6, 4, 6, 4);
    // Creates one person's row. The last three parameters are references to the class's pointers,
    // so the call also fills those members.
    const auto addRow = [&](int row, const char *label, const char *combo, const char *button, QLabel *&l,
                            TdnDBLookupCombo *&c, QToolButton *&b) {
        l = newLabel(gbComm, label);
        c = newListCombo(gbComm, combo, cdsPersons, "kaid");
        c->setMinimumWidth(180);
        b = newReferenceButton(gbComm, button);
        grid->addWidget(l, row, 0);
        grid->addWidget(c, row, 1);
        grid->addWidget(b, row, 2);
        // A choice marks the document as changed only while the dialog is visible; values set
        // while it is being prepared do not count as edits.
        connect(c, &TdnDBLookupCombo::OnChange, this, [this] {
            if (isVisible())
                DataModified();
        });
        // Capturing c by value copies the pointer behind the reference, so the handler stays valid
        // after addRow has returned.
        connect(b, &QToolButton::clicked, this, [this, c] {
            c->setFocus();
            aCurAction->trigger();
        });
    };
    addRow(0, "lChairman", "lcbChairman", "btnChairman", lChairman, lcbChairman, btnChairman);
    addRow(1, "lPerson1", "lcbPerson1", "btnPerson1", lPerson1, lcbPerson1, btnPerson1);
    addRow(2, "lPerson2", "lcbPerson2", "btnPerson2", lPerson2, lcbPerson2, btnPerson2);
    addRow(3, "lPerson3", "lcbPerson3", "btnPerson3", lPerson3, lcbPerson3, btnPerson3);
    if (auto *header = qobject_cast<QBoxLayout *>(gbHeader->layout()))
        header->addWidget(gbComm);
}

// The order is a rule of the stored data: the index is the member's num, 0 for the chairman and 1
// to 3 for the others. loadHeader and saveValues both depend on it, so reordering this list would
// swap people in stored write-offs.
QList<TdnDBLookupCombo *> TfrmEditWriteOff::commission() const
{
    return {lcbChairman, lcbPerson1, lcbPerson2, lcbPerson3};
}

// A list that is already open is not read again here, so repeated setid calls stay cheap. Fresh
// rows come from WMRefresh.
void TfrmEditWriteOff::openLists()
{
    for (TdnClientDataSet *list : {cdsWhouse, cdsPersons}) {
        list->setConnection(&Connection());
        if (!list->isActive())
            list->open();
    }
}

// ---- loading ---------------------------------------------------------------------

void TfrmEditWriteOff::setid(int id)
{
    // The base goes first, since loadHeader relies on DefNum and the positions in Doc, which this
    // class does not load itself.
    TfrmBaseWBDocOut::setid(id);
    // A copy is a new write-off.
    ID = CopyMode ? 0 : id;
    openLists();
    clearHeader();
    setWindowTitle(writeOffText(id > 0 ? "TitleEdit" : "TitleAdd"));
    // The passed id is used here, not ID: for a copy ID is already 0, yet the losses mark,
    // commission and warehouse still have to come from the source document.
    if (id > 0)
        loadHeader(id);
    // Without the right to post, the mark is cleared and locked, and its hint says why. The
    // blocker keeps this from running the mark's change handlers.
    if (!GetUserAccessByClass(QStringLiteral("TfmWriteOff"), arPost)) {
        const QSignalBlocker quiet(chbPosting);
        chbPosting->setChecked(false);
        chbPosting->setEnabled(false);
        chbPosting->setToolTip(GetLangText(QStringLiteral("Common"), QStringLiteral("noRights")));
    }
    // The change marks are reset after all fields are filled, and before the action update, which
    // reads HeaderModified to decide about Apply.
    HeaderModified = false;
    State().setHeaderChanged(false);
    ActionListUpdate();
}

// Empties the losses mark, the commission and the warehouse with their signals blocked, so that
// the reset is not taken for the user's edits.
void TfrmEditWriteOff::clearHeader()
{
    const QSignalBlocker losses(chbLosses);
    chbLosses->setChecked(false);
    for (TdnDBLookupCombo *combo : commission() + QList<TdnDBLookupCombo *>{lcbWHouseOut}) {
        const QSignalBlocker quiet(combo);
        combo->SetKeyValue(0);
    }
}

void TfrmEditWriteOff::loadHeader(int id)
{
    {
        const QSignalBlocker losses(chbLosses);
        chbLosses->setChecked(DefNum != 0);
    }
    // Each stored member goes to the combo at its num: a row with num 2 fills lcbPerson2, while
    // num 4 is outside the list and is skipped. Places without a row keep the 0 that clearHeader
    // gave them.
    const QList<TdnDBLookupCombo *> persons = commission();
    const auto members = OpenProvider(Connection(), QStringLiteral("pWOCom_Get"), {{QStringLiteral("wbillid"), id}});
    for (members->first(); !members->eof(); members->next()) {
        const int num = members->fieldByName(u"num")->asInteger();
        if (num >= 0 && num < persons.size()) {
            const QSignalBlocker quiet(persons[num]);
            persons[num]->SetKeyValue(members->fieldByName(u"kaid")->asInteger());
        }
    }
    takeWarehouseOfPositions();
}

// The warehouse is its first position's: the warehouse row is only written.
void TfrmEditWriteOff::takeWarehouseOfPositions()
{
    // Without positions the combo keeps what it has: 0 after clearHeader, or the earlier choice
    // when AddMats found nothing to add.
    if (Doc.mdDet.isEmpty())
        return;
    // The blocker also silences warehouseChanged, so DefaultWID has to be set by hand below.
    const QSignalBlocker quiet(lcbWHouseOut);
    lcbWHouseOut->SetKeyValue(Doc.mdDet.valueAt(0, Doc.mdDet.fieldByName(u"wid")->index()).toInt());
    DefaultWID = lcbWHouseOut->KeyValue();
}

void TfrmEditWriteOff::warehouseChanged()
{
    // DefaultWID must follow the combo even while the dialog is hidden; only the mark of a changed
    // document depends on visibility.
    DefaultWID = lcbWHouseOut->KeyValue();
    if (isVisible())
        DataModified();
    requestActionUpdate();
}

// ---- filling from an inventory ------------------------------------------------------

void TfrmEditWriteOff::GetFromInv(int invId, const QString &invNum)
{
    // The inventory's number follows the sign directly, so inventory 15 gives a reason ending in
    // "№15".
    edReason->setText(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DocInv")) + QStringLiteral(" №")
                      + invNum);
    const int amountDigits = Profile().MatPrecision;
    const auto counted = OpenProvider(Connection(), QStringLiteral("pWaybillDet_GetInv"),
                                      {{QStringLiteral("wbillid"), invId}});
    {
        const ControlsDisabled quiet(Doc.mdDet);
        for (counted->first(); !counted->eof(); counted->next()) {
            // In these rows amount is the quantity by the books and discount carries the counted
            // one. Books 10 and counted 7.5 give a position of 2.5; counted 12 gives -2, a
            // surplus, and is skipped.
            const double books = counted->fieldByName(u"amount")->asFloat();
            const double found = counted->fieldByName(u"discount")->asFloat();
            // Rounding comes before the test, so a difference below the precision makes no
            // position: with 3 digits, 5 - 4.9999 becomes 0 and is skipped.
            const double shortage = RoundToDigits(amountDigits, books - found);
            if (shortage <= 0)
                continue;
            DocPos pos;
            pos.posid = Doc.NextPosID();
            pos.matid = counted->fieldByName(u"matid")->asInteger();
            pos.matname = counted->fieldByName(u"matname")->asString();
            pos.msrname = counted->fieldByName(u"msrname")->asString();
            pos.artikul = counted->fieldByName(u"artikul")->asString();
            pos.barcode = counted->fieldByName(u"barcode")->asString();
            pos.wid = counted->fieldByName(u"wid")->asInteger();
            pos.whname = counted->fieldByName(u"whname")->asString();
            pos.amount = shortage;
            // The books' price; an inventory keeps its real price where a VAT rate would be.
            pos.price = counted->fieldByName(u"price")->asFloat();
            pos.currid = counted->fieldByName(u"currid")->asInteger();
            pos.currname = counted->fieldByName(u"currname")->asString();
            pos.onvalue = counted->fieldByName(u"onvalue")->asFloat();
            // The position is dated by the write-off, not by the inventory.
            pos.ondate = Header->DocDateTime();
            Doc.mdDet.append();
            DocPosTable::write(Doc.mdDet, pos);
            Doc.mdDet.post();
        }
    }
    // Batches are reserved for all positions together once the rows are posted. State is kept
    // quiet meanwhile, and the change is marked explicitly further down.
    if (!Doc.mdDet.isEmpty()) {
        const DocState::Quiet quiet(State());
        aSetRsvAllExecute();
    }
    GetSummAll();
    // The outcome is only remembered here and told by showEvent, because the filling may happen
    // before the dialog is on screen.
    m_tellUncovered = HasUnbatched;
    Doc.mdDet.first();
    Positions->SelectFocusedNode();
    State().setPositionsChanged(true);
    // From here on saveValues passes the inventory along, so that the save links the two
    // documents. Saved sets it back to 0.
    InvID = invId;
    ActionListUpdate();
}

// ---- filling from the stock view --------------------------------------------------

void TfrmEditWriteOff::AddMats(const QString &ids)
{
    AddedFromList = true;
    try {
        // The chosen batches replace the positions that were there; they are not added to them.
        Doc.mdDet.emptyDataSet();
        // Gives a batch's price multiplied by its onvalue: a price of 12 with onvalue 2.5 gives
        // 30. A posid of -481 is turned back into batch 481 for the query, and a batch that is not
        // found is priced 0.
        const auto batchPrice = [this](const DocPos &pos) {
            // A position made from a batch carries the batch's id negated.
            const auto batch = OpenProvider(Connection(), QStringLiteral("pWMat_GetPosInfo"),
                                            {{QStringLiteral("posid"), -pos.posid}});
            return batch->isEmpty() ? 0.0
                                    : batch->fieldByName(u"price")->asFloat() * batch->fieldByName(u"onvalue")->asFloat();
        };
        const StockPositionsResult added = AddStockPositions(Connection(), Doc, mdTmpIds, ids,
                                                             GetDefPriceType(Connection()), Profile().MatPrecision,
                                                             batchPrice);
        // Without price types the positions name none.
        Doc.forEachPosition([this] {
            // Values of 0 or below become null. A null field is left alone, which spares the row a
            // needless edit and post.
            TField *priceType = Doc.mdDet.fieldByName(u"ptypeid");
            if (!priceType->isNull() && priceType->asInteger() <= 0) {
                Doc.mdDet.edit();
                priceType->clear();
                Doc.mdDet.post();
            }
        });
        // A refusal is shown in any case and takes precedence. The list of goods with nothing
        // free, one per line, is shown only in an interactive dialog.
        if (!added.refusal.isEmpty())
            ShowMessageDlg(added.refusal, mdkError, mdbOk);
        else if (!added.nothingFree.isEmpty() && State().isInteractive())
            ShowMessageDlg(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("NothingFreeToShip"))
                               + QStringLiteral("\n") + added.nothingFree.join(u'\n'),
                           mdkWarning, mdbOk);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    // These steps also run after an exception, so the warehouse, selection and actions match
    // whatever positions were added before it.
    takeWarehouseOfPositions();
    Doc.mdDet.first();
    Positions->SelectFocusedNode();
    State().setTotalsStale(true);
    State().setPositionsChanged(true);
    ActionListUpdate();
}

void TfrmEditWriteOff::showEvent(QShowEvent *event)
{
    // The message is queued rather than shown here: a modal box would hold up the show event,
    // while the queued call runs once control is back in the event loop.
    TfrmBaseWBDocOut::showEvent(event);
    if (m_tellUncovered)
        QMetaObject::invokeMethod(this, &TfrmEditWriteOff::tellUncoveredShortages, Qt::QueuedConnection);
}

void TfrmEditWriteOff::tellUncoveredShortages()
{
    // Two show events may queue two calls. The flag is cleared before the message opens, since its
    // event loop could deliver the second call, which then returns here.
    if (!m_tellUncovered)
        return;
    m_tellUncovered = false;
    ShowMessageDlg(writeOffText("NotRsvForWriteOff"), mdkConfirmation, mdbOk);
}

// ---- actions ----------------------------------------------------------------------

void TfrmEditWriteOff::ActionListUpdate()
{
    // The base goes first, because the states of OK and Apply set below must replace its own.
    TfrmBaseWBDocOut::ActionListUpdate();
    const bool hasPositions = !Doc.mdDet.isEmpty();
    const bool hasWarehouse = lcbWHouseOut->KeyValue() != 0;
    // The warehouse is locked while there are positions, since each carries its own wid and a new
    // choice would no longer match them. It opens again when the last one is removed.
    lcbWHouseOut->setEnabled(!hasPositions);
    btnWHouseOut->setEnabled(!hasPositions);
    // Positions without batches block saving only when the document is to be posted; unposted, it
    // can be stored with them.
    const bool complete = !edNum1->text().trimmed().isEmpty() && edDate->date().isValid() && hasWarehouse
                          && hasPositions && !(chbPosting->isChecked() && HasUnbatched);
    aOK->setEnabled(complete);
    // Apply needs a change as well, whereas OK is enabled for a complete document without one.
    aApply->setEnabled(complete && (HeaderModified || State().positionsChanged()));
    EnableAdding(hasWarehouse);
}

void TfrmEditWriteOff::aCurActionExecute()
{
    // The same action serves the warehouse, the four people and the base's fields. The focused
    // widget selects the picker, and whatever is not handled here goes to the base.
    QWidget *focused = focusWidget();
    if (focused == lcbWHouseOut) {
        pickWarehouse();
        return;
    }
    for (TdnDBLookupCombo *combo : commission()) {
        if (focused == combo) {
            pickPerson(combo);
            return;
        }
    }
    TfrmBaseWBDocOut::aCurActionExecute();
}

void TfrmEditWriteOff::pickWarehouse()
{
    // The result is not taken here: the picked warehouse arrives in WMRefresh with
    // rcWarehousePicked. The current key is passed along to the picker.
    ShowModalRef(this, fkWarehouses, WarehousePickView, QStringLiteral("TfmWHouse"), Header->DocDateTime(),
                 lcbWHouseOut->KeyValue(), 0);
}

void TfrmEditWriteOff::pickPerson(TdnDBLookupCombo *combo)
{
    ShowModalRef(this, fkEmployees, PersonPickView, QStringLiteral("TfmKAgent"), Header->DocDateTime(),
        combo->KeyValue(), 0);
}

void TfrmEditWriteOff::aAddMatListExecute()
{
    PickFromStock(spmWriteOff, lcbWHouseOut->KeyValue());
}

// A picked warehouse or person goes into the combo that asked for it; id 0
// only reads the list again.
void TfrmEditWriteOff::WMRefresh(int id, int refreshCode)
{
    if (refreshCode == rcWarehousePicked) {
        // The list is read again before the key is set, so that a warehouse just added in the
        // picker is already among its rows.
        DSRefresh(cdsWhouse, QStringLiteral("wid"), id, false, true);
        // The combo is disabled while there are positions, so a pick arriving then refreshes the
        // list but leaves the warehouse as it was.
        if (id > 0 && lcbWHouseOut->isEnabled())
            lcbWHouseOut->SetKeyValue(id);
        return;
    }
    if (refreshCode == rcPersonPicked) {
        DSRefresh(cdsPersons, QStringLiteral("kaid"), id, false, true);
        // The id goes to the person's combo that has the focus, which the button gave it before
        // opening the picker. If the focus is elsewhere by then, the pick changes no combo.
        for (TdnDBLookupCombo *combo : commission()) {
            if (id > 0 && focusWidget() == combo)
                combo->SetKeyValue(id);
        }
        return;
    }
    TfrmBaseWBDocOut::WMRefresh(id, refreshCode);
}

void TfrmEditWriteOff::WMDelete(int, int frameKind)
{
    // The deleted id is deliberately not passed on: with 0, WMRefresh reads the list again and
    // sets no combo.
    if (frameKind == rcWarehousePicked || frameKind == rcPersonPicked)
        WMRefresh(0, frameKind);
}

// ---- saving -----------------------------------------------------------------------

bool TfrmEditWriteOff::CheckInput()
{
    // The actions are brought up to date first, so that OK reflects the fields as they are now.
    // The date checks run only for a complete document.
    ActionListUpdate();
    return aOK->isEnabled() && CheckDocDate(Header->DocDateTime()) && CheckDatesIn();
}

WriteOffValues TfrmEditWriteOff::saveValues() const
{
    // Empty places are kept as 0 so that the index still tells the role: a chairman 12 and a
    // second member 31 give 12, 0, 31, 0.
    QList<int> persons;
    for (const TdnDBLookupCombo *person : commission())
        persons.append(person->KeyValue());
    // A reason of nothing but spaces is passed as no value; any other reason is passed as typed,
    // with its outer spaces.
    const bool blankReason = edReason->text().trimmed().isEmpty();
    // The header's defnum carries the losses mark as 1 or 0, and loadHeader reads it back through
    // DefNum.
    return {.header = {.wbillid = ID,
                       .kind = DocKind::WriteOff,
                       .num = edNum1->text(),
                       .defnum = chbLosses->isChecked() ? 1 : 0,
                       .ondate = Header->DocDateTime(),
                       .reason = blankReason ? std::nullopt : std::optional(edReason->text()),
                       .notes = edNotes->text(),
                       .checked = chbPosting->isChecked(),
                       .summall = State().summAll()},
            .sourceWid = lcbWHouseOut->KeyValue(),
            .commission = persons,
            .InvID = InvID};
}

std::unique_ptr<DocumentSave> TfrmEditWriteOff::NewSave()
{
    // The snapshot is a member, not a local, because Saved needs it after the save to learn the
    // document's id.
    m_saving = saveValues();
    return std::make_unique<WriteOffSave>(Connection(), m_saving, State().positionsChanged(), Doc, mdTmpIds,
        Profile().MatPrecision);
}

void TfrmEditWriteOff::Saved()
{
    TfrmBaseWBDocOut::Saved();
    ID = m_saving.header.wbillid;
    if (InvID > 0) {
        // One write-off per inventory: the next one of this dialog is not linked again.
        InvID = 0;
        RefreshFun(QStringLiteral("TfmInventory"), 0);
    }
    // The stock view is refreshed after every save, as reservations and issues change what is
    // free.
    RefreshFun(QStringLiteral("TfmWMat"), 0);
}

// ---- printing ---------------------------------------------------------------------

std::optional<QVariant> TfrmEditWriteOff::frDocGetValue(const QString &name)
{
    // The base's variables take precedence; the names below are tried only when it has no value.
    // They match in any letter case and give the text shown in the combo, not its key.
    if (std::optional<QVariant> value = TfrmBaseWBDocOut::frDocGetValue(name))
        return value;
    const QString key = name.toLower();
    if (key == u"whouseout")
        return lcbWHouseOut->currentText();
    const std::pair<const char16_t *, TdnDBLookupCombo *> persons[]{
        {u"chairman", lcbChairman}, {u"person1", lcbPerson1}, {u"person2", lcbPerson2}, {u"person3", lcbPerson3}};
    for (const auto &[variable, combo] : persons) {
        if (key == variable)
            return combo->currentText();
    }
    return std::nullopt;
}

// After Apply saved a new write-off the dialog starts the next one.
void TfrmEditWriteOff::ClearInputs()
{
    setid(0);
}

// Cancel gives the reserved number back. Apply on a stored write-off closes
// it once posted and otherwise reads it again.
bool TfrmEditWriteOff::FormCloseQuery(int &modalResult)
{
    // This must be read before the base call, which may save and so give a new write-off its id;
    // afterwards it would look like one that had been stored all along.
    const bool stored = ID != 0;
    const bool closes = TfrmBaseWBDocOut::FormCloseQuery(modalResult);
    if (modalResult != mrOk && modalResult != mrYes) {
        GiveBackReservedNum();
        return closes;
    }
    // The base's answer stands unless Apply was used on an already stored write-off and no header
    // change is left pending. A new one is continued by ClearInputs instead.
    if (closes || modalResult != mrYes || !stored || State().headerChanged())
        return closes;
    if (chbPosting->isChecked()) {
        // Turning the result into mrOk makes Apply end like OK for a posted write-off.
        modalResult = mrOk;
        return true;
    }
    // Reading the document again shows it as stored and resets the change marks, so Apply is
    // disabled until the next edit.
    setid(ID);
    return false;
}

void TfrmEditWriteOff::SetCaptions()
{
    TfrmBaseWBDocOut::SetCaptions();
    // Captions of the warehouse and the pickers come from the fmWaybill section; the commission,
    // losses and title texts come from the write-off's own section.
    const auto waybill = [](const char *key) { return GetLangText(QStringLiteral("fmWaybill"), QLatin1StringView(key)); };
    lWhouseOut->setText(waybill("WHouse") + u':');
    btnWHouseOut->setToolTip(waybill("WHouseRef"));
    gbComm->setCaption(u' ' + writeOffText("CommissionEx") + u' ');
    const std::pair<QLabel *, const char *> labels[]{
        {lChairman, "Chairman"}, {lPerson1, "Person1"}, {lPerson2, "Person2"}, {lPerson3, "Person3"}};
    for (const auto &[label, key] : labels)
        label->setText(writeOffText(key) + u':');
    for (QToolButton *button : {btnChairman, btnPerson1, btnPerson2, btnPerson3})
        button->setToolTip(waybill("aPersons"));
    chbLosses->setText(writeOffText("Losses"));
    setWindowTitle(writeOffText(ID > 0 ? "TitleEdit" : "TitleAdd"));
}
