#pragma once

#include "documents/base/DocState.h"
#include "documents/model/DocModel.h"
#include "kit/forms/BaseDlg.h"

#include <QDate>

#include <functional>
#include <memory>
#include <optional>

class DocumentSave;
class QCheckBox;
class QDateEdit;
class QLayout;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;
class TDataSource;
class TdnBevel;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBGrid;
class TdnDBLookupCombo;
class TdnGroupBox;
class TdnSpeedButton;
class TvtGridSearchEdit;
class TvtWHouseSearchEdit;

// The base of every warehouse and sales document dialog: the header with the
// date, time, currency and rate; the positions grid over the document model's
// mdDet; the footer with the totals in the document currency and in the base
// currency with the VAT split; the change flags; the conversion of all prices
// when the currency changes; the grid's layout kept per user; and a switch
// that shows prices with all their decimals.
//
// It loads nothing and runs the save. A document loads itself in setid,
// calling the base's setid first, which reads the currencies through the dialog's own
// connection (the one an opener may have given it) and makes the default
// currency the document's. Setting edDate, cbCurr and edRate there runs the
// handlers below, which is how a stored rate reaches every position; the
// document fills Doc.mdDet, and at the end of loading puts the state's header
// and positions flags where its save expects them. From the first show on,
// header edits mark the header changed, posts and deletions of positions (and
// of the batch tables) the positions, and whatever changes the totals makes
// them stale, which the document's ActionListUpdate turns into GetSummAll;
// only a rate change and a price conversion recompute at once. Every change of
// the state asks for an action update.
//
// OK and Apply save through the document's save plan (NewSave), which the
// base runs after CheckInput in its own client transaction; the dialog takes
// what was stored in Saved, once the plan committed. A failed save changes
// nothing in the dialog. No document has a save flow of its own.
class TfrmBaseWBDocDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmBaseWBDocDlg(QWidget *parent = nullptr);
    ~TfrmBaseWBDocDlg() override;

    // The document's data, shared by reference with the position editors.
    DocModel Doc;

    TdnGroupBox *gbHeader;
    QLabel *lOndate;
    QDateEdit *edDate;
    QTimeEdit *edTime;
    TdnSpeedButton *btnSetTime;
    QLabel *lCurr;
    TdnDBLookupCombo *cbCurr;
    QLabel *lRate;
    TdnCalcEdit *edRate;
    TdnGroupBox *gbPos;
    TdnDBGrid *dbgWaybillDet;
    QLabel *lTotalCurr;
    QLabel *lTotal;
    QLabel *lTotNDSOut;
    QLabel *lTotNDS;
    QLabel *lTot;
    TdnBevel *lSummCurr;
    TdnBevel *lSummDefNoNDS;
    TdnBevel *lSummDefNDS;
    TdnBevel *lSummDef;
    TdnSpeedButton *btnBallance;
    TdnSpeedButton *btnPrint;
    TdnSpeedButton *btnMatInfo;
    TdnSpeedButton *btnSvcInfo;
    TdnSpeedButton *btnFinance;
    TdnClientDataSet *cdsCurr;

    QAction *aSetCurrentDateTime;
    QAction *aSetRate;
    QAction *aShowGridOptions;
    QAction *aShowRealPrice;
    QAction *aFinance;
    QAction *aPrint;
    QAction *aBallance;
    QAction *aMatInfo;
    QAction *aSvcInfo;

    // What changed, the totals and the rate; TBaseDlg's Modified is its
    // header flag.
    DocState &State() { return m_state; }
    const DocState &State() const { return m_state; }

    // Reads the currencies on the first load; a descendant calls it first.
    void setid(int id) override;
    void SetCaptions() override;

    // The totals of all positions into the state and the footer. Descendants
    // with totals of their own leave the state holding them.
    virtual void GetSummAll();
    // The state's totals and the footer from `totals`.
    void showTotals(const DocTotals &totals);
    // The sums of the current position, posted.
    virtual void UpdatePos();
    // After the descendant deleted positions: the row after the one deleted
    // (or before it, at the end) becomes current; with none or several
    // selected, the first.
    virtual void LocateAfterDel();

    // Converts every price from one currency to the other, when the user
    // agrees; with a rate missing it says so and converts nothing.
    void RecalcDoc(int fromCurr, int toCurr, const QDate &date);
    // The rate of the document currency on the document date (1 when there
    // is none), then RateChanged.
    void SetRate();
    // Rate into every position, their sums, the totals.
    virtual void RateChanged();
    void RealignGrid();
    void SelectFocusedNode();

    // The document's date and time as the header shows them.
    QDateTime DocDateTime() const;
    // The grid rows the user selected, and the ids of their positions.
    int selectedCount() const;
    QList<int> selectedPosIds() const;

    // The partner's turnover, when the user may see balances.
    void ShowPartnerBalance(int kaid);
    // The card of form class `className` of the current position's goods or
    // service, to look at only, when one position of kind `postype` is selected.
    void ShowPositionCard(const QString &className, const QString &parentName, int postype);
    // The service position editor on position `posId` (0: a new one) at VAT
    // rate `ndsRate`; `spreadsOverGoods` lets the service be added to the
    // goods prices. Each written line comes as WMRefresh.
    void RunServiceEditor(int posId, double ndsRate, bool spreadsOverGoods = false);
    // Whether the price columns show every decimal.
    bool showsRealPrice() const;

protected:
    // The document's save plan, filled from the dialog; none for a dialog
    // that stores nothing.
    virtual std::unique_ptr<DocumentSave> NewSave();
    // After the plan's commit: the dialog takes the ids and flags it stored
    // and brings up to date the lists and figures it changed, telling a
    // failure there without undoing the save.
    virtual void Saved();
    // OK and Apply come here through CheckInput: the plan runs, and once it
    // committed, Saved; the refusal or the first failure is thrown with the
    // dialog unchanged.
    void WriteRecord(int id, bool isNew) final;

    void showEvent(QShowEvent *event) override;
    // The footer read as one line of totals in the base currency under the
    // captions of its columns: without VAT, VAT, with VAT.
    void PlaceFooterCaptions();
    // A column on the left of the header that starts with the date line; the
    // descendant adds its own fields below it.
    QVBoxLayout *NewHeaderColumn();

    // The document currency the header shows.
    int documentCurrency() const;
    bool positionsEmpty() const;
    // Whether the enterprise the user works for pays VAT.
    bool currentEntPaysVAT() const;

    // The next number of numbering `numberKind` into `number` for a new
    // document or a copy, when the profile's settings `settingsType` number
    // it; answers the number reserved, 0 when none was.
    int ReserveNumber(QLineEdit *number, int settingsType, int numberKind);
    // The stored currency and rate, which reaches every position.
    void TakeStoredRate(int currid, double rate);
    // The warehouse a document keeps as its id in text; text that is no
    // number chooses none.
    static void SelectWarehouseOf(TvtWHouseSearchEdit *warehouse, const QString &attnum);
    // The positions just loaded into mdDet with their sums, each row first
    // given what `prepareRow` adds; the first one current.
    void PositionsLoaded(const std::function<void()> &prepareRow = {});
    // The copied rows are new positions: nothing stored refers to them.
    void RenumberCopiedPositions();
    // The persons `persons` lists, shown by name in `combo` through `source`.
    static void BindPersons(TdnDBLookupCombo *combo, TDataSource *source, TdnClientDataSet *persons);
    // A user other than the administrator is the document's person himself
    // (`combo`, filled from `persons`): another person's stored document is
    // his to look at only.
    void TakeUserPerson(TdnDBLookupCombo *combo, QToolButton *pickButton, TdnClientDataSet *persons);
    // The key a lookup shows; none while it shows no entry.
    static std::optional<int> ShownKey(const TdnDBLookupCombo *combo);
    // `posting` may be ticked only with the post right of journal `journalClass`.
    void TakePostingRight(QCheckBox *posting, const QString &journalClass);
    // The position buttons and the search edit in a bar above the grid.
    void PlacePositionBar(const QList<QToolButton *> &buttons, TvtGridSearchEdit *find);
    // After the descendant deleted positions: the row after them current and
    // selected alone, the grid realigned, the totals stale.
    void PositionsDeleted();
    // The pictures and keys of the position actions `add`, `edit` (Ctrl+Enter
    // when `editKey`) and `del`; a double click on a row edits it.
    void PreparePositionActions(QAction *add, QAction *edit, QAction *del, bool editKey);
    // Their captions; `deleteHint` is the fmWaybill text key of the delete hint.
    void SetPositionActionCaptions(QAction *add, QAction *edit, QAction *del, const char *deleteHint);
    // The adding the profile chose for the insert key: 0 goods, 1 a service,
    // 2 goods from the list.
    static void RunDefaultAdd(int choice, QAction *goods, QAction *service, QAction *goodsList);
    // The totals in the document currency show only for a foreign one.
    void ShowForeignTotals();
    // The totals afresh; false, after telling the user, when a position's
    // price could not be read.
    bool PricesReadable();

    void edDatePropertiesChange();
    void edTimePropertiesChange();
    void cbCurrPropertiesChange();
    void cbCurrPropertiesEditValueChanged();
    void edRatePropertiesChange();
    void mdDetAfterPost();
    void mdDetAfterDelete();

private:
    void buildHeader();
    void buildPositions();
    QLayout *newFooter();
    void buildToolButtons();
    void declareColumns();
    void openCurrencies();
    void setCurrencyCaptions();
    void takeHeader();
    void aSetRateExecute();
    void aSetCurrentDateTimeExecute();
    bool isBaseCurrency(int currid) const;
    void showTotal(TdnBevel *bevel, double value);

    DocState m_state{Modified};
    TDataSource *dsCurr;
    bool m_layoutLoaded = false;
    bool m_realignQueued = false;
};
