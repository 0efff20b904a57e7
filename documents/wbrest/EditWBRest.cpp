/*
 * Edits an opening balance document in a modal dialog: a header, a grid of goods positions and the
 * save. setid clears the fields and lays a stored document over them while m_loading holds back
 * the change handlers; after that, edits set the changed and stale flags kept in State().
 * ActionListUpdate reads those flags to recount the totals and to enable the buttons. Saving runs
 * through CheckInput, NewSave and Saved, with m_saving carrying the values out and the results
 * back. A number reserved for a new document is given back if the dialog closes without storing
 * it.
 */
#include "documents/wbrest/EditWBRest.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientData.h"
#include "core/session/FrameKinds.h"
#include "core/session/LangSettings.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/StoredDocument.h"
#include "documents/editors/EditPosition.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/DocPosTable.h"
#include "documents/print/WaybillInPrint.h"
#include "documents/rules/DocTotals.h"
#include "kit/forms/PlainEnter.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnSpeedButton.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>

namespace {

constexpr int PersonsViewType = 8;
constexpr int MinimumWidth = 700;
constexpr int MinimumHeight = 370;
// The post right is the opening balances journal's, whoever opened the dialog.
const QString JournalClass = QStringLiteral("TfmWBRest");

} // namespace

// The build steps depend on their order: buildPositionBar hangs its buttons on the actions and the
// mnuAdd menu made by buildActions, and SetCaptions writes to widgets and actions that must all
// exist by then.
TfrmEditWBRest::TfrmEditWBRest(QWidget *parent)
    : TfrmBaseWBDocDlg(parent), lNum(newLabel(gbHeader, "lNum")), edNum1(named(new QLineEdit(gbHeader), "edNum1")),
      lcbWH(named(new TvtWHouseSearchEdit(gbHeader), "lcbWH")), lPersonname(newLabel(gbHeader, "lPersonname")),
      lcbPersonName(named(new TdnDBLookupCombo(gbHeader), "lcbPersonName")),
      btnPersonName(newReferenceButton(gbHeader, "btnPersonName")), lReason(newLabel(gbHeader, "lReason")),
      edReason(named(new QLineEdit(gbHeader), "edReason")), lNotes(newLabel(gbHeader, "lNotes")),
      edNotes(named(new QLineEdit(gbHeader), "edNotes")), chbPosting(named(new QCheckBox(gbHeader), "chbPosting")),
      edFind(named(new TvtGridSearchEdit(gbPos), "edFind")),
      cdsPersonName(named(new TdnClientDataSet(this), "cdsPersonName")), m_persons(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditWBRest"));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    setMinimumSize(MinimumWidth, MinimumHeight);
    // The position table must have its fields before loadPositions or GetFromInventory can put
    // rows into it.
    WaybillInPositions::AddFields(Doc);
    buildActions();
    buildHeader();
    buildPositionBar();
    openLists();
    connectHeader();
    // A starting value only: setid replaces it with the profile's default or the stored document's
    // mark.
    chbPosting->setChecked(true);
    // The key contains objectName, so the name has to be set before this line. The destructor
    // writes to the same key; change both together or the saved search settings are lost.
    edFind->LoadFromRegistry(DornaKey + u'\\' + objectName() + QStringLiteral("\\PosFind"));
    SetCaptions();
}

TfrmEditWBRest::~TfrmEditWBRest()
{
    edFind->SaveToRegistry(DornaKey + u'\\' + objectName() + QStringLiteral("\\PosFind"));
}

void TfrmEditWBRest::buildActions()
{
    // Actions are made without a text; SetCaptions fills the texts in, so they can be set again at
    // any time.
    const auto action = [this](const char *name) { return NewFormAction(this, QString::fromLatin1(name), QString()); };
    aCIns = action("aCIns");
    aCUpd = action("aCUpd");
    aCDel = action("aCDel");
    aAddMat = action("aAddMat");
    aAddMatList = action("aAddMatList");
    aSelectAll = action("aSelectAll");
    aPersonsRef = action("aPersonsRef");
    aFindActivate = action("aFindActivate");
    aColParams = action("aColParams");
    Positions->PreparePositionActions(aCIns, aCUpd, aCDel, true);
    aSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    aPersonsRef->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aFindActivate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    // Wraps a handler so that it runs inside runReporting. aAddMatExecute, aCUpdExecute and
    // aCDelExecute catch and show their own exceptions, which is why they are connected directly.
    // A new handler that can throw needs one of the two.
    const auto reporting = [this](void (TfrmEditWBRest::*handler)()) {
        return [this, handler] { runReporting(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(aCIns, &QAction::triggered, this, &TfrmEditWBRest::aCInsExecute);
    connect(aAddMat, &QAction::triggered, this, &TfrmEditWBRest::aAddMatExecute);
    connect(aAddMatList, &QAction::triggered, this, reporting(&TfrmEditWBRest::aAddMatListExecute));
    connect(aCUpd, &QAction::triggered, this, &TfrmEditWBRest::aCUpdExecute);
    connect(aCDel, &QAction::triggered, this, &TfrmEditWBRest::aCDelExecute);
    connect(aPersonsRef, &QAction::triggered, this, reporting(&TfrmEditWBRest::aPersonsRefExecute));
    connect(aPrint, &QAction::triggered, this, reporting(&TfrmEditWBRest::aPrintExecute));
    connect(aSelectAll, &QAction::triggered, dbgWaybillDet, &QAbstractItemView::selectAll);
    connect(aFindActivate, &QAction::triggered, this, [this] { edFind->editor()->setFocus(); });
    connect(aColParams, &QAction::triggered, Positions->aShowGridOptions, &QAction::trigger);
    connect(aMatInfo, &QAction::triggered, this, [this] {
        ShowPositionCard(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), ptGoods);
    });

    // Built here and not in buildPositionBar because it serves twice: as a submenu of the grid's
    // popup menu and as the drop-down of the add button.
    mnuAdd = named(new QMenu(this), "mnuAdd");
    mnuAdd->addActions({aAddMat, aAddMatList});
    auto *menu = named(new QMenu(this), "pmMatSvc");
    menu->addMenu(mnuAdd);
    menu->addActions({aCDel});
    menu->addSeparator();
    menu->addActions({aSelectAll, aCUpd, aColParams, Positions->aShowRealPrice});
    dbgWaybillDet->setPopupMenu(menu);
}

// Number and warehouse on the left, the responsible person, reason and notes
// below, posting last.
void TfrmEditWBRest::buildHeader()
{
    QVBoxLayout *left = Header->NewHeaderColumn();
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    edNum1->setMaxLength(15);
    edNum1->setMaximumWidth(140);
    edReason->setMaxLength(128);
    edNotes->setMaxLength(255);
    // Keeps the layout from squeezing the warehouse edit below the height it was created with.
    lcbWH->setMinimumHeight(lcbWH->height());
    fields->addWidget(lNum, 0, 0);
    fields->addWidget(edNum1, 0, 1);
    fields->addWidget(lcbWH, 1, 0, 1, 4);
    // The combo shows cdsPersonName through m_persons. The dataset is still closed here: openLists
    // gives it a connection and provider, and clearDocument opens it.
    BindPersons(lcbPersonName, m_persons, cdsPersonName);
    fields->addWidget(lPersonname, 2, 0);
    fields->addWidget(lcbPersonName, 2, 1, 1, 2);
    fields->addWidget(btnPersonName, 2, 3);
    fields->addWidget(lReason, 3, 0);
    fields->addWidget(edReason, 3, 1, 1, 3);
    fields->addWidget(lNotes, 4, 0);
    fields->addWidget(edNotes, 4, 1, 1, 3);
    fields->setColumnStretch(2, 1);
    left->addLayout(fields);
    left->addWidget(chbPosting);
    Totals->PlaceFooterCaptions();
    // No partner, no services, no payments: only the goods' cards.
    for (TdnSpeedButton *button : {btnBallance, btnSvcInfo, btnFinance})
        button->hide();
    setTabOrder(edNum1, lcbWH);
    setTabOrder(lcbWH, lcbPersonName);
    setTabOrder(lcbPersonName, edReason);
    setTabOrder(edReason, edNotes);
    setTabOrder(edNotes, chbPosting);
}

void TfrmEditWBRest::buildPositionBar()
{
    btnAdd = newPosButton(gbPos, "btnAdd", aCIns);
    btnAdd->setMenu(mnuAdd);
    // A click on the button itself runs aCIns, while its arrow opens the menu with both ways of
    // adding goods.
    btnAdd->setPopupMode(QToolButton::MenuButtonPopup);
    btnProps = newPosButton(gbPos, "btnProps", aCUpd);
    btnDel = newPosButton(gbPos, "btnDel", aCDel);
    Positions->PlacePositionBar({btnAdd, btnProps, btnDel}, edFind);
    // This is a copy of the column list, so hiding a column has no effect until the whole list is
    // handed back through setColumns.
    QList<GridColumn> columns = dbgWaybillDet->gridColumns().declared();
    for (GridColumn &column : columns) {
        if (column.name == u"colPosType" || column.name == u"colStatus")
            column.visible = false;
    }
    dbgWaybillDet->setColumns(columns);
    dbgWaybillDet->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
        title = waybillText("DocWBRest");
        picture = ProgramIcon(piWaybillIn).pixmap(16);
    };
}

void TfrmEditWBRest::openLists()
{
    cdsPersonName->setConnection(&Connection());
    cdsPersonName->setProviderName(QStringLiteral("p_Persons_List"));
    lcbWH->SetRemoteServer(&Connection());
    // A warehouse list that fails to load is logged and no more. Let through, the exception would
    // leave the constructor and the dialog could not be opened at all.
    try {
        lcbWH->LoadList();
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmEditWBRest warehouses: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TfrmEditWBRest::connectHeader()
{
    // setid and GetFromInventory fill the same widgets the user types into. The m_loading test
    // keeps those fills from counting as unsaved edits.
    const auto modified = [this] {
        if (!m_loading)
            State().setHeaderChanged(true);
    };
    // A changed person, reason or notes rewrites the positions too.
    const auto dataModified = [this] {
        if (m_loading)
            return;
        State().setHeaderChanged(true);
        State().setPositionsChanged(true);
    };
    connect(edNum1, &QLineEdit::textChanged, this, modified);
    connect(chbPosting, &QCheckBox::toggled, this, modified);
    for (QLineEdit *edit : {edReason, edNotes})
        connect(edit, &QLineEdit::textChanged, this, dataModified);
    connect(lcbPersonName, &TdnDBLookupCombo::OnChange, this, dataModified);
    // Only the caption follows the chosen currency here; this handler leaves the changed flags
    // alone.
    connect(cbCurr, &TdnDBLookupCombo::OnChange, this, [this] {
        Totals->lTotalCurr->setText(waybillText("TotalIn") + u' ' + cbCurr->currentText() + u':');
    });
    // Loading a document also selects its warehouse. Without the test, that would ask the user
    // about moving positions each time a document is opened.
    connect(lcbWH, &TvtWHouseSearchEdit::OnChange, this, [this] {
        if (!m_loading)
            runReporting(this, [this] { lcbWHChange(); });
    });
    connect(btnPersonName, &QToolButton::pressed, this, [this] {
        // The focus has to move first: aPersonsRefExecute looks at the focused widget, and with
        // the focus still in the warehouse edit it would open the warehouse list instead.
        lcbPersonName->setFocus();
        aPersonsRef->trigger();
    });
    // Rows that arrive during loading change the sums too, so the totals go stale in either case;
    // only the mark for unsaved positions is held back.
    connect(&Doc, &DocModel::positionPosted, this, [this] {
        State().setTotalsStale(true);
        if (!m_loading)
            State().setPositionsChanged(true);
    });
    connect(&Doc, &DocModel::positionDeleted, this, [this] {
        State().setTotalsStale(true);
        if (!m_loading)
            State().setPositionsChanged(true);
    });
    // Lets eventFilter see the keys pressed in the person combo.
    lcbPersonName->installEventFilter(this);
}

void TfrmEditWBRest::SetParentName(const QString &name)
{
    // The name selects the language section of the window title, so the captions are set again at
    // once. SetCaptions leaves the title alone while the name is empty.
    ParentName = name;
    SetCaptions();
}

void TfrmEditWBRest::SetCaptions()
{
    // The base goes first so that where both set the same caption, the one given below is what
    // remains.
    TfrmBaseWBDocDlg::SetCaptions();
    for (TvtSearchEdit *search : std::initializer_list<TvtSearchEdit *>{lcbWH, edFind})
        search->SetCaptions();
    aSelectAll->setText(text("Common", "SelectAll"));
    aAddMat->setText(waybillText("MatName"));
    aAddMatList->setText(waybillText("AddMatList"));
    aColParams->setText(text("Common", "ColOptions") + QStringLiteral("..."));
    Positions->SetPositionActionCaptions(aCIns, aCUpd, aCDel, "DelPos");
    aPersonsRef->setText(waybillText("aPersons"));
    btnPersonName->setToolTip(waybillText("aPersons"));
    chbPosting->setText(waybillText("Posting"));
    mnuAdd->setTitle(text("Common", "Add"));
    dbgWaybillDet->setColumnCaption(QStringLiteral("colRecNo"), waybillText("NumEx"));
    // Goods only: no services come into stock.
    dbgWaybillDet->setColumnCaption(QStringLiteral("colMatName"), waybillText("MatName"));
    lNum->setText(labelText("Num"));
    lReason->setText(labelText("Reason"));
    lNotes->setText(labelText("Notes"));
    lPersonname->setText(text("fmWBRest", "RespShort") + u':');
    Totals->lTotal->setText(waybillText("TotalIn") + u' ' + Profile().BaseCurrShortName);
    // The currency handler in connectHeader builds the same text; keep the two alike, or the label
    // changes its form when a currency is picked.
    Totals->lTotalCurr->setText(waybillText("TotalIn") + u' ' + cbCurr->currentText() + u':');
    Totals->lTotNDSOut->setText(labelText("outNDS"));
    Totals->lTotNDS->setText(labelText("NDS"));
    Totals->lTot->setText(labelText("withNDS"));
    aPrint->setToolTip(waybillText("PrintWB"));
    if (!ParentName.isEmpty())
        setWindowTitle(GetLangText(ParentName, ID > 0 ? QStringLiteral("EditWB") : QStringLiteral("AddWB")));
}

// ---- loading -----------------------------------------------------------------------

void TfrmEditWBRest::setid(int id)
{
    // Opens the document with this id, or a new one for 0. Everything is first reset to the
    // defaults of a new document and the stored values are laid over them, so whatever the stored
    // header lacks keeps its default.
    TfrmBaseWBDocDlg::setid(id);
    {
        // The inner block matters: both guards end at its closing brace, before the flags are
        // given their final values below.
        const QScopedValueRollback loading(m_loading, true);
        const DocState::Quiet quiet(State());
        ID = id;
        clearDocument();
        if (id > 0) {
            if (const std::optional<StoredWaybillHeader> header = ReadWaybillHeader(Connection(), id))
                loadHeader(*header);
            loadPositions(id);
        }
        setWindowTitle(GetLangText(ParentName, id > 0 ? QStringLiteral("EditWB") : QStringLiteral("AddWB")));
        // A copy is read under the source's id and then becomes a new document. Copying 15 loads
        // the header and positions of 15, after which ID drops to 0 so that saving does not write
        // over 15. Dropping it before the load would be harmless to the rows but the steps after
        // this one rely on the 0.
        if (CopyMode) {
            ID = 0;
            Positions->RenumberCopiedPositions();
        }
        // Comes after the header is loaded and ID is final, because it compares the loaded person
        // with the user and tells new documents from stored ones by ID.
        takeResponsible();
        TakePostingRight(chbPosting, JournalClass);
    }
    // What was just loaded has no unsaved edits. The positions of a copy are the exception: they
    // are not stored under the new document yet, so they count as changed from the start.
    State().setHeaderChanged(false);
    State().setPositionsChanged(CopyMode);
    State().setTotalsStale(true);
    requestActionUpdate();
}

void TfrmEditWBRest::clearDocument()
{
    // The profile's rate is for new documents; loadHeader replaces it with the stored one.
    DocNDS = Profile().NDS;
    // With no currency marked as default, the lookup gives an empty value, which turns into 0, and
    // the combo keeps the currency it had.
    const int baseCurrency = cdsCurr->lookup(QStringLiteral("DEF"), {1}, QStringLiteral("CURRID")).toInt();
    if (baseCurrency > 0)
        cbCurr->SetKeyValue(baseCurrency);
    // Closing and opening again reads the persons anew, so takeResponsible searches a current
    // list.
    cdsPersonName->close();
    cdsPersonName->open();
    lcbPersonName->SetKeyValue(0);
    // A date handed to the dialog wins over today's, but the time is the current one in both
    // cases.
    edDate->setDate(OnDate.isValid() ? OnDate.date() : QDate::currentDate());
    edTime->setTime(QTime::currentTime());
    // loadPositions and GetFromInventory append to this table without emptying it, so rows of an
    // earlier document would otherwise stay and be mixed with the new ones.
    Doc.mdDet.emptyDataSet();
    Header->SetRate();
    edReason->clear();
    edNotes->clear();
    chbPosting->setChecked(Profile().docSettings(pdtOpeningBalance).Checked);
    DefNum = 0;
    // The reserved number is remembered so that giveNumberBack can return it if the document is
    // never stored.
    ReservedNum = ReserveNumber(edNum1, pdtOpeningBalance, dnkWaybillRest);
}

void TfrmEditWBRest::loadHeader(const StoredWaybillHeader &header)
{
    // A copy keeps the fresh number, date and time that clearDocument has just set; the rest of
    // the header is taken from the source.
    if (!CopyMode) {
        edNum1->setText(header.num);
        DefNum = header.defnum;
        edDate->setDate(header.ondate.date());
        edTime->setTime(header.ondate.time());
    }
    edReason->setText(header.reason);
    edNotes->setText(header.notes);
    // A document stored without a person leaves the combo at the 0 set by clearDocument.
    if (header.personid)
        lcbPersonName->SetKeyValue(*header.personid);
    Header->TakeStoredRate(header.currid, header.onvalue);
    chbPosting->setChecked(header.checked);
    DocNDS = header.nds;
    // The warehouse travels in attnum as text: saveValues writes warehouse 12 as "12" and no
    // warehouse as an empty string. Both places must agree on this form.
    SelectWarehouseOf(lcbWH, header.attnum);
}

void TfrmEditWBRest::loadPositions(int wbillid)
{
    const auto rows = OpenProvider(Connection(), QStringLiteral("pWaybillDet_GetIn"), {{QStringLiteral("wbillid"), wbillid}});
    // Values are matched by field name, so a provider field reaches a position only where
    // Doc.mdDet has a field of the same name.
    AppendByFieldName(*rows, Doc.mdDet);
    Positions->PositionsLoaded();
}

// A user other than the administrator is the responsible person himself: a
// stored document of another person is his to look at only.
void TfrmEditWBRest::takeResponsible()
{
    // User 0 is the administrator and the only one who may choose another person; for everyone
    // else the combo and its button are disabled.
    const int user = Profile().UserID;
    lcbPersonName->setEnabled(user == 0);
    btnPersonName->setEnabled(user == 0);
    NotOwner = false;
    // On a new document the user's own person is filled in, found by userid. If the list has no
    // person for this user, the combo stays at 0.
    if (ID <= 0 && !CopyMode) {
        if (cdsPersonName->locate(QStringLiteral("userid"), {user}) && user != 0)
            lcbPersonName->SetKeyValue(cdsPersonName->fieldByName(u"kaid")->asInteger());
        return;
    }
    // For the administrator, or a user without a person in the list, there is nothing to compare
    // with, so NotOwner stays false.
    if (user == 0 || !cdsPersonName->locate(QStringLiteral("userid"), {user}))
        return;
    // locate has left the dataset on the user's own record, so this compares the document's person
    // with the user's.
    NotOwner = lcbPersonName->KeyValue() != cdsPersonName->fieldByName(u"kaid")->asInteger();
}

// Turns the surplus of an inventory into positions: what was counted less what was on the books. A
// row with 7 booked and 10 counted becomes a position of 3, and one with 7 or 5 counted is left
// out. Rows are added to those already in the table, so the document should have been prepared by
// setid first.
void TfrmEditWBRest::GetFromInventory(int invId, const QString &invNum)
{
    {
        const QScopedValueRollback loading(m_loading, true);
        edReason->setText(waybillText("DocInv") + GetAmountPrefix(true) + invNum);
        const auto rows = OpenProvider(Connection(), QStringLiteral("pWaybillDet_GetInv"), {{QStringLiteral("wbillid"), invId}});
        const int amountDigits = Profile().MatPrecision;
        const int baseCurrency = Profile().BaseCurrID;
        const bool paysVAT = currentEntPaysVAT();
        TMemoryDataSet &positions = Doc.mdDet;
        // Holds the table's controls off while the rows are appended, so the grid does not follow
        // every single one.
        const ControlsDisabled held(positions);
        for (rows->first(); !rows->eof(); rows->next()) {
            const auto value = [&rows](QStringView field) { return rows->fieldByName(field); };
            // An inventory keeps the counted amount in discount and the counted price in nds.
            const double surplus =
                RoundToDigits(amountDigits, value(u"discount")->asFloat() - value(u"amount")->asFloat());
            // The difference has been rounded to the precision of amounts, so a tiny remainder of
            // floating point arithmetic comes out as 0 and does not become a position.
            if (surplus <= 0)
                continue;
            // The price is the counted one, in the base currency, hence the rate of 1. VAT is the
            // goods' own rate, or the document's where the goods have none; an enterprise that
            // does not pay VAT gets 0.
            const DocPos pos{.posid = Doc.NextPosID(),
                             .matid = value(u"matid")->asInteger(),
                             .wid = value(u"wid")->asInteger(),
                             .amount = surplus,
                             .price = value(u"nds")->asFloat(),
                             .nds = paysVAT ? GoodsVATRate(Connection(), value(u"matid")->asInteger()).value_or(DocNDS) : 0,
                             .currid = baseCurrency,
                             .matname = value(u"matname")->asString(),
                             .msrname = value(u"msrname")->asString(),
                             .artikul = value(u"artikul")->asString(),
                             .whname = value(u"whname")->asString(),
                             .onvalue = 1};
            positions.append();
            DocPosTable::write(positions, pos);
            positions.post();
            Doc.UpdatePos();
        }
        positions.first();
    }
    // The inventory's id goes out with the next save through saveValues.
    InvID = invId;
    // Set by hand because m_loading was on while the rows were posted, and the positionPosted
    // handler left this flag alone.
    State().setPositionsChanged(true);
    State().setTotalsStale(true);
    if (!positionsEmpty())
        Positions->SelectFocusedNode();
    requestActionUpdate();
}

// ---- positions ---------------------------------------------------------------------

void TfrmEditWBRest::GetSummAll()
{
    showTotals(m_positions.GetSummAll());
}

// The opening balance as the dialog shows it, saved or not: the prices as
// entered, in the order of the grid.
void TfrmEditWBRest::aPrintExecute()
{
    if (positionsEmpty())
        return;
    // Counted afresh instead of taken from State(), whose totals may still be stale when the user
    // prints.
    const DocTotals totals = m_positions.GetSummAll();
    // The session's settings apply except for the three set below, which are fixed for this
    // document.
    WaybillInPrintSettings settings = WaybillInPrintSettings::FromSession();
    settings.printType = 1;
    settings.sortField = 0;
    settings.templateName = QStringLiteral("Waybill_Rest.frf");
    WaybillInPrint(Doc,
                   {.docnum = edNum1->text(),
                    .docdate = edDate->date(),
                    .ent = Profile().CurrentEntInfo,
                    .rate = State().rate(),
                    .reason = edReason->text(),
                    .sumall = totals.SummAll,
                    .sumnds = totals.SummNDS},
                   settings)
        .Print();
}

void TfrmEditWBRest::UpdatePos()
{
    // An empty table has no current row to work on.
    if (!positionsEmpty())
        m_positions.UpdatePos();
}

// Adds the picked goods as positions that share the header's warehouse, currency and rate. VAT is
// the document's rate, or 0 if the enterprise does not pay it. With no warehouse chosen, the id is
// passed as it is and the name is left empty.
void TfrmEditWBRest::FillMatsFromRef(const GoodsPickList &items)
{
    const int wid = lcbWH->GetID();
    m_positions.FillMatsFromRef(items, {.wid = wid,
                                        .whname = wid > 0 ? lcbWH->Warehouse().values().name : QString(),
                                        .currid = Header->documentCurrency(),
                                        .currname = cbCurr->currentText(),
                                        .rate = State().rate(),
                                        .nds = currentEntPaysVAT() ? DocNDS : 0});
    State().setPositionsChanged(true);
    State().setTotalsStale(true);
    if (!positionsEmpty())
        Positions->SelectFocusedNode();
    requestActionUpdate();
}

// Takes refresh codes, among them the one prepareGoodsEditor sends when a position is written.
// Codes not listed here are ignored, and an exception ends in a message instead of reaching the
// sender.
void TfrmEditWBRest::WMRefresh(int id, int refreshCode)
{
    try {
        switch (refreshCode) {
        case rcPositionWritten:
            positionWritten();
            break;
        case rcPerson:
            // The list is refreshed before the person is selected, so that someone just added can
            // be found in it.
            DSRefresh(cdsPersonName, QStringLiteral("kaid"), id);
            lcbPersonName->SetKeyValue(id);
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditWBRest::WMPickList(const GoodsPickList &items, int frameKind)
{
    // Picks from a list of another kind are dropped, since this document holds goods alone.
    if (frameKind == fkGoods)
        runReporting(this, [this, &items] { FillMatsFromRef(items); });
}

void TfrmEditWBRest::WMLayoutChanged()
{
    edFind->UpdateLng();
}

void TfrmEditWBRest::positionWritten()
{
    // The position is brought up to date before the totals are counted, because they are summed
    // from the positions.
    UpdatePos();
    GetSummAll();
    Positions->SelectFocusedNode();
    requestActionUpdate();
}

void TfrmEditWBRest::aCInsExecute()
{
    // The profile decides what a plain add does: 2 opens the goods list, and any other value the
    // editor for a single position. Going through the actions keeps their error handling, and a
    // disabled action does nothing.
    if (Profile().WBInDefAction == 2)
        aAddMatList->trigger();
    else
        aAddMat->trigger();
}

// What the position editor takes from the document, for a new position and
// for a stored one alike.
void TfrmEditWBRest::prepareGoodsEditor(TfrmEditPosition &editor)
{
    editor.setConnection(&Connection());
    editor.SetParentName(QStringLiteral("fmWaybill"));
    editor.NDSPayer = currentEntPaysVAT();
    editor.NDS = DocNDS;
    editor.SetCurrID(Header->documentCurrency());
    editor.OnValue = State().rate();
    // The editor gets a pointer to this document's own table, not a copy, so Doc must outlive it.
    // Both callers keep the editor as a local variable, which sees to that.
    editor.PosTable = &Doc;
    editor.BaseCurrName = Profile().BaseCurrShortName;
    // A written position takes the same road as a refresh message, so the grid and totals follow
    // without waiting for the editor to close.
    connect(&editor, &TfrmEditPosition::PositionWritten, this, [this] { WMRefresh(0, rcPositionWritten); });
}

void TfrmEditWBRest::aAddMatExecute()
{
    try {
        TfrmEditPosition editor;
        editor.SetOnDate(Header->DocDateTime());
        prepareGoodsEditor(editor);
        editor.SetWID(lcbWH->GetID());
        // 0 asks for a new position. It is set after the currency, rate, VAT and warehouse, so
        // that these are already in place when the editor starts the position.
        editor.setid(0);
        editor.SetCurrName(cbCurr->currentText());
        editor.setWindowTitle(waybillText("PosAdd"));
        RunModal(editor);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    // Outside the try block, so the grid's selection is restored after a failure as well.
    if (!positionsEmpty())
        Positions->SelectFocusedNode();
}

void TfrmEditWBRest::aCUpdExecute()
{
    if (positionsEmpty())
        return;
    try {
        TfrmEditPosition editor;
        editor.SetOnDate(OnDate);
        dbgWaybillDet->setFocus();
        prepareGoodsEditor(editor);
        editor.SetCurrName(cbCurr->currentText());
        // The position is chosen by the table's current row, while ActionListUpdate allows this
        // action only with exactly one row selected.
        editor.setid(Doc.mdDet.fieldByName(u"posid")->asInteger());
        editor.setWindowTitle(waybillText("PosEdit"));
        RunModal(editor);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditWBRest::aCDelExecute()
{
    try {
        // False means no position was deleted, so there is nothing to refresh.
        if (!m_positions.DeletePositions(Positions->selectedPosIds()))
            return;
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    // Also reached after a reported error, which brings the grid in line with whatever rows are
    // left.
    Positions->PositionsDeleted();
}

void TfrmEditWBRest::aAddMatListExecute()
{
    // The context the goods list opens with: no partner, hence kaid 0, and a currency name cut to
    // 10 characters. Picked goods come back through WMPickList and FillMatsFromRef.
    PickParams = DocContextRecord{.kaid = 0,
                                  .onDate = Header->DocDateTime(),
                                  .ptypeid = GetDefPriceType(Connection()),
                                  .currencyShortName = cbCurr->currentText().left(10),
                                  .currid = Header->documentCurrency(),
                                  .rate = State().rate(),
                                  .nds = currentEntPaysVAT() ? DocNDS : 0,
                                  .entIsNdsPayer = false};
    ShowModalGoods(this, PickParams);
}

// In the warehouse edit its own list; elsewhere the persons list for the
// responsible person.
void TfrmEditWBRest::aPersonsRefExecute()
{
    // The focus may sit on a child widget inside the warehouse edit, so its descendants are tested
    // too.
    if (QWidget *focused = focusWidget(); focused && (focused == lcbWH || lcbWH->isAncestorOf(focused))) {
        lcbWH->RefButtonClick();
        return;
    }
    lcbPersonName->setFocus();
    ShowModalRef(this, fkEmployees, PersonsViewType, QStringLiteral("TfmKAgent"), OnDate,
                 lcbPersonName->KeyValue(), 0);
}

// Moving the positions is asked; new positions go to the new warehouse anyway.
void TfrmEditWBRest::lcbWHChange()
{
    // The header stores the warehouse, so it has changed whatever the answer about the positions.
    // They are marked only when MoveToWarehouse reports that it moved them.
    State().setHeaderChanged(true);
    if (m_positions.MoveToWarehouse(lcbWH->GetID(), lcbWH->Warehouse().values().name))
        State().setPositionsChanged(true);
}

// ---- state -------------------------------------------------------------------------

void TfrmEditWBRest::ActionListUpdate()
{
    // Handlers merely mark the totals as stale; the sums are worked out here, at the next update
    // of the actions.
    if (State().totalsStale())
        GetSummAll();
    Totals->ShowForeignTotals(Header->documentCurrency());
    const bool empty = positionsEmpty();
    // Saving needs a number that is not just spaces, a valid date, a currency and at least one
    // position. The warehouse and the person may be missing.
    const bool canSave = !edNum1->text().trimmed().isEmpty() && edDate->date().isValid()
                         && Header->documentCurrency() > 0 && !empty;
    aOK->setEnabled(canSave);
    // Apply also wants something unsaved, whereas OK stays available on an unchanged document so
    // that it can close the dialog.
    aApply->setEnabled(canSave && State().needsSaving());
    aSelectAll->setEnabled(!empty);
    aCIns->setEnabled(true);
    aCDel->setEnabled(!empty);
    aCUpd->setEnabled(!empty && Positions->selectedCount() == 1);
    Header->aSetRate->setEnabled(Header->documentCurrency() > 0);
    aPrint->setEnabled(!empty);
    showMissing(edNum1, edNum1->text().trimmed().isEmpty());
}

bool TfrmEditWBRest::eventFilter(QObject *watched, QEvent *event)
{
    // A plain Enter in the person combo jumps straight to the grid, and returning true keeps the
    // combo from handling the key as well. The event type is tested before the cast, which is
    // valid for key events only.
    if (watched == lcbPersonName && event->type() == QEvent::KeyPress && dbgWaybillDet->isEnabled()
        && IsPlainEnter(*static_cast<QKeyEvent *>(event))) {
        dbgWaybillDet->setFocus();
        return true;
    }
    return TfrmBaseWBDocDlg::eventFilter(watched, event);
}

// ---- saving ------------------------------------------------------------------------

bool TfrmEditWBRest::CheckInput()
{
    try {
        // The date is checked only once the prices have passed. An exception from either check is
        // shown and counts as a refusal, so nothing is saved.
        return Totals->PricesReadable() && CheckDocDate(Header->DocDateTime());
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
        return false;
    }
}

WBRestValues TfrmEditWBRest::saveValues() const
{
    const int wid = lcbWH->GetID();
    // A snapshot of the dialog for the save. A person key that is not positive is passed as no
    // person, and the two flags at the end tell the save which parts have changed.
    return {.header = {.wbillid = ID,
                       .kind = DocKind::OpeningBalance,
                       .num = edNum1->text(),
                       .defnum = DefNum,
                       .ondate = Header->DocDateTime(),
                       .currid = Header->documentCurrency(),
                       .onvalue = State().rate(),
                       .attnum = wid > 0 ? QString::number(wid) : QString(),
                       .reason = edReason->text(),
                       .notes = edNotes->text(),
                       .personid = positiveOrNone(ShownKey(lcbPersonName)),
                       .checked = chbPosting->isChecked(),
                       .summall = State().summAll(),
                       .summincurr = State().summCurr(),
                       .nds = RoundToDigits(-2, DocNDS)},
            .InvID = InvID,
            .Modified = State().headerChanged(),
            .PosModified = State().positionsChanged()};
}

std::unique_ptr<DocumentSave> TfrmEditWBRest::NewSave()
{
    // A member and not a local, because the save writes its results into it and Saved reads them
    // afterwards: a new document goes in with wbillid 0 and comes back with its id.
    m_saving = saveValues();
    return std::make_unique<WBRestSave>(Connection(), m_saving, Doc, Profile().MatPrecision);
}

void TfrmEditWBRest::Saved()
{
    ID = m_saving.header.wbillid;
    DefNum = m_saving.header.defnum;
    InvID = m_saving.InvID;
    // The flags are taken from what the save left in m_saving instead of simply being cleared
    // here.
    State().setHeaderChanged(m_saving.Modified);
    State().setPositionsChanged(m_saving.PosModified);
    // FormCloseQuery reads this to tell a save that went through from one that was refused.
    m_saved = true;
    State().setTotalsStale(true);
    // The document is already stored at this point, so a failed refresh of the other list is shown
    // but does not undo anything.
    try {
        RefreshFun(QStringLiteral("TfmWMat"), 0);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditWBRest::ClearInputs()
{
    // Both must be dropped before setid: it reads CopyMode, and a leftover InvID would tie the
    // next document to the previous inventory. setid(0) then reserves a new number.
    CopyMode = false;
    InvID = 0;
    setid(0);
    edNum1->setFocus();
}

// Cancel gives a new document's number back; Apply on a stored document
// reloads an unposted one and closes on a posted one.
bool TfrmEditWBRest::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes) {
        giveNumberBack();
        return true;
    }
    // Read before the base call, because saving a new document gives it an id. A document that
    // goes from 0 to 15 here still counts as new and gets the base's answer.
    const bool wasStored = ID > 0;
    // Cleared first, so that a save from an earlier Apply is not taken for this one.
    m_saved = false;
    const bool closes = TfrmBaseWBDocDlg::FormCloseQuery(modalResult);
    if (closes || modalResult != mrYes || !wasStored || !m_saved)
        return closes;
    if (chbPosting->isChecked())
        return true;
    try {
        // Reads the document back as it was stored, which also resets the changed flags. The false
        // below keeps the dialog open, even if the reload failed.
        setid(ID);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    return false;
}

void TfrmEditWBRest::giveNumberBack()
{
    // A document with an id has used its number, and without a reserved number there is nothing to
    // return.
    if (ID != 0 || ReservedNum <= 0)
        return;
    try {
        GiveBackDocNum(Connection(), dnkWaybillRest, QString(), ReservedNum);
    } catch (const std::exception &e) {
        // Logged without a message, so that a failure here cannot stop the dialog from closing.
        WriteToLog(QStringLiteral("! TfrmEditWBRest number given back: %1").arg(QString::fromUtf8(e.what())));
    }
    // Forgotten even after a failure, so a second call does not try to return the same number
    // again.
    ReservedNum = 0;
}
