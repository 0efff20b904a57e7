/*
 * Runs the editor dialog of an outgoing waybill, and of the sales documents that share its form,
 * from loading or filling it to saving and printing it. setid empties the dialog and then reads
 * the header, the lines and the payment of a stored or copied document, while AddMats,
 * CreateByAccOut and CreateByOrderOut fill it from stock, an account or an order. What the user
 * edits goes into the controls and the line table of Doc and raises flags in State();
 * ActionListUpdate then recalculates stale totals and decides which commands are open. Saving goes
 * through CheckInput, NewSave and Saved, which share m_saving, and FormCloseQuery settles what
 * happens to the reserved numbers. Stock reservations live in mdTmpIds and belong to the dialog,
 * so loading another document or destroying the dialog drops them.
 */
#include "documents/waybillout/EditWaybillOut.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/DocKinds.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Partners.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientData.h"
#include "core/session/ClientShell.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/base/UnbatchedRowsDelegate.h"
#include "documents/editors/EditorControls.h"
#include "documents/dialogs/EditAtt.h"
#include "documents/dialogs/Serials.h"
#include "documents/dialogs/SetDiscount.h"
#include "documents/model/DocPosTable.h"
#include "documents/rules/SelectedDiscount.h"
#include "documents/model/StockPositions.h"
#include "documents/waybillout/StoredWaybill.h"
#include "documents/rules/WarrantyWords.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtGridSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/search/vtSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/dnGroupBox.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// What WMRefresh carries to this dialog.
enum RefreshCode {
    rcPartner = 5,
    rcPerson = 8,
    // The id that comes with this code is not used: positionWritten is called without it.
    rcPositionWritten = 9,
    // Here the id is no key but the answer itself: 1 ticks the posting box, another value clears
    // it.
    rcPosting = 12,
    // This code and rcFinance have no case of their own in WMRefresh; its default branch hands
    // them to TakePaymentPick.
    rcCashDesk = 29,
    rcFinance = 32,
};

// The services list's picture of an outgoing waybill's add list.
constexpr int ServicesPickImage = 1;
// The pickers show at most so many characters of the currency's name.
constexpr int PickCurrencyNameLength = 10;

// Reads from the fmWaybill section. Texts of the Common section go through common(), and those of
// other sections call GetLangText directly, so a key moved to another section needs its call
// changed too.
QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

QString common(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}


} // namespace

TfrmEditWaybillOut::TfrmEditWaybillOut(QWidget *parent) : TfrmEditWaybillOut(DocKind::WaybillOut, parent)
{
}

// C++ builds the members in the order the class declares them, not in the order of this list.
// mdTmpIds is made from RsvPort, and Reservations from Doc and mdTmpIds, so the declarations in
// the header have to keep that order. The commands and the payment helper receive this dialog
// while it is still under construction.
TfrmEditWaybillOut::TfrmEditWaybillOut(DocKind kind, QWidget *parent)
    : TfrmBaseWBDocDlgWithPayment(parent), edNum1(named(new QLineEdit(gbHeader), "edNum1")),
      lNum(newLabel(gbHeader, "lNum")), edKAgent(named(new TvtKASearchEdit(gbHeader), "edKAgent")),
      edContr(named(new TvtContractSearchEdit(gbHeader), "edContr")), lReason(newLabel(gbHeader, "lReason")),
      edReason(named(new QLineEdit(gbHeader), "edReason")), lPersonname(newLabel(gbHeader, "lPersonname")),
      lcbPersonName(named(new TdnDBLookupCombo(gbHeader), "lcbPersonName")),
      btnPersonName(named(new QToolButton(gbHeader), "btnPersonName")), lNotes(newLabel(gbHeader, "lNotes")),
      edNotes(named(new QLineEdit(gbHeader), "edNotes")), chbPosting(named(new QCheckBox(gbHeader), "chbPosting")),
      chbRetNDS(named(new QCheckBox(gbHeader), "chbRetNDS")), btnAtt(named(new QPushButton(gbHeader), "btnAtt")),
      lEntEx(newLabel(this, "lEntEx")), edFind(named(new TvtGridSearchEdit(gbPos), "edFind")),
      cdsPersonName(named(new TdnClientDataSet(this), "cdsPersonName")),
      cdsEnt(named(new TdnClientDataSet(this), "cdsEnt")), RsvPort(Connection()),
      mdTmpIds(RsvPort, Profile().MatPrecision), Reservations(Doc, mdTmpIds, *this, Connection()),
      m_kind(kind), m_commands(new WaybillOutPositionCommands(*this)), m_payment(new WaybillOutPayment(*this)),
      m_persons(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmEditWaybillOut"));
    FormStorage.IniSection = QStringLiteral("frmEditWaybillOut");
    FormStorage.Active = true;
    // The taxes are read before the grid and the captions are set up: declareTaxColumns takes the
    // tax ids from Doc, and SetCaptions takes the tax names from m_taxes.
    GetTaxes();
    // The actions have to exist before the steps below: the position buttons are made from aCIns,
    // aCUpd and aCDel, connectHeader wires aAtt, aPersons and aChangeEnt, and SetCaptions reads
    // the shortcut of aChangeEnt.
    buildActions();
    buildHeader();
    buildPositionButtons();
    orderTabs();
    declareOwnColumns();
    declareTaxColumns();
    // The condition is asked again whenever a row is drawn, so a goods line without a batch is
    // marked while the posting box is ticked and loses the mark when it is cleared. That is why
    // the box's handler has to repaint the grid.
    dbgWaybillDet->setItemDelegate(
        new UnbatchedRowsDelegate([this](int row) { return isPosting() && goodsRowWithoutBatch(row); }, dbgWaybillDet));
    openLists();
    connectHeader();
    chbRetNDS->setVisible(Profile().ShowRetNDS && !isSalesDocument());
    chbPosting->setVisible(!isSalesDocument());
    btnAtt->setVisible(!isSalesDocument());
    chbPosting->setChecked(!isSalesDocument());
    // Starts with no account being shipped, which leaves the payment box open to the user.
    SetFInAccOut(0);
    SetCaptions();
}

// The reservations are the dialog's own: closing drops them, and those of
// the window that opened it stay.
TfrmEditWaybillOut::~TfrmEditWaybillOut()
{
    // A destructor must not let an exception out, since that would end the program; dropping the
    // reservations talks to the server and can fail.
    try {
        mdTmpIds.dropAll();
    } catch (const std::exception &) {
        // The server drops a session's reservations when it ends.
    }
}

// Makes the actions, wires them and builds the grid's popup menu. The actions get no text here;
// the captions come from SetCaptions, so that they follow the language.
void TfrmEditWaybillOut::buildActions()
{
    const auto action = [this](const char *name) { return NewFormAction(this, QString::fromLatin1(name), QString()); };
    aCIns = action("aCIns");
    aAddMat = action("aAddMat");
    aAddMatList = action("aAddMatList");
    aAddSvc = action("aAddSvc");
    aAddSvcList = action("aAddSvcList");
    aCUpd = action("aCUpd");
    aCDel = action("aCDel");
    aSetRsv = action("aSetRsv");
    aSetRsvAll = action("aSetRsvAll");
    aRemoveRsv = action("aRemoveRsv");
    aRemoveRsvAll = action("aRemoveRsvAll");
    aChangeEnt = action("aChangeEnt");
    aAtt = action("aAtt");
    aSetDiscount = action("aSetDiscount");
    aPersons = action("aPersons");
    aOrdersInfo = action("aOrdersInfo");
    aShowSN = action("aShowSN");
    aSelectAll = action("aSelectAll");
    aActivateFind = action("aActivateFind");
    aPayMPersons = action("aPayMPersons");
    aAddKA = action("aAddKA");
    aSetKurs = action("aSetKurs");
    Positions->PreparePositionActions(aCIns, aCUpd, aCDel, false);
    aChangeEnt->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    aSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    aActivateFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    WaybillOutPositionCommands *commands = m_commands;
    connect(aCIns, &QAction::triggered, commands, &WaybillOutPositionCommands::aCInsExecute);
    connect(aAddMat, &QAction::triggered, commands, &WaybillOutPositionCommands::aAddMatExecute);
    connect(aAddMatList, &QAction::triggered, commands, &WaybillOutPositionCommands::aAddMatListExecute);
    connect(aAddSvc, &QAction::triggered, commands, &WaybillOutPositionCommands::aAddSvcExecute);
    connect(aAddSvcList, &QAction::triggered, this, &TfrmEditWaybillOut::aAddSvcListExecute);
    connect(aCUpd, &QAction::triggered, commands, &WaybillOutPositionCommands::aCUpdExecute);
    connect(aCDel, &QAction::triggered, commands, &WaybillOutPositionCommands::aCDelExecute);
    connect(aSetDiscount, &QAction::triggered, commands, &WaybillOutPositionCommands::aSetDiscountExecute);
    connect(aPrint, &QAction::triggered, this, &TfrmEditWaybillOut::aPrintExecute);
    // The four reservation commands gather their line ids when they are triggered, not when they
    // are connected, so they work on the selection or the lines of that moment. The flag tells
    // reserveAction whether to reserve (true) or to release (false).
    connect(aSetRsv, &QAction::triggered, this,
            [this] { m_commands->reserveAction(Positions->selectedPosIds(), true); });
    connect(aSetRsvAll, &QAction::triggered, this,
            [this] { m_commands->reserveAction(m_commands->allPosIds(), true); });
    connect(aRemoveRsv, &QAction::triggered, this,
            [this] { m_commands->reserveAction(Positions->selectedPosIds(), false); });
    connect(aRemoveRsvAll, &QAction::triggered, this,
            [this] { m_commands->reserveAction(m_commands->allPosIds(), false); });
    connect(aChangeEnt, &QAction::triggered, this, &TfrmEditWaybillOut::aChangeEntExecute);
    connect(aAtt, &QAction::triggered, this, &TfrmEditWaybillOut::aAttExecute);
    connect(aShowSN, &QAction::triggered, commands, &WaybillOutPositionCommands::aShowSNExecute);
    connect(aSelectAll, &QAction::triggered, dbgWaybillDet, &QAbstractItemView::selectAll);
    connect(aActivateFind, &QAction::triggered, this, [this] { edFind->editor()->setFocus(); });
    connect(aOrdersInfo, &QAction::triggered, this,
            [this] { runReporting(this, [this] { m_commands->aOrdersInfoExecute(); }); });
    connect(aBallance, &QAction::triggered, commands, &WaybillOutPositionCommands::aBallanceExecute);
    connect(aMatInfo, &QAction::triggered, commands, &WaybillOutPositionCommands::aMatInfoExecute);
    connect(aSvcInfo, &QAction::triggered, commands, &WaybillOutPositionCommands::aSvcInfoExecute);
    connect(aPersons, &QAction::triggered, this, &TfrmEditWaybillOut::aPersonsExecute);

    auto *menu = named(new QMenu(this), "pmMain");
    // SetCaptions finds this submenu by its object name to give it a title. If the name is changed
    // in one place only, the submenu silently stays without a caption.
    auto *addMenu = named(menu->addMenu(QString()), "imnuAdd");
    addMenu->addActions({aAddMat, aAddMatList, aAddSvc, aAddSvcList});
    menu->addActions({aCUpd, aCDel});
    menu->addSeparator();
    menu->addActions({aSelectAll, aSetDiscount, aShowSN});
    menu->addSeparator();
    menu->addActions({aSetRsv, aSetRsvAll, aRemoveRsv, aRemoveRsvAll});
    dbgWaybillDet->setPopupMenu(menu);
}

// Number, partner and contract on the first line; reason, person and notes
// below; posting, VAT return and the power of attorney last.
void TfrmEditWaybillOut::buildHeader()
{
    // The casts are unchecked: the base dialog must have given gbHeader a horizontal layout whose
    // first item is a horizontal layout too, the line with the date. That line is taken out and
    // put on top of a new column holding this dialog's own fields.
    auto *header = static_cast<QHBoxLayout *>(gbHeader->layout());
    auto *topLine = static_cast<QHBoxLayout *>(header->itemAt(0)->layout());
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    header->removeItem(topLine);
    // Qt refuses to add a layout that still has a parent, and removeItem does not clear it, so the
    // line is detached by hand before it goes into the new column.
    topLine->setParent(nullptr);
    left->addLayout(topLine);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    edNum1->setMaximumWidth(140);
    // The present height of the two search fields becomes their lower limit, so the grid layout
    // cannot squeeze them when the dialog is short of room.
    for (TvtSearchEdit *search : std::initializer_list<TvtSearchEdit *>{edKAgent, edContr})
        search->setMinimumHeight(search->height());
    fields->addWidget(lNum, 0, 0);
    fields->addWidget(edNum1, 0, 1);
    fields->addWidget(edKAgent, 1, 0, 1, 4);
    fields->addWidget(edContr, 2, 0, 1, 4);
    fields->addWidget(lReason, 3, 0);
    fields->addWidget(edReason, 3, 1, 1, 3);
    btnPersonName->setText(QStringLiteral("..."));
    btnPersonName->setFocusPolicy(Qt::NoFocus);
    BindPersons(lcbPersonName, m_persons, cdsPersonName);
    fields->addWidget(lPersonname, 4, 0);
    fields->addWidget(lcbPersonName, 4, 1, 1, 2);
    fields->addWidget(btnPersonName, 4, 3);
    fields->addWidget(lNotes, 5, 0);
    fields->addWidget(edNotes, 5, 1, 1, 3);
    fields->setColumnStretch(2, 1);
    left->addLayout(fields);
    auto *marks = new QHBoxLayout;
    HeaderMarks = marks;
    marks->addWidget(chbPosting);
    marks->addWidget(chbRetNDS);
    marks->addStretch();
    marks->addWidget(btnAtt);
    left->addLayout(marks);
    // Index 0 puts the new column where the top line was, ahead of what else the header holds, and
    // the stretch of 1 lets it take the spare width.
    header->insertLayout(0, left, 1);
    panToolBar->layout()->addWidget(lEntEx);
    Totals->PlaceFooterCaptions();
}

// The controls were made base first, the date line and the payment ahead
// of the number: Tab follows the header as it reads, then the goods.
void TfrmEditWaybillOut::orderTabs()
{
    const QList<QWidget *> chain{edNum1,  edKAgent, edContr, edReason, lcbPersonName, edNotes, chbPosting,
                                 chbRetNDS, btnAtt, edDate,  edTime,   cbCurr,        edRate,  dbgWaybillDet};
    // setTabOrder places its second widget right after its first, so the pairs must run from the
    // front of the chain to its end; the 14 widgets take 13 calls.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// A number handed out by itself needs no typing: the customer comes first.
void TfrmEditWaybillOut::focusFirstHeaderField()
{
    if (docSettings().AutoNum)
        edKAgent->setFocus();
    else
        edNum1->setFocus();
}

void TfrmEditWaybillOut::buildPositionButtons()
{
    btnPosAdd = newPosButton(gbPos, "btnPosAdd", aCIns);
    btnPosProps = newPosButton(gbPos, "btnPosProps", aCUpd);
    btnPosDel = newPosButton(gbPos, "btnPosDel", aCDel);
    Positions->PlacePositionBar({btnPosAdd, btnPosProps, btnPosDel}, edFind);
}

// The status shows the reserved picture; the warranty period its words; the
// norm its value when it has one.
void TfrmEditWaybillOut::declareOwnColumns()
{
    // Works on a copy of the declared columns and hands the whole list back at the end, because
    // changing the copy alone would not reach the grid. A column is matched by name, and one that
    // is not found simply keeps its plain display.
    QList<GridColumn> columns = dbgWaybillDet->gridColumns().declared();
    for (GridColumn &column : columns) {
        if (column.name == u"colStatus")
            column.icon = [](const QVariant &value) {
                // 1 is what preparePositions writes into the status field of a line that has
                // batches; an empty status converts to 0 and shows no picture.
                return value.toInt() == 1 ? ProgramIcon(piLock) : QIcon();
            };
        if (column.name == u"colNorm")
            column.getText = [](const QVariant &value, int) {
                // Both an empty norm and a norm of 0 show as blank, so a norm of 2 stands out in
                // the column.
                return value.isNull() || value.toDouble() == 0 ? QString() : value.toString();
            };
    }
    columns.append({.name = QStringLiteral("colWarrantyPeriod"), .fieldName = QStringLiteral("warrantyperiod"),
                    .visible = false, .getText = [this](const QVariant &value, int row) {
                        // The text needs a second field of the same line, the type of the period,
                        // while the grid passes only the period itself. The reader for the painted
                        // row is therefore set up before warrantyperiodtype is read.
                        const TDataSet::RowReader reader(Doc.mdDet, row);
                        return WarrantyPeriodText(value, Doc.mdDet.fieldByName(u"warrantyperiodtype")->value());
                    }});
    dbgWaybillDet->setColumns(columns);
}

// The extra taxes of the reference book, each with a rate and a sum field
// in the positions, before the stored grid layout is read.
void TfrmEditWaybillOut::GetTaxes()
{
    // A failure to read the tax book is logged and does not stop the dialog: m_taxes keeps its
    // former content, which is empty during construction, and the waybill opens without tax
    // columns.
    try {
        m_taxes = ReadTaxBook(Connection());
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmEditWaybillOut taxes: %1").arg(QString::fromUtf8(e.what())));
    }
    QList<int> taxIds;
    for (const TaxOfBook &tax : m_taxes)
        taxIds << tax.taxid;
    Doc.addTaxFields(taxIds);
}

// Each extra tax: its rate (per cent) and its sum, both hidden at first.
void TfrmEditWaybillOut::declareTaxColumns()
{
    // Makes two columns for a tax, and their names are easy to confuse. For tax 7, colTax7 shows
    // the rate, with a per cent sign, and colTaxRate7 shows the sum in the price format.
    // SetCaptions builds the same names to set the titles, so both places must agree.
    QList<GridColumn> columns = dbgWaybillDet->gridColumns().declared();
    for (const int taxid : Doc.taxIds()) {
        columns.append({.name = QStringLiteral("colTax%1").arg(taxid), .fieldName = DocPosTable::taxRateField(taxid),
                        .visible = false, .width = 60, .getText = [](const QVariant &value, int) {
                            return value.isNull() ? QString() : value.toString() + QLatin1Char('%');
                        }});
        columns.append({.name = QStringLiteral("colTaxRate%1").arg(taxid), .fieldName = DocPosTable::taxSumField(taxid),
                        .visible = false, .width = 60, .getText = [](const QVariant &value, int) {
                            return value.isNull() ? QString()
                                                  : formatNumber(value.toDouble(), CurrentDisplayFormats().PriceFormat);
                        }});
    }
    dbgWaybillDet->setColumns(columns);
}

// Names the connection and the provider of the lists without opening them. setid closes and
// reopens both, so that each load shows the current persons and own enterprises.
void TfrmEditWaybillOut::openLists()
{
    cdsPersonName->setConnection(&Connection());
    cdsPersonName->setProviderName(QStringLiteral("p_Persons_List"));
    cdsEnt->setConnection(&Connection());
    cdsEnt->setProviderName(QStringLiteral("pKAgent_EntsList"));
    edKAgent->SetRemoteServer(&Connection());
    edContr->SetRemoteServer(&Connection());
    edKAgent->setLoadContracts(true);
    edContr->setContractType(ctOut);
}

// Connects the header's controls to the flags in State(). A changed header lets the Apply button
// open, and stale totals make the next ActionListUpdate recalculate the sums and look again for
// lines without a batch.
void TfrmEditWaybillOut::connectHeader()
{
    const auto modified = [this] { State().setHeaderChanged(true); };
    // The reactions ask the server: an error is reported, never passed to the event loop.
    const auto reporting = [this](void (TfrmEditWaybillOut::*reaction)()) {
        // The inner function takes the method pointer by value, because the parameter is gone by
        // the time the signal arrives.
        return [this, reaction] { runReporting(this, [this, reaction] { (this->*reaction)(); }); };
    };
    connect(edKAgent, &TvtKASearchEdit::OnChange, this, reporting(&TfrmEditWaybillOut::edKAgentChange));
    connect(edContr, &TvtContractSearchEdit::OnChange, this, reporting(&TfrmEditWaybillOut::edContrChange));
    connect(cbCurr, &TdnDBLookupCombo::OnChange, this, reporting(&TfrmEditWaybillOut::cbCurrChanged));
    // textEdited comes from the user's typing only, so setting a number while loading does not
    // mark the document as changed. The payment is marked too, since saveValues puts the waybill's
    // number into the payment's title.
    connect(edNum1, &QLineEdit::textEdited, this, [this] {
        State().setHeaderChanged(true);
        gbPayment->PayModified = true;
    });
    for (QLineEdit *edit : {edNotes, edReason})
        connect(edit, &QLineEdit::textEdited, this, modified);
    connect(lcbPersonName, &TdnDBLookupCombo::OnChange, this, modified);
    // Unlike textEdited, toggled also comes when the program changes the box, so loading raises
    // the header flag as well; setid clears it at its end. The repaint is needed because the mark
    // on lines without a batch depends on the posting box.
    for (QCheckBox *box : {chbPosting, chbRetNDS})
        connect(box, &QCheckBox::toggled, this, [this] {
            State().setHeaderChanged(true);
            State().setTotalsStale(true);
            dbgWaybillDet->viewport()->update();
        });
    connect(btnAtt, &QPushButton::clicked, aAtt, &QAction::trigger);
    connect(btnPersonName, &QToolButton::clicked, this, [this] {
        // aPersonsExecute serves several lookups and chooses its list by ActiveLookup, so the
        // lookup has to be noted before the action is triggered.
        ActiveLookup = lcbPersonName;
        aPersons->trigger();
    });
    connect(gbPayment->chbPay, &QCheckBox::toggled, this, [this] { runReporting(this, [this] { m_payment->chbPayChange(); }); });
    connect(&Doc, &DocModel::positionPosted, this, [this] { State().setTotalsStale(true); });
    // The label follows the current record of cdsEnt, so moving in that set is enough to show
    // another enterprise. The name is escaped because the label holds HTML: a name with "&" or "<"
    // would otherwise be read as markup. The link "ent" is the one the handler below waits for.
    connect(cdsEnt, &TDataSet::afterScroll, this, [this] {
        lEntEx->setText(QStringLiteral("<a href=\"ent\">(") + cdsEnt->fieldByName(u"name")->asString().toHtmlEscaped()
                        + QStringLiteral(")</a>"));
    });
    connect(lEntEx, &QLabel::linkActivated, this, [this](const QString &link) {
        if (link == u"ent")
            aChangeEnt->trigger();
    });
    // In a Qt dialog a push button is auto-default and could take the Enter key, which would then
    // open the power of attorney.
    btnAtt->setAutoDefault(false);
}

void TfrmEditWaybillOut::SetCaptions()
{
    TfrmBaseWBDocDlgWithPayment::SetCaptions();
    lEntEx->setToolTip(lang("ChangeEnt") + QStringLiteral(" (") + aChangeEnt->shortcut().toString() + u')');
    Positions->SetPositionActionCaptions(aCIns, aCUpd, aCDel, "PosDel");
    aAddSvc->setText(lang("SvcV"));
    aAddMat->setText(lang("MatName"));
    aAddMatList->setText(lang("AddMatList"));
    aAddSvcList->setText(lang("AddSvcList"));
    aSetDiscount->setText(lang("SetDiscount"));
    aOrdersInfo->setText(GetLangText(QStringLiteral("fmOrders"), QStringLiteral("OrderedIn")));
    aSelectAll->setText(common("SelectAll"));
    aRemoveRsv->setText(lang("DelRsv"));
    aRemoveRsvAll->setText(lang("RemoveRsvAll"));
    aSetRsv->setText(lang("SetRsv"));
    aSetRsvAll->setText(lang("SetRsvAll"));
    aPersons->setToolTip(lang("aPersons"));
    aPayMPersons->setToolTip(lang("aPersons"));
    aSetKurs->setToolTip(lang("SetKurs"));
    aShowSN->setText(lang("SNs"));
    aChangeEnt->setText(lang("ChangeEnt"));
    aAtt->setText(lang("Att"));
    // The submenu has no member of its own, so it is looked up under the name buildActions gave
    // it.
    if (auto *addMenu = findChild<QMenu *>(QStringLiteral("imnuAdd")))
        addMenu->setTitle(common("Add"));
    const auto withColon = [](const QString &text) { return text + u':'; };
    lNum->setText(withColon(lang("Num")));
    lReason->setText(withColon(lang("Reason")));
    lPersonname->setText(withColon(lang("PersonnameOut")));
    lNotes->setText(withColon(lang("Notes")));
    Totals->lTot->setText(withColon(lang("withNDS")));
    Totals->lTotNDSOut->setText(withColon(lang("outNDS")));
    Totals->lTotNDS->setText(withColon(lang("NDS")));
    chbPosting->setText(lang("Posting"));
    chbRetNDS->setText(lang("RetNDS"));
    edKAgent->SetCaptions();
    edContr->SetCaptions();
    edFind->SetCaptions();
    // The partner is named as the receiver of the goods.
    edKAgent->setSearchNames({lang("KANameOut") + QStringLiteral(";name")});
    const std::pair<const char *, QString> captions[] = {
        {"colRecNo", lang("NumEx")},
        {"colMatName", lang("MatSvc")},
        {"colMeasureName", lang("Measure")},
        {"colAmount", lang("Amount")},
        {"colWHouseName", lang("WHouse")},
        {"colNorm", lang("Norm")},
        {"colProducer", lang("Producer")},
        {"colCertNum", lang("CertNum")},
        {"colCertDate", lang("CertDate")},
        {"colWarrantyPeriod", lang("WarrantyPeriod")},
        {"colStatus", GetLangText(QStringLiteral("fmWMat"), QStringLiteral("Reserved"))},
    };
    for (const auto &[column, caption] : captions)
        dbgWaybillDet->setColumnCaption(QString::fromLatin1(column), caption);
    // For a tax named Excise the rate column is titled "Excise, %" and the sum column "Excise".
    // The columns themselves come from declareTaxColumns.
    for (const auto &[taxid, name] : m_taxes) {
        dbgWaybillDet->setColumnCaption(QStringLiteral("colTax%1").arg(taxid), name + QStringLiteral(", %"));
        dbgWaybillDet->setColumnCaption(QStringLiteral("colTaxRate%1").arg(taxid), name);
    }
    // The button shows either the attorney's number and date or an invitation to fill them in, so
    // its text is rebuilt with the other captions.
    SetAtt();
}

// Notes which account the waybill ships, 0 for none, and opens or closes the payment to match.
// With an account the payment box, its number and its fields are shut. Without one the box is
// open, while the number and the fields follow its tick.
void TfrmEditWaybillOut::SetFInAccOut(int accId)
{
    FInAccOut = accId;
    const bool paymentOpen = accId <= 0;
    gbPayment->chbPay->setEnabled(paymentOpen);
    gbPayment->edPayNum->setEnabled(paymentOpen && gbPayment->chbPay->isChecked());
    gbPayment->SelectPay(paymentOpen && gbPayment->chbPay->isChecked());
}

// Collects the names of the partner's persons, which aAttExecute offers in the power of attorney
// dialog. The list is emptied first, so if the server fails the former partner's people are not
// offered; empty names are skipped.
void TfrmEditWaybillOut::GetKAPersons(int kaid)
{
    KAPersons.clear();
    const auto persons = OpenProvider(Connection(), QStringLiteral("pWayBillKAPersons_Get"), {{QStringLiteral("kaid"), kaid}});
    for (persons->first(); !persons->eof(); persons->next()) {
        const QString name = persons->fieldByName(u"name")->asString();
        if (!name.isEmpty())
            KAPersons << name;
    }
}

// Call this after a change of AttNum or AttDate. printHeader prints the button's text as the power
// of attorney, so an outdated caption would get onto paper.
void TfrmEditWaybillOut::SetAtt()
{
    if (AttNum.isEmpty()) {
        btnAtt->setText(lang("FillAtt"));
        return;
    }
    btnAtt->setText(AttorneyText(AttNum, AttDate));
}

// Loads document id, or starts a new one for 0, and is used again when the dialog goes on to
// another document. The order matters: the enterprise is chosen before the number is reserved, the
// header is read before the payment, and the change flags are set after the loading that raises
// them.
void TfrmEditWaybillOut::setid(int id)
{
    TfrmBaseWBDocDlgWithPayment::setid(id);
    Saving = false;
    const DocState::Quiet loading(State());
    clearDocument();
    // A copy is read from id but gets 0 as its own. From here on, id > 0 asks whether there is
    // something to read, and isStored() whether the dialog edits that very document.
    ID = CopyMode ? 0 : id;
    if (cdsCurr->isActive())
        DefCurrID = cdsCurr->lookup(QStringLiteral("DEF"), {1}, QStringLiteral("CURRID")).toInt();
    if (DefCurrID > 0)
        cbCurr->SetKeyValue(DefCurrID);
    gbPayment->OpenPayTypes();
    cdsEnt->close();
    cdsEnt->open();
    // The session's current enterprise is taken first; without one, or when the list does not hold
    // it, the enterprise marked as default is used. loadHeader may then move to the one stored
    // with the document.
    if (TdmData *data = dmData(); !data || !cdsEnt->locate(QStringLiteral("kaid"), {data->CurrentEnt().GetID()}))
        cdsEnt->locate(QStringLiteral("def"), {1});
    cdsPersonName->close();
    cdsPersonName->open();
    lcbPersonName->SetKeyValue(0);
    edDate->setDate(OnDate.isValid() ? OnDate.date() : QDate::currentDate());
    edTime->setTime(QTime::currentTime());
    edReason->clear();
    Header->SetRate();
    if (isStored())
        LoadBatchTurns(Connection(), Doc, id);
    edKAgent->SetID(0);
    chbPosting->setChecked(!isSalesDocument() && docSettings().Checked);
    // Needs the enterprise chosen above, since the number may come from that enterprise's own
    // numbering.
    reserveNumber();
    if (id > 0) {
        // The order a stored waybill ships is looked up before the header is read. Its id goes
        // into the values of the save and decides whether the orders journal is refreshed
        // afterwards.
        OrderID = ShippedOrderOf(Connection(), id);
        loadHeader(id);
        loadPositions(id);
    }
    // Runs once the lines are in Doc, as it reads their ids from there. A new document or a copy
    // ends up with empty lists.
    rememberStoredLines();
    // The payment of the source does not come along with a copy, which starts with a new payment
    // like an empty waybill.
    if (isStored())
        loadPayment(id);
    else
        m_payment->prepareNewPayment();
    setWindowTitle(titleOf(isStored()));
    // A user other than the administrator releases the goods himself.
    TakeUserPerson(lcbPersonName, btnPersonName, cdsPersonName);
    // Filling the controls above has raised the header flag through their change signals, so it is
    // lowered here, after the loading. Moved further up, it would leave a freshly opened document
    // marked as changed.
    State().setHeaderChanged(false);
    State().setPositionsChanged(CopyMode);
    if (id > 0)
        preparePositions();
    gbPayment->PaymentLoaded();
    SetAtt();
    // Posting is a right of the outgoing waybills' journal, which the server checks too.
    if (!isSalesDocument())
        TakePostingRight(chbPosting, QStringLiteral("TfmWaybillOut"));
    // With the count at 0 the first recalculation leaves the loaded payment sum as it is; see
    // ActionListUpdate.
    m_recalcCount = 0;
    State().setTotalsStale(true);
    requestActionUpdate();
}

// Brings the dialog back to an empty document. The reservations go first, before the lines they
// were made for are removed, and the list of stored turns is replaced by an empty one. The payment
// ids become 0 here, and loadHeader relies on that when it sets the partner.
void TfrmEditWaybillOut::clearDocument()
{
    mdTmpIds.dropAll();
    for (TMemoryDataSet *table : {&Doc.mdDet, &Doc.mdWMatTurn, &Doc.mdWMatTurnOld})
        table->emptyDataSet();
    mdTmpIds.setStoredTurns({});
    mdDC.clear();
    mdDCT.clear();
    AttNum.clear();
    AttDate = {};
    AttReceived.clear();
    OldContrID = 0;
    LoadedKAID = 0;
    PayDocID = 0;
    CurPayDocID = 0;
    AccPayDocID = 0;
    PayChecked = false;
    PaySummEdited = false;
    edContr->SetID(0);
}

// A new document, a copy and a document shipping an account or order take a
// number now, from the enterprise's own numbering when it has one; a stored
// document keeps its own.
void TfrmEditWaybillOut::reserveNumber()
{
    edNum1->clear();
    const ProfileDocSettings &settings = docSettings();
    // A stored document that ships neither an account nor an order keeps its number, and so does
    // the case without automatic numbering. In both the field is left empty here, for loadHeader
    // or the user to fill.
    const bool opensItself = isStored() && FInAccOut < 1 && OrderID < 1;
    if (!settings.AutoNum || opensItself)
        return;
    // The prefix and suffix are local copies, so the numbering call cannot change the profile.
    // NumGenName is kept as a member because GiveBackDocNum needs it to return the number. With
    // prefix "WB-", number 15 and no suffix the field shows "WB-15".
    QString prefix = settings.Prefix;
    QString suffix = settings.Suffix;
    NumGenName.clear();
    const int ent = cdsEnt->isEmpty() ? 0 : cdsEnt->fieldByName(u"kaid")->asInteger();
    ReservedNum = GetDocNumEx(Connection(), DocKindOf(m_kind).numbering, 1, ent, NumGenName, suffix, prefix);
    edNum1->setText(prefix + QString::number(ReservedNum) + suffix);
}

// Puts the stored header into the controls. If the document is not found, the values setid has
// prepared stay. A copy keeps its reserved number, today's or the chosen date and no tie to the
// account, but takes the partner, the texts, the currency and the rate.
void TfrmEditWaybillOut::loadHeader(int wbillid)
{
    const std::optional<WaybillOutHeader> header = ReadWaybillOutHeader(Connection(), wbillid);
    if (!header)
        return;
    if (FInAccOut == 0 && !CopyMode)
        edNum1->setText(header->num);
    chbRetNDS->setChecked(header->returnsVAT);
    if (!CopyMode) {
        edDate->setDate(header->ondate.date());
        edTime->setTime(header->ondate.time());
    }
    // The partner is set while CurPayDocID is still 0, so edKAgentChange cannot ask about dropping
    // a payment. Were the payment loaded earlier, opening a document could bring up that question.
    edKAgent->SetID(header->kaid);
    LoadedKAID = header->kaid;
    if (header->personid)
        lcbPersonName->SetKeyValue(*header->personid);
    AttReceived = header->received;
    AttNum = header->attnum;
    AttDate = header->attdate;
    edReason->setText(header->reason);
    if (header->entid)
        cdsEnt->locate(QStringLiteral("kaid"), {*header->entid});
    // A copy ships nothing of the source's account. For a stored document this closes the payment,
    // and the two lines below shut the partner and the contract, which the account has already
    // settled.
    if (!CopyMode)
        SetFInAccOut(header->shippedAccount);
    edKAgent->setEnabled(FInAccOut <= 0);
    edContr->setEnabled(FInAccOut <= 0);
    edNotes->setText(header->notes);
    Header->TakeStoredRate(header->currid, header->onvalue);
    chbPosting->setChecked(!isSalesDocument() && header->checked);
    headerLoaded(*header);
}

// loadHeader calls this last, with the fields filled and for a copy too; here nothing is left to
// do.
void TfrmEditWaybillOut::headerLoaded(const WaybillOutHeader &)
{
}

const ProfileDocSettings &TfrmEditWaybillOut::docSettings() const
{
    return Profile().docSettings(DocKindOf(m_kind).settings);
}

QString TfrmEditWaybillOut::titleOf(bool stored) const
{
    return lang(stored ? "TitleEditOut" : "TitleAddOut");
}

QString TfrmEditWaybillOut::paymentTitle() const
{
    return lang("TitleWaybillOut");
}

// The lines are loaded first, because the serial numbers and the extra taxes are joined to lines
// already in Doc. OldContrID remembers the contract as stored, so that the save receives both it
// and the one now chosen.
void TfrmEditWaybillOut::loadPositions(int wbillid)
{
    LoadPositions(Connection(), Doc, wbillid);
    JoinSerialsOfBatches(Doc);
    OldContrID = ContractOf(Connection(), wbillid);
    edContr->SetID(OldContrID);
    LoadLineTaxes(Connection(), Doc, wbillid);
    mdTmpIds.setStoredTurns(StoredTurns(Doc));
    Positions->SelectFocusedNode();
}

// The lines as stored, which a sales document's save keeps under their ids.
void TfrmEditWaybillOut::rememberStoredLines()
{
    m_storedGoods.clear();
    m_storedServices.clear();
    if (!isStored())
        return;
    const TMemoryDataSet &positions = Doc.mdDet;
    const int posid = positions.fieldByName(u"posid")->index();
    const int postype = positions.fieldByName(u"postype")->index();
    for (int row = 0; row < positions.recordCount(); ++row) {
        const bool isGoods = positions.valueAt(row, postype).toInt() == ptGoods;
        (isGoods ? m_storedGoods : m_storedServices).append(positions.valueAt(row, posid).toInt());
    }
}

void TfrmEditWaybillOut::loadPayment(int wbillid)
{
    const std::optional<WaybillPayment> payment = ReadWaybillPayment(Connection(), wbillid);
    if (!payment) {
        m_payment->prepareNewPayment();
        return;
    }
    PaymentGroup &pay = *gbPayment;
    {
        // Without the blocker, ticking the box here would run chbPayChange as though the user had
        // just decided to pay.
        const QSignalBlocker loaded(pay.chbPay);
        pay.chbPay->setChecked(true);
    }
    // PayChecked keeps ActionListUpdate from offering another sum for a payment that is already
    // posted. The two ids start equal: when the partner changes later, edKAgentChange clears
    // CurPayDocID but leaves PayDocID, so the save still learns which payment was given up.
    PayChecked = payment->checked;
    CurPayDocID = payment->paydocid;
    PayDocID = payment->paydocid;
    if (FInAccOut > 0)
        AccPayDocID = payment->paydocid;
    PayDate = payment->ondate;
    ShowStoredPayment(*payment);
    m_payment->updatePayment();
}



// The positions as loaded: the price before the discount, the reserved mark
// of those with batches, their sums and their card uses. A copy's positions
// become new ones and are reserved again from the stock.
void TfrmEditWaybillOut::preparePositions()
{
    TMemoryDataSet &positions = Doc.mdDet;
    const auto field = [&positions](const char16_t *name) { return positions.fieldByName(name); };
    // The field objects are fetched once and read the record the loop stands on, so they serve the
    // whole pass without another search by name.
    TField *posid = field(u"posid");
    TField *price = field(u"price");
    TField *discount = field(u"discount");
    TField *fullprice = field(u"fullprice");
    TField *status = field(u"status");
    TField *realposid = field(u"realposid");
    TField *cardid = field(u"cardid");
    // The set of lines with batches is taken once before the loop, and goodsRowWithoutBatch goes
    // on using it until GetSummAll renews it.
    m_batchSources = m_commands->batchSources();
    // Holds the grid back during the pass, which posts every line; otherwise it would redraw after
    // each of them.
    positions.disableControls();
    for (positions.first(); !positions.eof(); positions.next()) {
        const bool batched = !CopyMode && m_batchSources.contains(posid->asInteger());
        const int newId = CopyMode ? Doc.NextPosID() : 0;
        positions.edit();
        fullprice->setAsFloat(FullPrice(price->asFloat(), discount->asFloat(), fullprice->asFloat()));
        status->setValue(batched ? QVariant(1) : QVariant());
        if (CopyMode) {
            // The copied line gets an id of its own and gives up realposid, so it does not point
            // to the line the source was made from.
            posid->setAsInteger(newId);
            realposid->setAsInteger(0);
        }
        positions.post();
        // Works on the record just posted, so it belongs inside the loop. The card use below reads
        // the line's total and has to follow it.
        Doc.UpdatePos();
        if (const int card = cardid->asInteger(); card > 0)
            m_commands->takeCardUse(card, posid->asInteger(), positions.fieldByName(u"total")->asFloat());
    }
    positions.enableControls();
    // The copies are reserved after the loop, when the lines carry their new ids; reservations
    // made under the old ids would belong to the source's lines.
    if (CopyMode)
        m_commands->reserveCopiedPositions();
    positions.first();
    // Also renews the set of lines with batches, through GetSummAll, which for a copy was taken
    // before its reservations were made.
    State().setTotalsStale(true);
    State().setPositionsChanged(true);
}








bool TfrmEditWaybillOut::isPosting() const
{
    return chbPosting->isChecked();
}


// Answers from the cached m_batchSources, because the grid asks while it paints and must not
// rebuild the set for each row. After a change in the reservations the answer is current again
// once GetSummAll has run. A row outside the table and a service line both give false.
bool TfrmEditWaybillOut::goodsRowWithoutBatch(int row) const
{
    const TMemoryDataSet &positions = Doc.mdDet;
    if (row < 0 || row >= positions.recordCount())
        return false;
    const bool goods = positions.valueAt(row, positions.fieldByName(u"postype")->index()).toInt() == ptGoods;
    return goods && !m_batchSources.contains(positions.valueAt(row, positions.fieldByName(u"posid")->index()).toInt());
}

// Adds to the base recalculation a search for goods lines without a batch, stopping at the first.
// PosWithoutBatch then keeps updateActionStates from opening OK and Apply while posting is ticked.
// The set of batches has to be renewed before the search, which reads it.
void TfrmEditWaybillOut::GetSummAll()
{
    TfrmBaseWBDocDlgWithPayment::GetSummAll();
    m_batchSources = m_commands->batchSources();
    PosWithoutBatch = false;
    for (int row = 0; row < Doc.mdDet.recordCount() && !PosWithoutBatch; ++row)
        PosWithoutBatch = goodsRowWithoutBatch(row);
    // The red rows follow what was just found.
    dbgWaybillDet->viewport()->update();
    CheckSvcPresence();
}

void TfrmEditWaybillOut::UpdatePos()
{
    if (!positionsEmpty())
        Doc.UpdatePos();
}

void TfrmEditWaybillOut::CheckSvcPresence()
{
    const TMemoryDataSet &positions = Doc.mdDet;
    bool present = false;
    for (int row = 0; row < positions.recordCount() && !present; ++row)
        present = positions.valueAt(row, positions.fieldByName(u"postype")->index()).toInt() == ptService;
    // The grid is laid out again only when the first service appears or the last one goes, not at
    // each recalculation, so the columns do not jump while the user works.
    if (present != SvcPresent) {
        SvcPresent = present;
        Positions->RealignGrid();
    }
}



void TfrmEditWaybillOut::showEvent(QShowEvent *event)
{
    TfrmBaseWBDocDlgWithPayment::showEvent(event);
    // Focus goes to the first field on the first showing only; when the dialog is hidden and shown
    // again, the cursor stays where the user left it. The message below does not depend on this
    // flag.
    if (!m_shown) {
        m_shown = true;
        focusFirstHeaderField();
    }
    if (ShippedPosExist && FInAccOut > 0)
        ShowMessageDlg(lang("ShippedPosExist"), mdkConfirmation, mdbOk, QStringLiteral("ShowShippedPosMess"));
}

// Brings the dialog up to date after changes: the totals first, then the payment and the commands,
// which are judged by those totals. The sums are recalculated only when something has marked them
// stale, so other calls stay cheap.
void TfrmEditWaybillOut::ActionListUpdate()
{
    Totals->lTotal->setText(lang("TotalIn") + u' ' + Profile().BaseCurrShortName);
    Totals->lTotalCurr->setText(lang("TotalIn") + u' ' + cbCurr->currentText());
    if (State().totalsStale()) {
        GetSummAll();
        // The first recalculation after loading leaves a loaded pay sum alone;
        // a sum the user typed is kept by the payment group.
        if (!PayChecked && gbPayment->chbPay->isChecked() && !PaySummEdited && m_recalcCount > 0)
            gbPayment->OfferPaySumm(RoundToDigits(-2, State().summCurr()));
        // Counts on even when no sum was offered. Loading sets 0, the first pass makes it 1, and
        // when the user then changes an amount, the second pass may offer the new total to the
        // payment.
        ++m_recalcCount;
    }
    Totals->ShowForeignTotals(Header->documentCurrency());
    m_payment->updatePayment();
    updateActionStates();
}

// Decides which commands are open from the selection, the lines and the header. It only reads
// State(), so it can run as often as needed, but it relies on PosWithoutBatch and must follow
// GetSummAll when the totals were stale.
void TfrmEditWaybillOut::updateActionStates()
{
    const int selected = Positions->selectedCount();
    const bool empty = positionsEmpty();
    aSetDiscount->setEnabled(selected > 0);
    // A rate is set only for a foreign currency; the default currency has none to choose.
    aSetKurs->setEnabled(Header->documentCurrency() != DefCurrID);
    aSelectAll->setEnabled(!empty);
    aCIns->setEnabled(true);
    aAddMat->setEnabled(true);
    aAddSvc->setEnabled(true);
    EnableFormCommand(*aAddMatList, true, QStringLiteral("TfmWMat"));
    EnableFormCommand(*aAddSvcList, true, QStringLiteral("TfmServices"));
    aCDel->setEnabled(!empty);
    aCUpd->setEnabled(!empty && selected == 1);
    aShowSN->setEnabled(!empty);
    for (QAction *selection : {aSetRsv, aRemoveRsv})
        selection->setEnabled(selected > 0);
    for (QAction *whole : {aSetRsvAll, aRemoveRsvAll})
        whole->setEnabled(!empty);
    aPrint->setEnabled(!empty);
    EnableBuiltCommand(*aOrdersInfo, true, OrdersInfoAvailable());
    aChangeEnt->setEnabled(cdsEnt->recordCount() > 1);
    // Saving needs a number that is not just spaces, a partner, a currency, at least one line and
    // a complete payment. When posting is ticked, every goods line needs a batch as well;
    // unposted, a waybill may be saved with goods not yet reserved.
    const bool canSave = !edNum1->text().trimmed().isEmpty() && (!isPosting() || !PosWithoutBatch)
        && edKAgent->KAID() > 0 && Header->documentCurrency() > 0 && !empty && gbPayment->IsReadyToSave();
    aOK->setEnabled(canSave);
    // Apply also needs something to save, while OK stays open on an unchanged document so that it
    // can close the dialog.
    aApply->setEnabled(canSave && (State().needsSaving() || gbPayment->PayModified));
    showMissing(edNum1, edNum1->text().isEmpty());
    showMissing(edKAgent->editor(), edKAgent->KAID() <= 0);
    btnPosAdd->setAutoFillBackground(empty);
    btnPosAdd->setStyleSheet(empty ? QStringLiteral("background-color: lime;") : QString());
}



// A change of partner asks before it drops a stored payment of the former
// one; the partner's customer contract comes along.
void TfrmEditWaybillOut::edKAgentChange()
{
    State().setHeaderChanged(true);
    const int kaid = edKAgent->KAID();
    // The question comes only when a stored payment is still in force, its box is ticked and the
    // partner differs from the one it was made for.
    if (CurPayDocID > 0 && kaid != LoadedKAID && gbPayment->chbPay->isChecked()) {
        const QString question = lang("KAChangeError") + u' ' + gbPayment->edPayNum->Text() + u'?';
        if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes) {
            // Putting the former partner back must not run this method again, so the signal is
            // blocked for that step.
            const QSignalBlocker back(edKAgent);
            edKAgent->SetID(LoadedKAID);
            return;
        }
        // After a yes the payment is detached: PayDocID keeps its id for the save, CurPayDocID
        // goes to 0, and the new partner becomes the loaded one, so a further change does not ask
        // again. Clearing the box at the end runs chbPayChange with these values already in place.
        PayChecked = false;
        PayDocID = CurPayDocID;
        CurPayDocID = 0;
        LoadedKAID = kaid;
        gbPayment->chbPay->setEnabled(true);
        gbPayment->chbPay->setChecked(false);
    }
    // While the user works in the contract field, the contract found there must not be replaced by
    // the partner's own one.
    if (edContr->hasFocus())
        return;
    const int contract = PartnerContract(*edKAgent, wtypeOf(DocKind::ContractOut));
    // The list is limited to the new partner before a contract is chosen from it.
    edContr->SetFilterKAID(kaid);
    edContr->SetID(contract);
    if (kaid > 0)
        GetKAPersons(kaid);
}

// A contract fixes the document's currency.
void TfrmEditWaybillOut::edContrChange()
{
    State().setHeaderChanged(true);
    // With a contract chosen the currency field is shut, and it opens again when the contract is
    // removed. Code that wants the field shut for another reason has to do so after setting the
    // contract, as takeSourceHeader does.
    TakeContractCurrency(*edContr);
    cbCurr->setEnabled(edContr->GetID() <= 0);
}

void TfrmEditWaybillOut::cbCurrChanged()
{
    m_commands->ChangeMatsCur();
    // The payment's currency follows the document's, so paying in another currency has to be
    // chosen after the document's currency is settled.
    gbPayment->cbPayCurr->SetKeyValue(Header->documentCurrency());
}


// Takes the answers of pickers and other windows. What id means depends on the code: a partner, a
// person or, for rcPosting, a yes or no. Errors are shown here, so the window that sent the answer
// does not get them.
void TfrmEditWaybillOut::WMRefresh(int id, int refreshCode)
{
    try {
        switch (refreshCode) {
        case rcPositionWritten:
            m_commands->positionWritten();
            break;
        case rcPartner:
            edKAgent->SetID(id);
            GetKAPersons(id);
            break;
        case rcPerson:
            // The list is reloaded first, so that a person just added in the picker is there when
            // the lookup is set to his key.
            DSRefresh(cdsPersonName, QStringLiteral("kaid"), id);
            lcbPersonName->SetKeyValue(id);
            break;
        case rcPosting:
            chbPosting->setChecked(id == 1);
            break;
        default:
            TakePaymentPick(id, refreshCode);
            break;
        }
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}








// Gathers what a goods or services picker must know to show prices as this document would have
// them. The partner's own price type is used when it is above 0: type 3 gives 3, while 0 or no
// partner gives the default one.
DocContextRecord TfrmEditWaybillOut::pickContext() const
{
    const int partnerPriceType = edKAgent->KAID() > 0 ? edKAgent->KAgent().values().ptypeid : 0;
    return {.kaid = edKAgent->KAID(),
            .onDate = Header->DocDateTime(),
            .ptypeid = partnerPriceType > 0 ? partnerPriceType : GetDefPriceType(Connection()),
            .currencyShortName = cbCurr->currentText().left(PickCurrencyNameLength),
            .currid = Header->documentCurrency(),
            .rate = State().rate(),
            .nds = m_commands->defaultVATRate(),
            .entIsNdsPayer = m_commands->entPaysVAT()};
}


// The services list takes the document's currency, rate, date, VAT rate and
// price type; the partner and the VAT payer are not its business.
void TfrmEditWaybillOut::aAddSvcListExecute()
{
    try {
        // Starts from the same context as the other pickers and blanks what does not concern
        // services. The lines chosen come back through WMPickList with fkServices.
        DocContextRecord context = pickContext();
        context.kaid = 0;
        context.entIsNdsPayer = false;
        context.pickImageKind = ServicesPickImage;
        ShowModalServices(this, context, OnDate);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditWaybillOut::WMStockPickList(TDataSet *rows, int frameKind)
{
    // An answer without rows, or from a frame other than the stock list, is ignored. The filling
    // itself is left to fillPicked, which supplies the sources and the place the lines go to.
    if (rows && frameKind == fkStock)
        m_commands->fillPicked([rows](WaybillOutSources &sources, const PickTarget &target) {
            sources.FillMatsFromWMat(*rows, false, target);
        });
}

void TfrmEditWaybillOut::WMPickList(const GoodsPickList &list, int frameKind)
{
    // This kind of list is taken from the services frame only; goods from stock come through
    // WMStockPickList.
    if (frameKind == fkServices)
        m_commands->fillPicked([&list](WaybillOutSources &sources, const PickTarget &target) {
            sources.FillMatsFromWMat(list, target);
        });
}






// The next own enterprise; a new document numbers itself by it afresh.
void TfrmEditWaybillOut::aChangeEntExecute()
{
    if (cdsEnt->recordCount() < 2)
        return;
    // Goes round the list: after the last enterprise next() reaches the end and the first one is
    // taken. With A, B and C the command leads from C back to A, and the label follows through
    // afterScroll.
    cdsEnt->next();
    if (cdsEnt->eof())
        cdsEnt->first();
    if (isStored() || !docSettings().AutoNum)
        return;
    try {
        // The number goes back before another is reserved, because reserveNumber overwrites both
        // NumGenName and ReservedNum, and then nothing would tell which number to return.
        GiveBackDocNum(Connection(), DocKindOf(m_kind).numbering, NumGenName, ReservedNum);
        reserveNumber();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void TfrmEditWaybillOut::aAttExecute()
{
    // The dialog works on a copy of the attorney's data, so cancelling leaves the waybill
    // untouched. The document's date and the partner's persons are given to it as well. The
    // button's text is renewed only after the new values are stored.
    TfrmEditAtt dialog;
    dialog.setWindowTitle(lang("Att"));
    dialog.SetAttorney({.num = AttNum, .date = AttDate, .received = AttReceived}, edDate->date(), KAPersons);
    const int answer = RunModal(dialog);
    if (answer != mrOk && answer != mrYes)
        return;
    const PowerOfAttorney attorney = dialog.Attorney();
    AttNum = attorney.num;
    AttDate = attorney.date;
    AttReceived = attorney.received;
    State().setHeaderChanged(true);
    SetAtt();
    focusNextChild();
}






// A new waybill of the stock positions `ids`, priced by the default price
// type as a new position would be.
void TfrmEditWaybillOut::AddMats(const QString &ids)
{
    // Remembered for refreshListsAfterSave, which then refreshes the waybills' journal instead of
    // the stock list. ClearInputs resets it.
    MatsAdded = true;
    try {
        Doc.mdDet.emptyDataSet();
        const int priceType = GetDefPriceType(Connection());
        const auto sellingPrice = [&](const DocPos &pos) {
            return DefaultSellingPrice(Connection(), pos, priceType, OnDate.date(), State().rate(), Profile().POType);
        };
        // The price function is handed over and called for the positions as they are added. A
        // refusal is shown as an error; otherwise, if goods had nothing free, their names are
        // listed in one warning, and only when the dialog is interactive.
        const StockPositionsResult added =
            AddStockPositions(Connection(), Doc, mdTmpIds, ids, priceType, Profile().MatPrecision, sellingPrice);
        if (!added.refusal.isEmpty())
            ShowMessageDlg(added.refusal, mdkError, mdbOk);
        else if (!added.nothingFree.isEmpty() && State().isInteractive())
            ShowMessageDlg(lang("NothingFreeToShip") + QStringLiteral("\n") + added.nothingFree.join(u'\n'),
                           mdkWarning, mdbOk);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    Doc.mdDet.first();
    Positions->SelectFocusedNode();
    State().setTotalsStale(true);
    requestActionUpdate();
}

// The lines are put into Doc and their sources into mdAcc before takeSourceHeader fills the
// header, since the call inside runs first. mdAcc is read again at saving, by sourcePositions.
void TfrmEditWaybillOut::CreateByAccOut(int accId, const QString &matIds, const QString &svcIds)
{
    WaybillOutSources sources(Doc, mdAcc, Reservations, Connection());
    takeSourceHeader(sources.CreateByAccOut(ReadSourceDocument(Connection(), accId), matIds, svcIds, OnDate));
}

// Works like CreateByAccOut, but the header that comes back carries an order id, which the save
// and the refresh of the orders journal use later.
void TfrmEditWaybillOut::CreateByOrderOut(int orderId, const QString &matIds, const QString &svcIds)
{
    WaybillOutSources sources(Doc, mdAcc, Reservations, Connection());
    takeSourceHeader(sources.CreateByOrderOut(ReadSourceDocument(Connection(), orderId), matIds, svcIds, OnDate));
}

// The source fixes the partner and the contract; an order its currency and rate too.
void TfrmEditWaybillOut::takeSourceHeader(const WaybillOutSourceHeader &header)
{
    SetFInAccOut(header.accId);
    OrderID = header.orderId;
    // The partner has to be set before the contract: edKAgentChange puts in the partner's own
    // contract, which the source's contract then replaces.
    edKAgent->SetID(header.kaid);
    edReason->setText(header.reason);
    if (header.entid)
        cdsEnt->locate(QStringLiteral("kaid"), {*header.entid});
    edDate->setDate(header.date.date());
    Header->TakeStoredRate(header.currid, header.rate);
    edContr->SetID(header.contractId);
    for (QWidget *fixed : std::initializer_list<QWidget *>{edKAgent, edContr})
        fixed->setEnabled(false);
    // Comes after the contract is set, because edContrChange switches the currency field on or off
    // by itself and would undo this choice.
    for (QWidget *fixed : std::initializer_list<QWidget *>{cbCurr, edRate})
        fixed->setEnabled(!header.currencyFixed);
    State().setRateManual(header.rateManual);
    ShippedPosExist = header.shippedPosExist;
    State().setPositionsChanged(true);
    State().setTotalsStale(true);
    Doc.mdDet.first();
    Positions->SelectFocusedNode();
    requestActionUpdate();
}

// The waybill as the dialog shows it, saved or not.
void TfrmEditWaybillOut::aPrintExecute()
{
    try {
        // A sales document is printed in the form of an account, whatever form the session's
        // settings name. The data come from Doc and the controls, so unsaved changes are printed
        // too.
        WaybillOutPrintSettings settings = WaybillOutPrintSettings::FromSession();
        if (isSalesDocument())
            settings.form = WaybillOutForm::Account;
        WaybillOutPrint(Doc, printHeader(), LoadPrintedTaxes(Connection()), settings).Print();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    State().setTotalsStale(true);
    requestActionUpdate();
}

WaybillOutPrintHeader TfrmEditWaybillOut::printHeader() const
{
    const TvtKAgent &partner = edKAgent->KAgent();
    // The power of attorney is passed as the button's text, but only when there is a number;
    // without this check the button's invitation to fill it in would be printed.
    return {.docnum = edNum1->text(),
            .docdate = edDate->date(),
            .ent = documentEnt(),
            .kafullname = partner.GetFullName(),
            .kaaddr = partner.GetAddressText(),
            .kaphone = partner.values().phone,
            .reason = edReason->text(),
            .personname = lcbPersonName->currentText(),
            .received = AttReceived,
            .att = AttNum.isEmpty() ? QString() : btnAtt->text(),
            .sumall = State().summAll(),
            .sumnds = Doc.GetSummAll().SummNDS};
}

// The requisites of the document's own enterprise, which need not be the
// session's current one (aChangeEnt).
EntRequisites TfrmEditWaybillOut::documentEnt() const
{
    return DocumentEntRequisites(Connection(), cdsEnt->isEmpty() ? std::nullopt
                                                                 : std::optional(cdsEnt->fieldByName(u"kaid")->asInteger()));
}

// The picker of the lookup the user works in; its answer comes as WMRefresh.
void TfrmEditWaybillOut::aPersonsExecute()
{
    try {
        // The contract field is judged by the keyboard focus and comes first; the lookups after it
        // are judged by ActiveLookup, and the partner field by focus again. An order of checks
        // changed here may open another list than the one the user is in.
        if (edContr->isAncestorOf(focusWidget())) {
            edContr->RefButtonClick();
            return;
        }
        const PaymentGroup &pay = *gbPayment;
        if (ActiveLookup == pay.lcbPayMPerson || ActiveLookup == lcbPersonName) {
            auto *lookup = static_cast<TdnDBLookupCombo *>(ActiveLookup.data());
            lookup->setFocus();
            ShowModalRef(this, rcPerson, rcPerson, QStringLiteral("TfmKAgent"), Header->DocDateTime(),
                         lookup->KeyValue(), 0);
        } else if (ActiveLookup == pay.lcbPayType && IsInBuild(FinancesListClass())) {
            ShowFinance(this, 1, QDateTime::currentDateTime());
        } else if (ActiveLookup == pay.lcbCashDesks) {
            pay.lcbCashDesks->setFocus();
            ShowModalRef(this, rcCashDesk, 19, QStringLiteral("TfmCashDesks"), Header->DocDateTime(),
                         pay.lcbCashDesks->KeyValue(), 0);
        } else if (edKAgent->isAncestorOf(focusWidget())) {
            edKAgent->RefButtonClick();
        }
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// Decides whether the document may be saved. False stops it, and so does an error from the server,
// which is shown first.
bool TfrmEditWaybillOut::CheckInput()
{
    Saving = true;
    try {
        if (isPosting()) {
            // The check for ordered goods runs on values of its own, so m_saving is not touched
            // before NewSave. It matters only when posting, for then the goods really leave: those
            // ordered but not yet arrived are named in the message.
            WaybillOutValues values = saveValues();
            const QString notArrived =
                WaybillOutSave(Connection(), values, Doc, mdTmpIds, Profile().MatPrecision).CheckOrdered();
            if (!notArrived.isEmpty()) {
                showError(lang("CantShipOrderedPos").arg(notArrived));
                return false;
            }
        }
        if (edContr->GetID() > 0 && !CheckByContr(*edContr, Header->documentCurrency(), Header->DocDateTime()))
            return false;
        // A payment in a currency without a rate on the date is refused, never stored at rate -1.
        return m_payment->payFitsContract() && PaymentHasRate(saveValues().pay) && CheckDocDate(Header->DocDateTime())
            && batchesArrivedBy();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
}


// Batches that arrived after the document date: the user may move the date to the latest arrival.
bool TfrmEditWaybillOut::batchesArrivedBy()
{
    // A document of 10 March with a batch that arrived on 12 March can be kept only if its date
    // moves. CheckDatesIn receives the date by reference and may change it; false means the save
    // is given up. CheckInput asks this last, so the date is moved only after the other checks
    // have passed.
    QDateTime date = Header->DocDateTime();
    if (!Reservations.CheckDatesIn(date))
        return false;
    if (date != Header->DocDateTime()) {
        edDate->setDate(date.date());
        edTime->setTime(date.time());
    }
    return true;
}

std::unique_ptr<DocumentSave> TfrmEditWaybillOut::NewSave()
{
    // The values are kept in a member, not a local, because the save returned here works after
    // this method has ended, and Saved then reads the new ids and flags from them.
    m_saving = saveValues();
    return std::make_unique<WaybillOutSave>(Connection(), m_saving, Doc, mdTmpIds, Profile().MatPrecision);
}

void TfrmEditWaybillOut::Saved()
{
    // Takes over what the save has written into m_saving. From here on a new waybill has its id
    // and counts as stored, so the next save updates it, with the lines just stored as the ones to
    // compare with.
    ID = m_saving.header.wbillid;
    State().setHeaderChanged(m_saving.Modified);
    State().setPositionsChanged(m_saving.PosModified);
    OldContrID = m_saving.OldContrID;
    m_storedGoods = m_saving.storedGoods;
    m_storedServices = m_saving.storedServices;
    gbPayment->PayModified = m_saving.pay.PayModified;
    PayDocID = m_saving.pay.PayDocID;
    CurPayDocID = m_saving.pay.CurPayDocID;
    PayDate = m_saving.pay.PayDate;
    // The stored payment carries the number reserved for it: it is never given back.
    if (PayDocID > 0)
        ReservedPayNum = -1;
    // FormCloseQuery reads this to tell a save that really happened from one that was refused.
    m_saved = true;
    State().setTotalsStale(true);
    // The sum now belongs to a stored payment, so later recalculations do not offer another one in
    // its place.
    PaySummEdited = true;
    gbPayment->PaymentLoaded();
    refreshListsAfterSave();
}

// Collects the whole document for one save without changing the dialog. CheckInput calls it too,
// before anything is stored, so it must stay free of side effects.
WaybillOutValues TfrmEditWaybillOut::saveValues() const
{
    const QString title = paymentTitle() + u' ' + common("amountPrefix") + edNum1->text();
    // The mark for returning VAT travels in defnum as 1 or 0. An invalid attorney date is sent as
    // an empty one, a lookup without a person as none, and a contract id below 0 becomes 0. The
    // flags and stored lines go in as they are now and come back through Saved.
    return {.header = {.wbillid = ID,
                       .kind = m_kind,
                       .num = edNum1->text(),
                       .defnum = chbRetNDS->isChecked() ? 1 : 0,
                       .ondate = Header->DocDateTime(),
                       .kaid = edKAgent->KAID(),
                       .entid = cdsEnt->isEmpty() ? std::nullopt
                                                  : std::optional(cdsEnt->fieldByName(u"kaid")->asInteger()),
                       .currid = Header->documentCurrency(),
                       .onvalue = State().rate(),
                       .attnum = AttNum,
                       .attdate = AttDate.isValid() ? AttDate.startOfDay() : QDateTime(),
                       .reason = edReason->text(),
                       .notes = edNotes->text(),
                       .personid = positiveOrNone(ShownKey(lcbPersonName)),
                       .received = AttReceived,
                       .checked = isPosting(),
                       .summall = State().summAll(),
                       .summincurr = State().summCurr()},
            .FInAccOut = FInAccOut,
            .OrderID = OrderID,
            .sourcePositions = sourcePositions(),
            .contrId = std::max(edContr->GetID(), 0),
            .OldContrID = OldContrID,
            .ReservedNum = ReservedNum,
            .Modified = State().headerChanged(),
            .PosModified = State().positionsChanged(),
            .storedGoods = m_storedGoods,
            .storedServices = m_storedServices,
            .pay = paymentValues(PayDocID, CurPayDocID, PayDate, title)};
}

QList<SourcePosition> TfrmEditWaybillOut::sourcePositions() const
{
    // Lists which source lines the waybill's lines came from. A waybill not made from an account
    // or order in this dialog has no active mdAcc and gives an empty list. A source may lack a
    // column: a row with posid 401 and accposid 12 but no realposid gives {401, 12, 0}.
    QList<SourcePosition> lines;
    if (!mdAcc.isActive())
        return lines;
    const auto column = [this](const char16_t *name) {
        const TField *field = mdAcc.findField(QString::fromUtf16(name));
        return field ? field->index() : -1;
    };
    const int posid = column(u"posid");
    const int accposid = column(u"accposid");
    const int realposid = column(u"realposid");
    const auto value = [this](int row, int field) { return field < 0 ? 0 : mdAcc.valueAt(row, field).toInt(); };
    for (int row = 0; row < mdAcc.recordCount(); ++row)
        lines.append({value(row, posid), value(row, accposid), value(row, realposid)});
    return lines;
}

// The lists the save changed besides the opener's own.
void TfrmEditWaybillOut::refreshListsAfterSave()
{
    // The document is already stored when this runs, so a failed refresh is only reported.
    try {
        // A waybill made from an account, an order or the stock was not opened from its own
        // journal, so that journal is refreshed. Otherwise the stock list is, as the goods in it
        // have changed.
        const bool shipsOrFills = FInAccOut > 0 || OrderID > 0 || MatsAdded;
        if (FInAccOut > 0)
            RefreshFun(QStringLiteral("TfmAccOut"), 0);
        if (OrderID > 0)
            RefreshFun(QStringLiteral("TfmOrders"), wtypeOf(DocKind::OrderOut));
        RefreshFun(QStringLiteral("TfmPayDoc"), 0);
        const DocKindInfo &kind = DocKindOf(m_kind);
        if (shipsOrFills)
            RefreshFun(QString::fromLatin1(kind.journalClass), kind.journalTag);
        else
            RefreshFun(QStringLiteral("TfmWMat"), 0);
        RefreshFun(QStringLiteral("TfmFinance"), 0);
        RefreshFun(QStringLiteral("TfmDiscCards"), 0);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

bool TfrmEditWaybillOut::FormCloseQuery(int &modalResult)
{
    // Both answers are taken before the base method runs, because it may save the document and
    // thereby change the ids they are read from.
    const bool wasStored = isStored();
    const bool hadPayment = PayDocID > 0;
    m_saved = false;
    const bool closes = TfrmBaseWBDocDlgWithPayment::FormCloseQuery(modalResult);
    // The dialog is left without saving, so the numbers reserved for the waybill and for its
    // payment go back.
    if (modalResult != mrOk && modalResult != mrYes) {
        giveBackNumber();
        giveBackPayNum();
    }
    // What follows concerns a waybill that was stored before and has just been saved with the
    // answer mrYes. In the other cases the base method's decision stands, including for a new
    // waybill saved for the first time.
    if (closes || modalResult != mrYes || !wasStored || !m_saved)
        return closes;
    // A posted waybill is finished and the dialog closes; an unposted one stays open for further
    // work, which the false at the end brings about.
    if (isPosting())
        return true;
    try {
        // The stored payment holds the number shown; the next one is reserved in its place.
        if (Profile().docSettings(pdtPayDocIn).AutoNum && !hadPayment && gbPayment->chbPay->isChecked())
            ReservedPayNum = GetDocNum(Connection(), dnkPayDocIn, 1);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

// A new waybill closed unsaved leaves its number to the next one; the server
// refuses when a later number was taken or a stored document carries it.
void TfrmEditWaybillOut::giveBackNumber()
{
    if (ReservedNum <= 0 || isStored())
        return;
    try {
        // Once the number is returned it is forgotten, so a second call does not give it back
        // again. If the server refuses or fails, the dialog still closes, and an error goes to the
        // log only.
        if (GiveBackDocNum(Connection(), DocKindOf(m_kind).numbering, NumGenName, ReservedNum))
            ReservedNum = 0;
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmEditWaybillOut number given back: %1").arg(QString::fromUtf8(e.what())));
    }
}

// A payment number reserved and never used goes back when nobody took a later
// one and no payment carries it; the server decides in one step.
void TfrmEditWaybillOut::giveBackPayNum()
{
    // Covers both 0, for nothing reserved, and the -1 that Saved writes once the stored payment
    // carries the number.
    if (ReservedPayNum <= 0)
        return;
    try {
        if (GiveBackDocNum(Connection(), dnkPayDocIn, QString(), ReservedPayNum))
            ReservedPayNum = 0;
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmEditWaybillOut payment number given back: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Makes the dialog ready for the next new waybill. CopyMode must be cleared before setid, which
// reads it to decide on ids, numbers and flags.
void TfrmEditWaybillOut::ClearInputs()
{
    CopyMode = false;
    MatsAdded = false;
    gbPayment->PayNumText.clear();
    setid(0);
    focusFirstHeaderField();
}
