#pragma once

#include "core/session/ModalOpeners.h"
#include "documents/base/BaseWBDocDlgWithPayment.h"
#include "documents/base/DialogPrompts.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "kit/forms/BatchDocumentDialog.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <optional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class TfrmEditPositionMov;

// The base of the dialogs of documents that take goods out of a warehouse
// batch by batch (movement, write-off, return to a supplier) and of the
// contracts built on it: the number, reason, notes and posting box in the
// header beside the date and currency, the positions with their batch rows
// (Doc.mdWMatTurn, and Doc.mdWMatTurnOld as stored), the temporary server
// reservations the dialog holds while it is open (mdTmpIds), the status and
// base-currency sums of each position, the totals, the batch actions, the
// position editor, the serial numbers, the partner balance and printing.
//
// A descendant fills:
// - DocNumKind in its constructor (2 movement, 8 write-off, 11 return to a
//   supplier; 13/14 contracts): it chooses the profile settings (posting box,
//   numbering), the print template and the grid options' title;
// - its own buttons in PositionBar; its own header rows in HeaderFields
//   (rows 1 to 97; the number is row 0, the reason row 98, the notes row
//   100) and boxes in HeaderMarks;
// - KAID, its partner: a return to a supplier takes only that partner's batches;
// - setid: this base's first (it loads the number, date, reason, notes,
//   posting state, partner KAID, PersonID, the accompanying document, the
//   positions and their batch rows of a stored waybill, or reserves a number
//   for a new one or a copy), then its own header;
// - NewSave: its save plan, a BatchedDocumentSave of its kind, which writes
//   the positions and their batch rows and, after the commit only, gives them
//   their stored ids; Saved takes the rest back, calling this base's first;
// - frDocGetValue for its own print variables, after this base's;
// - WMRefresh: the position editor tells each written position with
//   (0, rcPositionWritten) and an Apply on an existing one with (0, -1).
// Reservations the server refuses are told to the user (never kept as an id
// that is none); the dialog drops all its reservations when it is destroyed.
class TfrmBaseWBDocOut : public TfrmBaseWBDocDlgWithPayment, public IBatchDocumentDialog
{
    Q_OBJECT
public:
    // What WMRefresh carries from the position editor.
    enum RefreshCodes { rcPositionWritten = 9, rcPositionApplied = -1 };

    explicit TfrmBaseWBDocOut(QWidget *parent = nullptr);
    ~TfrmBaseWBDocOut() override;

    QLabel *lNum;
    QLineEdit *edNum1;
    QLabel *lReason;
    QLineEdit *edReason;
    QLabel *lNotes;
    QLineEdit *edNotes;
    QCheckBox *chbPosting;
    QGridLayout *HeaderFields;
    QHBoxLayout *HeaderMarks;
    // The bar above the positions: a descendant's buttons on the left
    // (PositionBar->insertWidget(n, ...)), edFind on the right.
    QHBoxLayout *PositionBar;
    // Searches the positions by name or model from the beginning.
    QLineEdit *edFind;

    QAction *aCIns;
    QAction *aCUpd;
    QAction *aCDel;
    QAction *aSelectAll;
    QAction *aShowSN;
    QAction *aSetRsv;
    QAction *aSetRsvAll;
    QAction *aRemoveRsv;
    QAction *aRemoveRsvAll;
    QAction *aCurAction;
    QAction *aActivateFind;
    // The documents that add goods one by one in the position editor
    // (aAddMat) or as picked in the stock view (aAddMatList) gather both in
    // mnuAdd, first in the positions' menu (BuildAddMenu); null elsewhere.
    QAction *aAddMat = nullptr;
    QAction *aAddMatList = nullptr;
    QMenu *mnuAdd = nullptr;

    // The print copy of the positions (aPrint).
    TMemoryDataSet mdReport;

    // The temporary reservations of the dialog, made on RsvPort.
    ServerReservationPort RsvPort;
    ReservationLedger mdTmpIds;
    // The questions and messages of the batch actions; tests answer them.
    DocPrompts *Prompts;

    // The partner the document goes to or comes from (0 none), the number
    // it reserved (0 none), and whether some position has no batch.
    int partnerId() const { return KAID; }
    int reservedNumber() const { return ReservedNum; }
    bool hasUnbatched() const { return HasUnbatched; }

    // Loads waybill `id` (0 new; CopyMode: a copy as a new one, see above).
    void setid(int id) override;
    void SetCaptions() override;
    // Status, base-currency sums and totals of the positions; HasUnbatched.
    void GetSummAll() override;

    // Binds the current position to the free batches of its goods, splitting
    // it into one position per batch; false when the stock is short or the
    // server refused a reservation (the position is then left without
    // batches and, while Interactive, the user told).
    virtual bool DoSetRsv();
    // Drops the batches and reservations of position `posId`, giving what the
    // stored document held back to this dialog's own view; deletes the
    // position with `deleteRow`, else keeps it without batch data.
    void DelRsv(int posId, bool deleteRow);
    // Adds positions for a list of goods or batches; nothing here.
    void AddMats(const QString &ids) override;

    // Whether no batch taken arrived after the document's date and time;
    // otherwise asks whether to move the document to the latest arrival and
    // moves it when the user agrees.
    bool CheckDatesIn();
    void SetAttNum(const QString &num);
    void SetAttDate(const QDate &date);
    // A header control changed.
    void DataModified();

    // The value of print variable `name` (any case); none for names it does not know.
    virtual std::optional<QVariant> frDocGetValue(const QString &name);

    // The position editor on position `posId` (0: a new one), modally; each
    // position it writes comes back as WMRefresh.
    void RunPositionEditor(int posId);
    // Gives the reserved number back when nobody took a later one.
    void GiveBackReservedNum();

    // The set and remove runs over the selected positions.
    void aSetRsvExecute();
    void aSetRsvAllExecute();
    void aRemoveRsvExecute();
    void aRemoveRsvAllExecute();

public slots:
    // The goods picked in the stock view (aAddMatList) become positions.
    void WMStockPickList(TDataSet *rows, int frameKind) override;

protected:
    // The document numbering kind; set by the descendant's constructor.
    int DocNumKind = -1;
    // The document's partner (0 none): limits the batches of a return to a supplier.
    int KAID = 0;
    std::optional<int> PersonID;
    // The warehouse a new position starts at.
    int DefaultWID = 0;
    // The accompanying document (SetAttNum, SetAttDate).
    QString AttNum;
    QDate AttDate;
    // The number reserved when a new document or a copy opened; 0 none.
    int ReservedNum = 0;
    int ReservedPayNum = 0;
    // The payment linked to the document (0 none); a posted one locks the pay box.
    int PayDocID = 0;
    bool PaymentLocked = false;
    int DefNum = 0;
    QString Received;
    // Any header edit since the load or the last save.
    bool HeaderModified = false;
    // Some position has no batch (GetSummAll); a posted save needs none.
    bool HasUnbatched = false;
    // Set by a descendant's AddMats.
    bool AddedFromList = false;

    // The longest currency name the stock view takes from a document.
    static constexpr int PickCurrencyNameLength = 10;
    // Makes aAddMat, aAddMatList and mnuAdd; the add command then runs
    // aAddMatList when the program's default is to pick in the stock view.
    void BuildAddMenu();
    // Opens or closes the add commands together.
    void EnableAdding(bool enabled);
    // Opens the stock view to pick goods in pick mode `mode`, on warehouse
    // `wid` (0 any), for the document PickContext describes.
    void PickFromStock(int mode, int wid);
    // Opens the stock view on the document's goods; nothing here.
    virtual void aAddMatListExecute();
    // The document as the stock view prices its picks: no partner, the
    // default price type, the base currency at rate 1.
    virtual DocContextRecord PickContext() const;
    // The currency, rate and price a picked row's position takes: the base
    // currency at rate 1 and no price here.
    virtual void PricePicked(const TDataSet &row, DocPos &pos) const;
    // Each picked row becomes a position, bound to its batches without a
    // question (a short one stays without).
    void FillMatsFromWMat(TDataSet &rows);

    // After the commit: no number reserved, the change flags cleared.
    void Saved() override;

    // Opens the editor for a new position; descendants with another editor override.
    virtual void aCInsExecute();
    virtual void aCUpdExecute();
    // Deletes the selected positions with their batches, when the user agrees.
    virtual void aCDelExecute();
    // The current-action key on the focused control: the posting box toggles,
    // the date becomes today.
    virtual void aCurActionExecute();
    // Hands the editor what it needs before it runs; descendants add theirs after.
    virtual void PreparePositionEditor(TfrmEditPositionMov &editor, int posId);
    // The partner's balance; of KAID here.
    virtual void aBallanceExecute();
    void aShowSNExecute();
    void aPrintExecute();
    void chbPostingPropertiesChange();
    // The pay box switched: the payment's number, sum and currency follow.
    void chbPayPropertiesChange();

    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildHeader();
    void buildActions();
    void buildFind();
    void loadStored(int id);
    void reserveNumber();
    void setRsvRun();
    void removeRsvRun(bool deleteMode);
    bool warnShortStock(const QString &matname, bool several);
    void findPosition(const QString &text);
    bool isUnbatchedWhilePosting(int row) const;
    // A return to a supplier reads only the batches of its partner.
    void limitBatchesToPartner();
    QString printTemplate() const;

    DialogPrompts m_dialogPrompts;
    bool m_copyReserved = false;
    int m_recalcCount = 0;
    // The next remove run deletes the positions (aCDel).
    bool m_deleteMode = false;
};
