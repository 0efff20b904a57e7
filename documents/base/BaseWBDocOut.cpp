/*
 * Runs the dialog of a document that gives goods out: its header, its positions and the batches
 * reserved for them. Loading fills Doc.mdDet and the batch tables; after that Doc.mdWMatTurn holds
 * the batches as they stand, Doc.mdWMatTurnOld those stored, and mdTmpIds makes and drops the
 * reservations. Before reserving or releasing, mdTmpIds is given the stored batches anew, and each
 * run leaves the totals stale. The next ActionListUpdate then calls GetSummAll, which derives
 * every position's status from the batches. Positions come from the editor or from a stock pick,
 * and go through the same reservation code.
 */
#include "documents/base/BaseWBDocOut.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DeferredCall.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/InWords.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "documents/base/PaymentGroup.h"
#include "documents/base/StoredDocument.h"
#include "documents/base/UnbatchedRowsDelegate.h"
#include "documents/dialogs/Serials.h"
#include "documents/editors/EditPositionMov.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/KeptCursor.h"
#include "documents/model/PositionRuns.h"
#include "documents/print/EntVariables.h"
#include "documents/print/PrintedPositions.h"
#include "documents/save/WaybillSaveSteps.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/data/TDataSource.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/search/SlotErrors.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnGroupBox.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QString lang(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

QString common(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}

// Grid rows of the header. The number stands in row 0, which leaves the rows from 1 to 97 for a
// descendant's own fields; rows left empty take no height.
constexpr int ReasonRow = 98;
constexpr int NotesRow = 100;
// WBOutDefAction: the add command picks in the stock view.
constexpr int AddFromStock = 2;
// Handed to the stock view as its date by PickFromStock, so the document's own date does not limit
// what is listed. That date travels separately, in PickContext.
const QDateTime AllStock(QDate(9999, 12, 31), QTime(23, 59, 59));

// The profile's document type of a numbering kind; 0 for kinds no profile numbers.
int profDocTypeOf(int kind)
{
    // The answer decides more than the profile's settings: isStockKind takes any value but 0 as a
    // stock document, and loading, printing and the marking of unbatched rows depend on that.
    switch (kind) {
    case dnkWaybillMove:
        return 4;
    case dnkWriteOff:
        return 9;
    case dnkReturnOut:
        return 12;
    default:
        return 0;
    }
}

bool isStockKind(int kind)
{
    return profDocTypeOf(kind) != 0;
}

} // namespace

// The reservation port is built on the dialog's connection and mdTmpIds on the port, so the
// members must be declared in that order. Prompts points at the dialog's own prompts until someone
// sets another, and every question or message about reservations goes through it.
TfrmBaseWBDocOut::TfrmBaseWBDocOut(QWidget *parent)
    : TfrmBaseWBDocDlgWithPayment(parent), lNum(newLabel(gbHeader, "lNum")),
      edNum1(named(new QLineEdit(gbHeader), "edNum1")), lReason(newLabel(gbHeader, "lReason")),
      edReason(named(new QLineEdit(gbHeader), "edReason")), lNotes(newLabel(gbHeader, "lNotes")),
      edNotes(named(new QLineEdit(gbHeader), "edNotes")), chbPosting(named(new QCheckBox(gbHeader), "chbPosting")),
      HeaderFields(new QGridLayout), HeaderMarks(new QHBoxLayout), PositionBar(new QHBoxLayout), edFind(named(new QLineEdit(gbPos), "edFind")),
      RsvPort(Connection()), mdTmpIds(RsvPort, Profile().MatPrecision), Prompts(&m_dialogPrompts)
{
    setObjectName(QStringLiteral("frmBaseWBDocOut"));
    edNum1->setMaxLength(15);
    edReason->setMaxLength(128);
    edNotes->setMaxLength(255);
    buildHeader();
    buildActions();
    buildFind();
    // The totals are in the base currency only.
    Totals->lTotalCurr->hide();
    Totals->lSummCurr->hide();
    mdTmpIds.setBatchOrder(Profile().ChargeType == 1 ? BatchOrder::NewestFirst : BatchOrder::OldestFirst);
    // The delegate asks at painting time whether a row lacks batches. Nothing is cached, so
    // whoever changes the answer has to repaint the grid, as chbPostingPropertiesChange does.
    dbgWaybillDet->setItemDelegate(
        new UnbatchedRowsDelegate([this](int row) { return isUnbatchedWhilePosting(row); }, dbgWaybillDet));
    connect(chbPosting, &QCheckBox::toggled, this, &TfrmBaseWBDocOut::chbPostingPropertiesChange);
    connect(gbPayment->chbPay, &QCheckBox::toggled, this,
            [this] { runReporting(this, [this] { chbPayPropertiesChange(); }); });
    // textEdited comes from the user's typing only, so the texts that loading sets do not mark the
    // header changed.
    for (QLineEdit *edit : {edNum1, edReason, edNotes})
        connect(edit, &QLineEdit::textEdited, this, [this] { DataModified(); });
}

TfrmBaseWBDocOut::~TfrmBaseWBDocOut()
{
    // An exception leaving a destructor would end the program, so a failed call to the server
    // stops here.
    try {
        mdTmpIds.dropAll();
    } catch (const std::exception &) {
        // The session's end drops them on the server all the same.
    }
}

// The date line stays on top; the number, the descendant's rows, the reason
// and the notes below it, the boxes last. The payment group keeps its place.
void TfrmBaseWBDocOut::buildHeader()
{
    QVBoxLayout *left = Header->NewHeaderColumn();
    HeaderFields->setHorizontalSpacing(6);
    edNum1->setMaximumWidth(140);
    HeaderFields->addWidget(lNum, 0, 0);
    HeaderFields->addWidget(edNum1, 0, 1);
    HeaderFields->addWidget(lReason, ReasonRow, 0);
    // A column span of -1 stretches the field to the grid's last column, however many columns a
    // descendant adds.
    HeaderFields->addWidget(edReason, ReasonRow, 1, 1, -1);
    HeaderFields->addWidget(lNotes, NotesRow, 0);
    HeaderFields->addWidget(edNotes, NotesRow, 1, 1, -1);
    left->addLayout(HeaderFields);
    HeaderMarks->addWidget(chbPosting);
    HeaderMarks->addStretch();
    left->addLayout(HeaderMarks);
    setTabOrder(edTime, edNum1);
}

void TfrmBaseWBDocOut::buildActions()
{
    const auto newAction = [this](const char *name, const std::function<void()> &work) {
        QAction *action = NewFormAction(this, QString::fromLatin1(name), QString());
        // `work` is captured by value, because the reference passed in is gone by the time the
        // action is triggered. Each action runs under runReporting, so the work itself need not
        // catch errors.
        connect(action, &QAction::triggered, this, [this, work] { runReporting(this, work); });
        return action;
    };
    aCIns = newAction("aCIns", [this] { aCInsExecute(); });
    aCUpd = newAction("aCUpd", [this] { aCUpdExecute(); });
    aCDel = newAction("aCDel", [this] { aCDelExecute(); });
    aSelectAll = newAction("aSelectAll", [this] { dbgWaybillDet->selectAll(); });
    aShowSN = newAction("aShowSN", [this] { aShowSNExecute(); });
    aSetRsv = newAction("aSetRsv", [this] { aSetRsvExecute(); });
    aSetRsvAll = newAction("aSetRsvAll", [this] { aSetRsvAllExecute(); });
    aRemoveRsv = newAction("aRemoveRsv", [this] { aRemoveRsvExecute(); });
    aRemoveRsvAll = newAction("aRemoveRsvAll", [this] { aRemoveRsvAllExecute(); });
    aCurAction = newAction("aCurAction", [this] { aCurActionExecute(); });
    aActivateFind = newAction("aActivateFind", [this] { edFind->setFocus(); });
    Positions->PreparePositionActions(aCIns, aCUpd, aCDel, true);
    aSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    aCurAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aActivateFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(aBallance, &QAction::triggered, this, [this] { runReporting(this, [this] { aBallanceExecute(); }); });
    connect(aPrint, &QAction::triggered, this, [this] { runReporting(this, [this] { aPrintExecute(); }); });
    connect(aMatInfo, &QAction::triggered, this, [this] {
        runReporting(this, [this] {
            ShowPositionCard(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), ptGoods);
        });
    });
    // With this policy the grid's own action list is its context menu, so the order of the actions
    // added below is the order of the menu.
    dbgWaybillDet->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto separator = [this] {
        auto *line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    dbgWaybillDet->addActions({aCIns, aCDel, separator(), aSelectAll, separator(), aSetRsv, aSetRsvAll, aRemoveRsv,
                               aRemoveRsvAll, separator(), aShowSN, separator(), aMatInfo, aSvcInfo,
                               Positions->aShowRealPrice,
                               separator(), Positions->aShowGridOptions, aCUpd});
}

void TfrmBaseWBDocOut::buildFind()
{
    edFind->setClearButtonEnabled(true);
    edFind->setMaximumWidth(220);
    PositionBar->addStretch();
    PositionBar->addWidget(edFind);
    // Index 0 puts the find bar above the grid.
    if (auto *positions = qobject_cast<QBoxLayout *>(gbPos->layout()))
        positions->insertLayout(0, PositionBar);
    connect(edFind, &QLineEdit::textEdited, this, &TfrmBaseWBDocOut::findPosition);
}

void TfrmBaseWBDocOut::findPosition(const QString &text)
{
    // Every name starts with an empty text, so without this check clearing the field would jump to
    // the first position.
    if (text.isEmpty())
        return;
    TMemoryDataSet &positions = Doc.mdDet;
    // The search always starts at the first row, so a longer text typed on may still find the same
    // position. With no match the cursor returns to where it was before this keystroke.
    const TBookmark start = positions.bookmark();
    for (positions.first(); !positions.eof(); positions.next()) {
        const DocPos pos = DocPosTable::read(positions);
        if (pos.matname.startsWith(text, Qt::CaseInsensitive) || pos.artikul.startsWith(text, Qt::CaseInsensitive)) {
            Positions->SelectFocusedNode();
            return;
        }
    }
    if (positions.bookmarkValid(start))
        positions.gotoBookmark(start);
}

// ---- loading -------------------------------------------------------------------

void TfrmBaseWBDocOut::setid(int id)
{
    TfrmBaseWBDocDlgWithPayment::setid(id);
    KAID = 0;
    PersonID.reset();
    SetAttNum(QString());
    SetAttDate(QDate());
    // The reservations of the document shown before are dropped before its tables are emptied and
    // the stored batches are reset.
    mdTmpIds.dropAll();
    Doc.mdWMatTurn.emptyDataSet();
    Doc.mdWMatTurnOld.emptyDataSet();
    Doc.mdDet.emptyDataSet();
    mdTmpIds.setStoredTurns({});
    ReservedNum = 0;
    m_copyReserved = false;
    m_recalcCount = 0;
    // These blockers last to the end of the method and so cover loadStored too. Without them,
    // ticking chbPosting would run its handler and mark the header changed.
    const QSignalBlocker number(edNum1);
    const QSignalBlocker reason(edReason);
    const QSignalBlocker notes(edNotes);
    const QSignalBlocker posting(chbPosting);
    edNum1->clear();
    edReason->clear();
    edNotes->clear();
    const int profDocType = profDocTypeOf(DocNumKind);
    chbPosting->setChecked(profDocType != 0 && Profile().docSettings(profDocType).Checked);
    {
        // These two end with their block, so only the default date and time go in silently. The
        // stored date that loadStored sets does run the header's handlers.
        const QSignalBlocker date(edDate);
        const QSignalBlocker time(edTime);
        edDate->setDate(OnDate.isValid() ? OnDate.date() : QDate::currentDate());
        edTime->setTime(QTime::currentTime());
    }
    try {
        // A copy is a new document, so it takes a number of its own while its contents are loaded
        // from `id`.
        if (id == 0 || CopyMode)
            reserveNumber();
        if (id > 0 && isStockKind(DocNumKind))
            loadStored(id);
    } catch (...) {
        // Even a load that fails partway leaves rows and fields behind, so the totals are to be
        // taken again before the error goes on to the caller.
        State().setTotalsStale(true);
        throw;
    }
    State().setTotalsStale(true);
    // The flags are put right last, because the setters and the posts during loading have been
    // changing them. A stored document starts unchanged; a copy with positions starts with its
    // positions changed, since none of them is stored yet.
    HeaderModified = false;
    State().setPositionsChanged(CopyMode && !Doc.mdDet.isEmpty());
}

void TfrmBaseWBDocOut::reserveNumber()
{
    const int profDocType = profDocTypeOf(DocNumKind);
    if (profDocType == 0)
        return;
    const ProfileDocSettings &settings = Profile().docSettings(profDocType);
    if (!settings.AutoNum)
        return;
    // The number is kept beside its text so that GiveBackReservedNum can return it if the document
    // is not saved, even after the user has typed over the field.
    ReservedNum = GetDocNum(Connection(), DocNumKind, 1);
    edNum1->setText(numberText(settings, ReservedNum));
}

void TfrmBaseWBDocOut::loadStored(int id)
{
    // A copy asks under -1 instead of its source's id: the batches belong to the source, and a
    // copy gets its own when it is first shown.
    const auto turns = OpenProvider(Connection(), QStringLiteral("pWMatTurnOut_Get"),
                                    {{QStringLiteral("wbillid"), CopyMode ? -1 : id}});
    {
        const ControlsDisabled quiet(Doc.mdWMatTurn);
        AppendByFieldName(*turns, Doc.mdWMatTurn);
        AppendByFieldName(*turns, Doc.mdWMatTurnOld);
    }
    // mdTmpIds has to know which batches the stored document already holds before anything is
    // reserved or released.
    mdTmpIds.setStoredTurns(BatchTurnTable::readAll(Doc.mdWMatTurnOld));
    if (const std::optional<StoredWaybillHeader> header = ReadWaybillHeader(Connection(), id)) {
        // A copy keeps the number just reserved and the current date that setid put in.
        if (!CopyMode) {
            edNum1->setText(header->num);
            edDate->setDate(header->ondate.date());
            edTime->setTime(header->ondate.time());
        }
        KAID = header->kaid;
        PersonID = header->personid;
        Received = header->received;
        // The number goes before the date, because the caption naming both is composed in
        // SetAttDate.
        SetAttNum(header->attnum);
        SetAttDate(header->attdate);
        DefNum = header->defnum;
        edReason->setText(header->reason);
        edNotes->setText(header->notes);
        // The currency goes in first and the stored rate after it, so that the stored rate stays
        // whatever the change of currency puts there.
        if (header->currid > 0) {
            cbCurr->SetKeyValue(header->currid);
            edRate->setValue(header->onvalue);
        }
        // This overrides the default from the profile: a copy starts unposted even when new
        // documents of its kind start posted.
        chbPosting->setChecked(header->checked && !CopyMode);
    }
    const auto positions =
        OpenProvider(Connection(), QStringLiteral("pWaybillDet_GetNull"), {{QStringLiteral("wbillid"), id}});
    AppendByFieldName(*positions, Doc.mdDet);
    // Stored rows carry no sums: each position's price and sum with VAT are
    // reckoned here, as a position the editor writes has them.
    Doc.forEachPosition([this] { Doc.UpdatePos(); });
    if (CopyMode) {
        // The source's ids must not stay in a copy. The counter is lowered before use, so three
        // positions become -1, -2 and -3.
        int posid = 0;
        Doc.forEachPosition([this, &posid] {
            Doc.mdDet.edit();
            Doc.mdDet.fieldByName(u"posid")->setAsInteger(--posid);
            Doc.mdDet.post();
        });
        // Only noted here; the batches are reserved by showEvent, once the dialog is on the
        // screen.
        m_copyReserved = true;
    }
    Doc.mdDet.first();
}

void TfrmBaseWBDocOut::showEvent(QShowEvent *event)
{
    TfrmBaseWBDocDlgWithPayment::showEvent(event);
    if (!m_copyReserved)
        return;
    // A copy takes its batches anew once, when it first shows.
    m_copyReserved = false;
    // Deferred so that the show event is finished before the reservations, which call the server,
    // begin.
    callLater(this, [this] {
        runReporting(this, [this] {
            // The dialog starts this run, not the user, so it goes on under Quiet; setRsvRun and
            // warnShortStock look at the state's isInteractive before they ask anything.
            const DocState::Quiet quiet(State());
            dbgWaybillDet->selectAll();
            setRsvRun();
            Positions->SelectFocusedNode();
            State().setPositionsChanged(true);
        });
    });
}

void TfrmBaseWBDocOut::SetCaptions()
{
    TfrmBaseWBDocDlgWithPayment::SetCaptions();
    lNum->setText(lang("Num") + u':');
    lReason->setText(lang("Reason") + u':');
    lNotes->setText(lang("Notes") + u':');
    chbPosting->setText(lang("Posting"));
    Positions->SetPositionActionCaptions(aCIns, aCUpd, aCDel, "PosDel");
    aSelectAll->setText(common("SelectAll"));
    aShowSN->setText(lang("SNs"));
    aSetRsv->setText(lang("SetRsv"));
    aSetRsvAll->setText(lang("SetRsvAll"));
    aRemoveRsv->setText(lang("DelRsv"));
    aRemoveRsvAll->setText(lang("RemoveRsvAll"));
    Totals->lTotal->setText(lang("TotalIn") + u' ' + Profile().BaseCurrShortName);
    Totals->lTotNDSOut->setText(lang("outNDS") + u':');
    Totals->lTotNDS->setText(lang("NDS") + u':');
    Totals->lTot->setText(lang("withNDS") + u':');
    // The menu and its two actions exist only in a dialog that called BuildAddMenu.
    if (mnuAdd) {
        aAddMat->setText(lang("MatName"));
        aAddMatList->setText(lang("AddMatList"));
        mnuAdd->setTitle(common("Add"));
    }
}

// ---- totals ---------------------------------------------------------------------

void TfrmBaseWBDocOut::GetSummAll()
{
    // Posting a status marks the positions changed, though the user changed nothing. The flag is
    // remembered here and put back after the pass.
    const bool posModified = State().positionsChanged();
    QSet<int> batched;
    for (const BatchTurn &turn : BatchTurnTable::readAll(Doc.mdWMatTurn))
        batched.insert(turn.sourceid);
    HasUnbatched = false;
    Doc.forEachPosition([this, &batched] {
        const DocPos pos = DocPosTable::read(Doc.mdDet);
        // A position has status 1 when at least one batch names it as its source, and none
        // otherwise. With positions 5 and 7 and batches for 5 only, 5 gets 1, 7 is cleared and
        // HasUnbatched turns true.
        const std::optional<int> status = batched.contains(pos.posid) ? std::optional<int>(1) : std::nullopt;
        if (!status)
            HasUnbatched = true;
        // Rows whose status already fits are not posted again, which spares the grid and the
        // handlers needless work.
        if (pos.status == status)
            return;
        Doc.mdDet.edit();
        TField *field = Doc.mdDet.fieldByName(u"status");
        if (status)
            field->setAsInteger(*status);
        else
            field->clear();
        Doc.mdDet.post();
    });
    State().setPositionsChanged(posModified);
    // The sums come last, after the statuses are written and the changed flag is back in place.
    TfrmBaseWBDocDlgWithPayment::GetSummAll();
}

void TfrmBaseWBDocOut::ActionListUpdate()
{
    if (State().totalsStale()) {
        GetSummAll();
        // The first recalculation follows the load and keeps the pay sum as loaded.
        if (m_recalcCount++ > 0 && !PaymentLocked)
            gbPayment->OfferPaySumm(RoundToDigits(-2, State().summAll()));
    }
    gbPayment->setEnabled(!PaymentLocked);
    const bool hasPositions = !Doc.mdDet.isEmpty();
    // The add command is left out: a document without positions must still take its first one.
    for (QAction *action : {aCDel, aCUpd, aSetRsv, aSetRsvAll, aRemoveRsv, aRemoveRsvAll, aShowSN})
        action->setEnabled(hasPositions);
    aPrint->setEnabled(hasPositions && isStockKind(DocNumKind));
}

// A goods position of a stock document without batches cannot be posted.
bool TfrmBaseWBDocOut::isUnbatchedWhilePosting(int row) const
{
    if (!chbPosting->isChecked() || !isStockKind(DocNumKind))
        return false;
    // Reads by row number and leaves the cursor alone, since it is called while the grid paints
    // and a moving cursor would change the current position.
    const TMemoryDataSet &positions = Doc.mdDet;
    const TField *status = positions.fieldByName(u"status");
    const TField *postype = positions.fieldByName(u"postype");
    return positions.valueAt(row, postype->index()).toInt() == ptGoods &&
           positions.valueAt(row, status->index()).isNull();
}

// ---- header ----------------------------------------------------------------------

void TfrmBaseWBDocOut::DataModified()
{
    // Two flags record a header change, the dialog's own HeaderModified and the state's, and Saved
    // clears both.
    HeaderModified = true;
    State().setHeaderChanged(true);
}

void TfrmBaseWBDocOut::SetAttNum(const QString &num)
{
    // Setting the same number again is no change and leaves the header flag as it is.
    if (num == AttNum)
        return;
    AttNum = num;
    HeaderModified = true;
}

void TfrmBaseWBDocOut::SetAttDate(const QDate &date)
{
    if (date == AttDate)
        return;
    AttDate = date;
    HeaderModified = true;
    QString text;
    // The caption is composed only here, from the number already set, so SetAttNum has to be
    // called first. A blank number gives an empty caption.
    if (!AttNum.trimmed().isEmpty()) {
        text = u' ' + common("amountPrefix") + lang("AttNum") + u' ' + AttNum + u' ' + lang("AttDate") + u' ' +
               QLocale().toString(AttDate, QLocale::ShortFormat);
    }
    // The label is looked up by name, and a dialog without one keeps the number and date without
    // showing them.
    if (auto *bevel = gbHeader->findChild<QLabel *>(QStringLiteral("lAttNum"))) {
        bevel->setText(text);
        bevel->setToolTip(text);
    }
}

void TfrmBaseWBDocOut::chbPostingPropertiesChange()
{
    DataModified();
    // The box decides which rows the delegate marks, so the rows must be painted again.
    dbgWaybillDet->viewport()->update();
    requestActionUpdate();
}

void TfrmBaseWBDocOut::chbPayPropertiesChange()
{
    // While the box is disabled, a change of its tick made by code must not start a new payment or
    // reserve a number for it.
    if (!gbPayment->chbPay->isEnabled())
        return;
    // The total is offered in the base currency, the one this document's totals are shown in, so
    // the payment's currency is set to match.
    gbPayment->IncomingPayBoxChanged(Connection(), PayDocID, ReservedPayNum, RoundToDigits(-2, State().summAll()));
    gbPayment->cbPayCurr->SetKeyValue(Profile().BaseCurrID);
}

void TfrmBaseWBDocOut::aCurActionExecute()
{
    QWidget *focused = focusWidget();
    // Acts by where the focus is: on the posting box it flips the tick, in the date field it puts
    // in today, elsewhere it does nothing. The date's inner editor counts as the date field.
    if (focused == chbPosting)
        chbPosting->toggle();
    else if (focused == edDate || edDate->isAncestorOf(focused))
        edDate->setDate(QDate::currentDate());
}

void TfrmBaseWBDocOut::aBallanceExecute()
{
    if (!Profile().ShowBalance) {
        ShowAccessDenied();
        return;
    }
    // Without a partner chosen (KAID 0) the command does nothing.
    if (KAID > 0)
        ShowPartnerBalance(KAID);
}

bool TfrmBaseWBDocOut::CheckDatesIn()
{
    // The check gets a variable of its own, and what it holds afterwards goes back into the
    // fields. When the check refuses, the date and time stay as the user left them.
    QDateTime date = Header->DocDateTime();
    if (!CheckBatchDates(Connection(), Doc, *Prompts, date))
        return false;
    edDate->setDate(date.date());
    edTime->setTime(date.time());
    return true;
}

void TfrmBaseWBDocOut::GiveBackReservedNum()
{
    // The number is forgotten only when it was really given back, so after a failure a later call
    // can try again; a second call after a success does nothing.
    if (ReservedNum > 0 && GiveBackDocNum(Connection(), DocNumKind, QString(), ReservedNum))
        ReservedNum = 0;
}

// ---- positions -----------------------------------------------------------------------

void TfrmBaseWBDocOut::aCInsExecute()
{
    // The profile's choice counts only where BuildAddMenu has made the stock pick available; other
    // dialogs always open the editor.
    if (aAddMatList && Profile().WBOutDefAction == AddFromStock)
        aAddMatListExecute();
    else
        RunPositionEditor(0);
}

// ---- goods picked in the stock view --------------------------------------------------

void TfrmBaseWBDocOut::BuildAddMenu()
{
    aAddMat = NewFormAction(this, QStringLiteral("aAddMat"), QString());
    SetActionProgramImage(aAddMat, piGoods);
    aAddMatList = NewFormAction(this, QStringLiteral("aAddMatList"), QString());
    SetActionProgramImage(aAddMatList, piStock);
    mnuAdd = new QMenu(this);
    mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
    mnuAdd->setIcon(ProgramIcon(piAdd));
    mnuAdd->addActions({aAddMat, aAddMatList});
    // The menu takes the add command's place; its key stays with the dialog.
    dbgWaybillDet->insertAction(aCIns, mnuAdd->menuAction());
    // Comes after the insertion, which needs aCIns in the list to know its place.
    dbgWaybillDet->removeAction(aCIns);
    connect(aAddMat, &QAction::triggered, this, [this] { runReporting(this, [this] { RunPositionEditor(0); }); });
    connect(aAddMatList, &QAction::triggered, this, [this] { runReporting(this, [this] { aAddMatListExecute(); }); });
}

void TfrmBaseWBDocOut::EnableAdding(bool enabled)
{
    // The add command stays enabled and disabled along with the menu, since its shortcut still
    // works after it has left the context menu.
    aCIns->setEnabled(enabled);
    for (QAction *add : {aAddMat, aAddMatList})
        if (add)
            add->setEnabled(enabled);
    if (mnuAdd)
        mnuAdd->setEnabled(enabled);
}

void TfrmBaseWBDocOut::aAddMatListExecute() {}

DocContextRecord TfrmBaseWBDocOut::PickContext() const
{
    const bool paysVAT = Profile().CurrentEntInfo.VATPayer;
    // Prices are asked for in the base currency at rate 1. The VAT rate is 0 unless the current
    // enterprise pays VAT.
    return {.onDate = Header->DocDateTime(),
            .ptypeid = GetDefPriceType(Connection()),
            .currencyShortName = Profile().BaseCurrRepShortName.left(PickCurrencyNameLength),
            .currid = Profile().BaseCurrID,
            .rate = 1,
            .nds = paysVAT ? Profile().NDS : 0,
            .entIsNdsPayer = paysVAT};
}

void TfrmBaseWBDocOut::PickFromStock(int mode, int wid)
{
    ShowModalWH(this, 0, mode, AllStock, wid, PickContext());
}

void TfrmBaseWBDocOut::PricePicked(const TDataSet &, DocPos &pos) const
{
    // Only the currency and its rate are set here and the price is left as it was; a picked
    // position is in the base currency, so its rate is 1.
    pos.currid = Profile().BaseCurrID;
    pos.currname = Profile().BaseCurrShortName;
    pos.onvalue = 1;
}

void TfrmBaseWBDocOut::WMStockPickList(TDataSet *rows, int frameKind)
{
    if (rows && frameKind == fkStock)
        runReporting(this, [&] { FillMatsFromWMat(*rows); });
}

void TfrmBaseWBDocOut::FillMatsFromWMat(TDataSet &rows)
{
    const DocState::Quiet quiet(State());
    for (rows.first(); !rows.eof(); rows.next()) {
        const auto field = [&rows](QStringView name) { return rows.fieldByName(name); };
        DocPos pos;
        // Taken anew on each pass, after the previous position and any parts split off it are in
        // the table, so ids do not collide.
        pos.posid = Doc.NextPosID();
        pos.matid = field(u"matid")->asInteger();
        pos.matname = field(u"name")->asString();
        pos.msrname = field(u"msrname")->asString();
        pos.artikul = field(u"artikul")->asString();
        pos.amount = field(u"amount")->asFloat();
        pos.wid = field(u"wid")->asInteger();
        pos.whname = field(u"whname")->asString();
        pos.producer = field(u"producer")->asString();
        pos.barcode = field(u"barcode")->asString();
        // A row without a price type leaves the field unset instead of storing 0.
        if (const int ptypeid = field(u"ptypeid")->asInteger(); ptypeid > 0)
            pos.ptypeid = ptypeid;
        PricePicked(rows, pos);
        // The order matters: the row is written, its sums are reckoned, and only then are batches
        // reserved, because DoSetRsv reads the current row. Its answer is not used, so goods that
        // cannot be reserved stay in the document as a position without batches.
        Doc.mdDet.append();
        DocPosTable::write(Doc.mdDet, pos);
        Doc.UpdatePos();
        DoSetRsv();
    }
    // Set once after all the rows, so the totals are recomputed a single time.
    State().setPositionsChanged(true);
    State().setTotalsStale(true);
    Positions->RealignGrid();
    Positions->SelectFocusedNode();
    requestActionUpdate();
}

void TfrmBaseWBDocOut::aCUpdExecute()
{
    if (!Doc.mdDet.isEmpty())
        RunPositionEditor(Doc.mdDet.fieldByName(u"posid")->asInteger());
}

void TfrmBaseWBDocOut::PreparePositionEditor(TfrmEditPositionMov &editor, int posId)
{
    editor.SetParentName(ParentName);
    editor.SetOnDate(OnDate);
    editor.setConnection(&Connection());
    editor.WID = DefaultWID;
    // A stored or edited position opens in its own warehouse, a new one in the dialog's default.
    // The search also makes that position the current one.
    if (posId != 0 && Doc.mdDet.locate(QStringLiteral("posid"), {posId}))
        editor.WID = DocPosTable::read(Doc.mdDet).wid;
    editor.KAID = KAID;
    editor.DocNumKind = DocNumKind;
}

void TfrmBaseWBDocOut::limitBatchesToPartner()
{
    // Only a return takes batches of one partner; 0 lifts the limit for the other kinds. It is set
    // before each reservation because the partner may have changed since the last.
    RsvPort.PartnerID = DocNumKind == dnkReturnOut ? KAID : 0;
}

void TfrmBaseWBDocOut::RunPositionEditor(int posId)
{
    limitBatchesToPartner();
    mdTmpIds.setStoredTurns(BatchTurnTable::readAll(Doc.mdWMatTurnOld));
    TfrmEditPositionMov editor(Doc, mdTmpIds, this);
    PreparePositionEditor(editor, posId);
    // Connected before the editor starts, as positions can be written several times while it runs.
    // Each one written marks the positions changed and is passed on through WMRefresh.
    connect(&editor, &TfrmEditPositionMov::PositionWritten, this, [this] {
        State().setPositionsChanged(true);
        State().setTotalsStale(true);
        WMRefresh(0, rcPositionWritten);
    });
    connect(&editor, &TfrmEditPositionMov::PositionApplied, this,
            [this] { WMRefresh(0, rcPositionApplied); });
    // Runs on every way out, an exception included, and before the editor is destroyed, since it
    // is declared after it.
    const auto cleanup = qScopeGuard([this] {
        if (!Doc.mdDet.isEmpty()) {
            dbgWaybillDet->setEnabled(true);
            dbgWaybillDet->setFocus();
        }
        State().setTotalsStale(true);
        requestActionUpdate();
    });
    // Goes last, when the editor has its context, its signals are connected and the cleanup is
    // armed.
    editor.setid(posId);
}

void TfrmBaseWBDocOut::aCDelExecute()
{
    m_deleteMode = true;
    removeRsvRun(true);
}

void TfrmBaseWBDocOut::aShowSNExecute()
{
    if (Doc.mdDet.isEmpty())
        return;
    const int posId = Doc.mdDet.fieldByName(u"posid")->asInteger();
    TfrmSerials serials(this);
    // The numbers come from the batches already chosen, so they are shown for reading only.
    serials.setSNEditable(false);
    int num = 0;
    for (const BatchTurn &turn : BatchTurnTable::readAll(Doc.mdWMatTurn)) {
        // Batches of this position without a serial number are passed over, and the numbering
        // stays unbroken: 1, 2, 3. When none has one, no window opens.
        if (turn.sourceid == posId && !turn.SN.isEmpty())
            serials.appendSerial(++num, turn.SN);
    }
    if (num > 0)
        RunModal(serials);
}

// ---- batches and reservations ---------------------------------------------------------

void TfrmBaseWBDocOut::DelRsv(int posId, bool deleteRow)
{
    // The batches go first, from the document and then from the reservations, and the position
    // after them. If the position is not in the table, its batches are still released.
    mdTmpIds.setStoredTurns(BatchTurnTable::readAll(Doc.mdWMatTurnOld));
    {
        const ControlsDisabled quiet(Doc.mdWMatTurn);
        BatchTurnTable::replaceTurnsOf(Doc.mdWMatTurn, posId, {});
    }
    mdTmpIds.DoRemoveRsv(posId);
    TMemoryDataSet &positions = Doc.mdDet;
    if (!positions.locate(QStringLiteral("posid"), {posId}))
        return;
    if (deleteRow) {
        positions.deleteRecord();
        return;
    }
    // A position that stays is rewritten as one without batches, from the values it has now.
    WriteUnbatchedPosition(Doc, DocPosTable::read(positions));
}

bool TfrmBaseWBDocOut::DoSetRsv()
{
    // Works on the current row and answers whether its goods were reserved; services take no
    // batches and give false at once.
    const DocPos pos = DocPosTable::read(Doc.mdDet);
    if (pos.postype != ptGoods)
        return false;
    const int amountDigits = Profile().MatPrecision;
    limitBatchesToPartner();
    mdTmpIds.setStoredTurns(BatchTurnTable::readAll(Doc.mdWMatTurnOld));
    // One position may need several batches, each becoming a row. The first batch keeps the
    // position's id and the rest count down from the next free one: with posid 7 and firstNewId
    // -3, batches 0, 1 and 2 get 7, -3 and -4.
    const int firstNewId = Doc.NextPosID();
    const PositionOfBatch positionOf = [&pos, firstNewId](int index) {
        return index == 0 ? pos.posid : firstNewId - (index - 1);
    };
    const PositionToReserve wanted{pos.posid, pos.matid, pos.wid, RoundToDigits(amountDigits, pos.amount),
                                   pos.matname};
    ReserveResult result;
    QString refusal;
    try {
        // Only a refusal is caught and turned into a text; any other failure goes on to the
        // caller.
        result = mdTmpIds.DoSetRsv(wanted, false, false, positionOf);
    } catch (const ReservationRefused &refused) {
        refusal = QString::fromStdString(refused.what());
    }
    if (!result.reserved) {
        // An unsuccessful try releases what the position held before, so it is left with no
        // batches at all. The cursor is then put back on it for the caller.
        DelRsv(pos.posid, false);
        Doc.mdDet.locate(QStringLiteral("posid"), {pos.posid});
        if (isVisible() && State().isInteractive() && !refusal.isEmpty())
            Prompts->showError(lang("RsvErrorPr1") + u' ' + pos.matname + QStringLiteral(". ") + refusal);
        return false;
    }
    // May add rows when several batches were taken, hence the return to the original position
    // below.
    WriteSplitPositions(Doc, pos.posid, pos, result.turns, result.batches);
    Doc.mdDet.locate(QStringLiteral("posid"), {pos.posid});
    return true;
}

bool TfrmBaseWBDocOut::warnShortStock(const QString &matname, bool several)
{
    // True means go on with the next position. A run without the user goes on silently, a single
    // position gets a message, and one of several gets a question whose answer decides.
    if (!isVisible() || !State().isInteractive())
        return true;
    if (!several) {
        Prompts->showError(lang("RsvErrorPr1") + u' ' + matname + QStringLiteral(". "));
        return true;
    }
    const QString row = QString::number(Doc.mdDet.recNo());
    return Prompts->askOnError(lang("RsvErrorPr1") + QStringLiteral(". ") + row + QStringLiteral(". ") + matname +
                               u'\n' + lang("RsvErrorPr2"));
}

void TfrmBaseWBDocOut::aSetRsvExecute()
{
    setRsvRun();
}

void TfrmBaseWBDocOut::aSetRsvAllExecute()
{
    // The run works on the selected positions, so selecting all of them is what makes this command
    // cover the document.
    dbgWaybillDet->selectAll();
    setRsvRun();
}

void TfrmBaseWBDocOut::setRsvRun()
{
    if (Doc.mdDet.isEmpty() || DocPosTable::read(Doc.mdDet).postype == ptService)
        return;
    // Asked before the guard below is set up, so declining leaves the document's flags untouched.
    if (State().isInteractive() && !Prompts->askYesNo(lang("SetRsvConfirm")))
        return;
    // Also runs when the walk breaks off with an error, because positions handled before it may
    // already have changed.
    const auto finish = qScopeGuard([this] {
        State().setTotalsStale(true);
        State().setPositionsChanged(true);
        requestActionUpdate();
    });
    WalkPositions(Doc, lang("SetRsvPr"), Positions->selectedPosIds(), [this](const DocPos &pos, bool several) {
        // A status other than 0 means the position already has its batches; reserving again is
        // left to positions with 0 or none. Services in a mixed selection are passed over.
        if (pos.status.value_or(0) != 0 || pos.postype == ptService)
            return true;
        if (DoSetRsv())
            return true;
        // No answers an offer to go on with the other positions.
        return warnShortStock(pos.matname, several);
    });
}

void TfrmBaseWBDocOut::aRemoveRsvExecute()
{
    // Reads the flag and clears it in one step, before the run can fail or be declined.
    removeRsvRun(std::exchange(m_deleteMode, false));
}

void TfrmBaseWBDocOut::aRemoveRsvAllExecute()
{
    dbgWaybillDet->selectAll();
    removeRsvRun(std::exchange(m_deleteMode, false));
}

void TfrmBaseWBDocOut::removeRsvRun(bool deleteMode)
{
    // Delete mode holds for this run only, however it ends.
    m_deleteMode = false;
    if (Doc.mdDet.isEmpty() || DocPosTable::read(Doc.mdDet).postype == ptService)
        return;
    // The ids are taken before anything is removed: the walk deletes rows, and the selection could
    // not be relied on after that.
    const QList<int> posIds = Positions->selectedPosIds();
    if (isVisible()) {
        QString question = lang("DelRsvConfirm");
        if (deleteMode)
            question = posIds.size() == 1 ? common("DelConfirm") : common("DelConfirmEx").arg(posIds.size());
        if (!Prompts->askYesNo(question))
            return;
    }
    // Set up only after the user has agreed. It runs at the end or on an error, after which part
    // of the positions may already be gone.
    const auto finish = qScopeGuard([this] {
        Positions->SelectFocusedNode();
        State().setTotalsStale(true);
        State().setPositionsChanged(true);
        State().setHeaderChanged(true);
        requestActionUpdate();
    });
    const QString caption = deleteMode ? common("Deleting") : lang("DelRsvPr");
    WalkPositions(Doc, caption, posIds, [this, deleteMode](const DocPos &pos, bool) {
        // Positions loaded without batches (status 0) keep them, but a delete takes every selected one.
        if (!deleteMode && pos.status && *pos.status == 0)
            return true;
        DelRsv(pos.posid, deleteMode);
        return true;
    });
    if (deleteMode)
        Positions->LocateAfterDel();
}

void TfrmBaseWBDocOut::AddMats(const QString &)
{
}

// ---- saving ---------------------------------------------------------------------------

void TfrmBaseWBDocOut::Saved()
{
    // The number now belongs to the stored document. Were it kept here, GiveBackReservedNum could
    // return it and another document might get it.
    ReservedNum = 0;
    State().setPositionsChanged(false);
    HeaderModified = false;
    State().setHeaderChanged(false);
}

// ---- printing ---------------------------------------------------------------------------

std::optional<QVariant> TfrmBaseWBDocOut::frDocGetValue(const QString &name)
{
    // Names are compared in lower case, so a report template may write them in any case. A name
    // not known here gives none, not an empty value.
    const QString key = name.toLower();
    const ProfileValues &profile = Profile();
    if (key == u"docnum")
        return edNum1->text();
    if (key == u"docdate")
        return edDate->text();
    if (key.startsWith(u"ent")) {
        // The own enterprise's requisites, as every printed form names them.
        const QHash<QString, QVariant> ent = EntReportValues(profile.CurrentEntInfo);
        // A name that begins with "ent" but is no requisite goes on to the comparisons below.
        if (const auto found = ent.constFind(key); found != ent.constEnd())
            return *found;
    }
    if (key == u"pricedisplayformatex")
        return CurrentDisplayFormats().PriceFormat;
    if (key == u"reason")
        return edReason->text();
    if (key == u"curnds")
        return profile.NDS;
    if (key == u"printtype")
        return profile.PrintType;
    if (key == u"sumnds")
        return Totals->lSummDefNDS->Caption();
    if (key == u"sumall")
        return Totals->lSummDef->Caption();
    if (key == u"propis")
        return MoneyToStr(State().summAll());
    // Answers for the row the report is printing, so it is reckoned from the current record of
    // mdReport.
    if (key == u"possum" && mdReport.isActive() && !mdReport.isEmpty()) {
        const auto value = [this](const char16_t *field) { return mdReport.fieldByName(field)->asFloat(); };
        const bool withVAT = profile.PrintType != 0;
        double sum = 0;
        double tax = 0;
        // Both cases start from the price with VAT. When printing without it, aPrintExecute has
        // overwritten price with the net one and kept the original in price2, so that is the one
        // to read.
        NDSCalc(1, sum, tax, value(u"amount"), (withVAT ? value(u"price") : value(u"price2")) * value(u"onvalue"),
                value(u"nds"));
        // Without VAT the sum is the rounded gross less the tax, not the net sum rounded by
        // itself, so that it agrees with the gross figure.
        return withVAT ? RoundToDigits(-2, sum + tax) : RoundToDigits(-2, RoundToDigits(-2, sum + tax) - tax);
    }
    return std::nullopt;
}

QString TfrmBaseWBDocOut::printTemplate() const
{
    // Both contract kinds share one form, and any kind not named here prints on the form for
    // returns.
    switch (DocNumKind) {
    case dnkWaybillMove:
        return QStringLiteral("Waybill_Mov.frf");
    case dnkWriteOff:
        return QStringLiteral("WriteOff.frf");
    case dnkContractIn:
    case dnkContractOut:
        return QStringLiteral("Contr.frf");
    default:
        return QStringLiteral("Return_Out.frf");
    }
}

void TfrmBaseWBDocOut::aPrintExecute()
{
    if (Doc.mdDet.isEmpty())
        return;
    const bool withVAT = Profile().PrintType != 0;
    {
        const ControlsDisabled quiet(Doc.mdDet);
        // The report works on a copy with an extra price2 field, so the changes made for printing
        // never reach the document's own positions.
        CopyPositions(Doc.mdDet, mdReport, {QStringLiteral("price2")});
    }
    WaybillSaveSteps::forEachRow(mdReport, [this, withVAT] {
        const DocPos pos = DocPosTable::read(mdReport);
        mdReport.edit();
        // Must come before price is overwritten below, as frDocGetValue needs the price with VAT
        // for the row's sum.
        mdReport.fieldByName(u"price2")->setAsFloat(pos.price);
        // A service with a norm above 1 prints the product: an amount of 2 with a norm of 3 prints
        // as 6. The document keeps 2.
        if (pos.postype == ptService && pos.norm > 1)
            mdReport.fieldByName(u"amount")->setAsFloat(pos.amount * pos.norm);
        if (!withVAT)
            mdReport.fieldByName(u"price")->setAsFloat(NetUnitPrice(pos.price, pos.nds));
        mdReport.post();
    });
    mdReport.first();
    State().setTotalsStale(true);
    report::Report report;
    report.setMainDataSet(&mdReport);
    report.bindDataSet(QStringLiteral("mdReport"), &mdReport);
    // The callback uses this dialog, which is fine because the report is local and gone when the
    // method returns.
    report.setValueCallback([this](const QString &name) { return frDocGetValue(name); });
    ShowRep(report, printTemplate(), true, true);
    State().setTotalsStale(true);
    dbgWaybillDet->viewport()->update();
    requestActionUpdate();
}
