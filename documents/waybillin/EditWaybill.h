#pragma once

#include "core/session/GoodsPick.h"
#include "core/session/ModalOpeners.h"
#include "documents/base/BaseWBDocDlgWithPayment.h"
#include "documents/waybillin/WaybillInPositionCommands.h"
#include "documents/waybillin/positions/WaybillInPositions.h"
#include "documents/base/DialogPrompts.h"
#include "documents/waybillin/save/WaybillInSave.h"

#include <QDateTime>
#include <QPointer>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TfrmEditPosition;
class TvtContractSearchEdit;
class TvtGridSearchEdit;
class TvtKASearchEdit;
class TvtWHouseSearchEdit;
struct StoredWaybillHeader;

// The modal edit dialog of one incoming waybill: goods, and services, that
// arrive from a supplier into a warehouse, optionally paid at once, under a
// supplier contract, received against a supplier order.
//
// It loads a new, a stored or a copied waybill (setid) or fills a new one
// from a supplier order (CreateByOrder), keeps the positions through the
// goods and service position editors on the base's document model, and
// reacts to its header and payment controls. After each written position it
// calls its own small hooks (RecalcSvc, MoveAllToWarehouse, FillMatsFromRef,
// GetSummAll), which here do what the base does and no more. The save is
// the base's, through the waybill's save plan; the checks before it are the
// dialog's.
class TfrmEditWaybill : public TfrmBaseWBDocDlgWithPayment, public DialogPrompts
{
    Q_OBJECT
public:
    // What WMRefresh carries to this dialog.
    enum RefreshCode {
        rcPositionWritten = 9,
        rcPerson = 8,
        rcCashDesk = 29,
        rcFinance = 32,
    };

    explicit TfrmEditWaybill(QWidget *parent = nullptr);
    ~TfrmEditWaybill() override;

    QLabel *lNum;
    QLineEdit *edNum1;
    TvtKASearchEdit *edKAgent;
    TvtContractSearchEdit *edContr;
    TvtWHouseSearchEdit *lcbWH;
    QLabel *lPersonname;
    TdnDBLookupCombo *lcbPersonName;
    QToolButton *btnPersonName;
    QLabel *lReason;
    QLineEdit *edReason;
    QLabel *lNotes;
    QLineEdit *edNotes;
    QCheckBox *chbPosting;
    QCheckBox *chbCheckNDS;
    QToolButton *btnAdd;
    QToolButton *btnProps;
    QToolButton *btnDel;
    TvtGridSearchEdit *edFind;
    QToolButton *btnOrdersInfo;
    QMenu *pmMatSvc;
    TdnClientDataSet *cdsPersonName;

    QAction *aCIns;
    QAction *aCUpd;
    QAction *aCDel;
    QAction *aAddMat;
    QAction *aAddSvc;
    QAction *aAddMatList;
    QAction *aAddSvcList;
    QAction *aAddKA;
    QAction *aSelectAll;
    QAction *aOrdersInfo;
    QAction *aActivateFind;
    QAction *aPersons;
    QAction *aPayMPersons;
    QAction *aSetKurs;

    // The parameters handed to the goods and services pick lists.
    DocContextRecord PickParams;
    // The provider that lists the positions.
    QString DetProvider;
    // The payment sum was typed or saved: it no longer follows the total.
    bool PaySummFixed = false;
    // The document's VAT rate in per cent; 0: prices without VAT.
    double DocNDS = 0;
    int PayDocID = 0;
    // The payment as loaded or last saved, kept when a partner change drops it.
    int SavedPayDocID = 0;
    // The loaded payment is posted: the payment group is locked.
    bool PayChecked = false;
    QDateTime PayDate;
    int ReservedNum = 0;
    // -1 until the pay box reserves one.
    int ReservedPayNum = -1;
    int ContrDocID = 0;
    int OrderID = 0;
    int LoadedKAID = 0;
    // The default number stored with the document; 0 for a new one.
    int DefNum = 0;

    void setid(int id) override;
    void SetCaptions() override;
    void GetSummAll() override;
    void UpdatePos() override;
    // Fills a new document from supplier order `orderId`; answers 0.
    virtual int CreateByOrder(int orderId);

    // Spreads the marked services over the goods prices.
    virtual void RecalcSvc();
    // Moves the positions to warehouse `wid` after the warehouse edit
    // changed, when the user agrees; new ones take the new one in any case.
    virtual void MoveAllToWarehouse(int wid, const QString &name);
    // Appends the lines a pick list hands over, priced in the document currency.
    virtual void FillMatsFromRef(const GoodsPickList &items);

    // Every position's VAT rate becomes DocNDS and its currency the
    // document's; false when a row could not be written.
    bool ChangeMats();

public slots:
    void WMRefresh(int id, int refreshCode) override;
    // A person was deleted in a pick list (frame kind 8).
    void WMDelete(int id, int frameKind) override;
    // A goods or services pick list was confirmed.
    void WMPickList(const GoodsPickList &items, int frameKind) override;
    // The keyboard layout changed: the search edits show the new one.
    void WMLayoutChanged();

protected:
    bool CheckInput() override;
    std::unique_ptr<DocumentSave> NewSave() override;
    void Saved() override;
    // After Apply stored a new waybill: the next new one.
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void buildHeader();
    void buildPositionBar();
    void declareOwnColumns();
    void connectHeader();
    void connectPayment();
    void openLists();

    void clearDocument();
    void loadHeader(const StoredWaybillHeader &header);
    void loadLinks(int wbillid);
    // The positions of document `wbillid`; a supplier order's are priced in full
    // (no spread service share yet).
    void loadPositions(int wbillid, bool fromOrder);
    void loadPayment(int wbillid);
    void setPartnerQuietly(int kaid);

    void updateActionStates();
    void updatePayment();
    double payableSumm() const;
    bool paymentReady() const;
    void offerPaySumm();

    void edKAgentChange();
    void followPartnerContract();
    void edContrChange();
    void cbCurrChanged();
    void chbCheckNDSChange();
    void lcbWHChange();
    void chbPayChange();
    void giveBackPayNumber();

    void aCDelExecute();
    void aAddKAExecute();
    void aOrdersInfoExecute();
    void pickPerson(TdnDBLookupCombo *combo);

    WaybillInValues saveValues() const;
    void refreshListsAfterSave();
    void aPrintExecute();

    bool checkMoney();
    void askCheckMoneyMode();
    bool isPosting() const;

    WaybillInPositionCommands *const m_commands;
    TDataSource *m_persons;
    // The combo a persons pick answers into.
    QPointer<TdnDBLookupCombo> m_personPickFor;
    // Recalculations of the totals since the load; the first leaves the pay sum alone.
    int m_recalcCount = 0;
    // The own enterprise the stored waybill names; its print names it.
    std::optional<int> m_entid;
    // The program sets controls: their change handlers keep still.
    bool m_loading = false;
    WaybillInPositions m_positions{Doc, *this};
    // What the running save works on; the dialog takes it once committed.
    WaybillInValues m_saving;
};
