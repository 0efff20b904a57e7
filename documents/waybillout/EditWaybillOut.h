#pragma once

#include "core/rules/DocKinds.h"
#include "core/session/GoodsPick.h"
#include "core/session/ModalOpeners.h"
#include "documents/base/BaseWBDocDlgWithPayment.h"
#include "documents/editors/EditPositionAcc.h"
#include "documents/print/WaybillOutPrint.h"
#include "documents/rules/PositionPrices.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "documents/waybillout/save/WaybillOutSave.h"
#include "documents/base/DialogPrompts.h"
#include "documents/waybillout/stock/WaybillOutReservations.h"
#include "documents/waybillout/WaybillOutPayment.h"
#include "documents/waybillout/StoredWaybill.h"
#include "documents/waybillout/WaybillOutPositionCommands.h"
#include "documents/waybillout/stock/WaybillOutSources.h"
#include "kit/forms/BatchDocumentDialog.h"
#include "kit/forms/InvoiceShipmentDialog.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TvtContractSearchEdit;
class TvtGridSearchEdit;
class TvtKASearchEdit;

// The modal edit dialog of one outgoing waybill: goods and services shipped
// to a partner with their batches and the stock reservations taken for them,
// a payment received at once, the receiver's power of attorney, a contract.
//
// It loads a new, a stored or a copied waybill (setid), fills a new one from
// stock positions (AddMats), keeps the positions through the goods and
// service position editors, and shows the totals with the extra taxes. The
// positions and their batches live in the base's document model, the
// temporary reservations in the dialog's ledger (mdTmpIds); the save writes
// them. A goods position without a batch is told by the data, not by what the
// grid painted.
//
// The sales documents (an invoice, a customer order) are dialogs of this one
// made for their kind: they never post, keep their stored lines under their
// ids, and fill the hooks below where their header differs.
class TfrmEditWaybillOut : public TfrmBaseWBDocDlgWithPayment,
                           public DialogPrompts,
                           public IBatchDocumentDialog,
                           public IInvoiceShipmentDialog
{
    Q_OBJECT
public:
    explicit TfrmEditWaybillOut(QWidget *parent = nullptr);
    ~TfrmEditWaybillOut() override;

    // The kind of document the dialog edits.
    DocKind documentKind() const { return m_kind; }

    QLineEdit *edNum1;
    QLabel *lNum;
    TvtKASearchEdit *edKAgent;
    TvtContractSearchEdit *edContr;
    QLabel *lReason;
    QLineEdit *edReason;
    QLabel *lPersonname;
    TdnDBLookupCombo *lcbPersonName;
    QToolButton *btnPersonName;
    QLabel *lNotes;
    QLineEdit *edNotes;
    QCheckBox *chbPosting;
    QCheckBox *chbRetNDS;
    QPushButton *btnAtt;
    QLabel *lEntEx;
    TvtGridSearchEdit *edFind;
    QToolButton *btnPosAdd;
    QToolButton *btnPosProps;
    QToolButton *btnPosDel;
    TdnClientDataSet *cdsPersonName;
    // The own enterprises; the current row is the document's.
    TdnClientDataSet *cdsEnt;

    QAction *aCIns;
    QAction *aAddMat;
    QAction *aAddMatList;
    QAction *aAddSvc;
    QAction *aAddSvcList;
    QAction *aCUpd;
    QAction *aCDel;
    QAction *aSetRsv;
    QAction *aSetRsvAll;
    QAction *aRemoveRsv;
    QAction *aRemoveRsvAll;
    QAction *aChangeEnt;
    QAction *aAtt;
    QAction *aSetDiscount;
    QAction *aPersons;
    QAction *aOrdersInfo;
    QAction *aShowSN;
    QAction *aSelectAll;
    QAction *aActivateFind;
    QAction *aPayMPersons;
    QAction *aAddKA;
    QAction *aSetKurs;

    // The temporary reservations of the dialog and its position editors.
    ServerReservationPort RsvPort;
    ReservationLedger mdTmpIds;
    // The reservation actions and checks over the document and the ledger.
    WaybillOutReservations Reservations;
    // The lines of the account or order the waybill ships.
    TMemoryDataSet mdAcc;
    // Discount cards of the positions and their thresholds.
    QList<CardUse> mdDC;
    QList<CardThreshold> mdDCT;

    // The state the save works on, besides the document model: the shipped
    // account or order, the reserved numbers, the power of attorney, the
    // contract as loaded, the payment's ids and marks.
    int FInAccOut = 0;
    int OrderID = 0;
    int ReservedNum = 0;
    QString NumGenName;
    int ReservedPayNum = -1;
    QString AttNum;
    QDate AttDate;
    QString AttReceived;
    QStringList KAPersons;
    int OldContrID = 0;
    int DefCurrID = 0;
    int LoadedKAID = 0;
    int PayDocID = 0;
    int CurPayDocID = 0;
    int AccPayDocID = 0;
    bool PayChecked = false;
    QDateTime PayDate;
    // The pay sum no longer follows the totals (set by the save).
    bool PaySummEdited = false;
    bool Saving = false;
    bool PosWithoutBatch = false;
    bool SvcPresent = false;
    bool ShippedPosExist = false;
    bool MatsAdded = false;
    int TargetOrderID = 0;

    void setid(int id) override;
    void SetCaptions() override;
    void SetFInAccOut(int accId);
    void GetKAPersons(int kaid);
    void GetSummAll() override;
    void UpdatePos() override;
    void SetAtt();
    // The document as the stock view and the services list price their picks for it.
    DocContextRecord pickContext() const;

    // A new waybill shipping the goods lines `matIds` and the service lines
    // `svcIds` (comma lists) of account `accId`, or of customer order `orderId`.
    void CreateByAccOut(int accId, const QString &matIds, const QString &svcIds) override;
    void CreateByOrderOut(int orderId, const QString &matIds, const QString &svcIds);

public slots:
    // A new waybill filled from the stock positions `ids` (a comma list).
    void AddMats(const QString &ids) override;
    void WMRefresh(int id, int refreshCode) override;
    // The goods picked in the stock view (aAddMatList) are appended.
    void WMStockPickList(TDataSet *rows, int frameKind) override;
    // The lines picked in the services list (aAddSvcList) are appended.
    void WMPickList(const GoodsPickList &list, int frameKind) override;

protected:
    // The dialog of a sales document of kind `kind` (an invoice, a customer
    // order): it reserves its goods and is never posted, has no power of
    // attorney and no VAT return, and numbers, captions and saves itself as
    // its kind.
    TfrmEditWaybillOut(DocKind kind, QWidget *parent);
    bool isSalesDocument() const { return m_kind != DocKind::WaybillOut; }
    // The profile settings of the kind (numbering, posting).
    const ProfileDocSettings &docSettings() const;
    // The window's title for a stored or a new document.
    virtual QString titleOf(bool stored) const;
    // What a payment made with the document says of it before the number.
    virtual QString paymentTitle() const;
    // A stored header was read into the controls.
    virtual void headerLoaded(const WaybillOutHeader &header);
    virtual WaybillOutValues saveValues() const;
    // The header the print shows, as the dialog holds it.
    virtual WaybillOutPrintHeader printHeader() const;
    // The header's third line, under the reason and the person.
    QHBoxLayout *HeaderMarks = nullptr;

    // The checks before a save: batches not yet arrived, the contract, the
    // pay sum against the contract, the document date and the batch dates.
    bool CheckInput() override;
    std::unique_ptr<DocumentSave> NewSave() override;
    void Saved() override;
    // After Apply stored a new waybill: the next new one.
    void ClearInputs() override;
    // Apply on a stored waybill closes it when posted; otherwise it stays
    // open, with the next incoming-payment number reserved when its save
    // made the payment.
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;

private:
    void giveBackNumber();
    void giveBackPayNum();
    void GetTaxes();
    void buildHeader();
    void orderTabs();
    void focusFirstHeaderField();
    void buildPositionButtons();
    void buildActions();
    void declareTaxColumns();
    void declareOwnColumns();
    void connectHeader();
    void openLists();

    void clearDocument();
    void reserveNumber();
    void loadHeader(int wbillid);
    void loadPositions(int wbillid);
    void loadPayment(int wbillid);
    void rememberStoredLines();
    void preparePositions();
    void aPrintExecute();
    EntRequisites documentEnt() const;
    void takeSourceHeader(const WaybillOutSourceHeader &header);

    bool batchesArrivedBy();
    QList<SourcePosition> sourcePositions() const;
    void refreshListsAfterSave();

    bool isPosting() const;
    bool isStored() const { return ID > 0; }
    // A goods position without batch rows, as the totals last found them.
    bool goodsRowWithoutBatch(int row) const;
    void CheckSvcPresence();
    void updateActionStates();

    void edKAgentChange();
    void edContrChange();
    void cbCurrChanged();
    void aAddSvcListExecute();
    void aChangeEntExecute();
    void aAttExecute();
    void aPersonsExecute();


    const DocKind m_kind;
    WaybillOutPositionCommands *const m_commands;
    WaybillOutPayment *const m_payment;
    TDataSource *m_persons;
    QList<TaxOfBook> m_taxes;
    QSet<int> m_batchSources;
    // Recalculations of the totals since the load; the first leaves the pay sum alone.
    int m_recalcCount = 0;
    bool m_shown = false;
    // The last save attempt stored the waybill.
    bool m_saved = false;
    QList<int> m_storedGoods;
    QList<int> m_storedServices;
    // What the running save reads and, once committed, gives back.
    WaybillOutValues m_saving;
};
