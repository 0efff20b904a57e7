#pragma once

#include "documents/base/DocDialogHost.h"
#include "documents/base/DocHeaderSection.h"
#include "documents/base/DocPositionsSection.h"
#include "documents/base/DocState.h"
#include "documents/base/DocTotalsSection.h"
#include "documents/model/DocModel.h"
#include "kit/forms/BaseDlg.h"

#include <QDate>

#include <functional>
#include <memory>
#include <optional>

class DocumentSave;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QToolButton;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBGrid;
class TdnDBLookupCombo;
class TdnGroupBox;
class TdnSpeedButton;
class TvtWHouseSearchEdit;

// The base of every warehouse and sales document dialog, in sections: the
// header with the date, time, currency and rate and the conversion of all
// prices when the currency changes (Header); the positions grid over the
// document model's mdDet (Positions); the footer with the totals in the
// document currency and in the base currency with the VAT split (Totals);
// and the document's state, which says what changed.
//
// It loads nothing and runs the save. A document loads itself in setid,
// calling the base's setid first, which reads the currencies through the dialog's own
// connection (the one an opener may have given it) and makes the default
// currency the document's. Setting edDate, cbCurr and edRate there runs the
// header's handlers, which is how a stored rate reaches every position; the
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
class TfrmBaseWBDocDlg : public TBaseDlg, public DocDialogHost
{
    Q_OBJECT
    // First: the sections follow it from their start.
    DocState m_state{Modified};

public:
    explicit TfrmBaseWBDocDlg(QWidget *parent = nullptr);
    ~TfrmBaseWBDocDlg() override;

    // The document's data, shared by reference with the position editors.
    DocModel Doc;

    DocHeaderSection *const Header;
    DocPositionsSection *const Positions;
    DocTotalsSection *const Totals;

    // The sections' controls, by the names the documents and their users know.
    TdnGroupBox *const gbHeader;
    QDateEdit *const edDate;
    QTimeEdit *const edTime;
    TdnDBLookupCombo *const cbCurr;
    TdnCalcEdit *const edRate;
    TdnGroupBox *const gbPos;
    TdnDBGrid *const dbgWaybillDet;
    TdnClientDataSet *const cdsCurr;

    TdnSpeedButton *btnBallance;
    TdnSpeedButton *btnPrint;
    TdnSpeedButton *btnMatInfo;
    TdnSpeedButton *btnSvcInfo;
    TdnSpeedButton *btnFinance;

    QAction *aFinance;
    QAction *aPrint;
    QAction *aBallance;
    QAction *aMatInfo;
    QAction *aSvcInfo;

    // What changed, the totals and the rate; TBaseDlg's Modified is its
    // header flag.
    DocState &State() override { return m_state; }
    const DocState &State() const { return m_state; }

    // Reads the currencies on the first load; a descendant calls it first.
    void setid(int id) override;
    void SetCaptions() override;

    // The totals of all positions into the state and the footer. Descendants
    // with totals of their own leave the state holding them.
    void GetSummAll() override;
    // The state's totals and the footer from `totals`.
    void showTotals(const DocTotals &totals);
    // The sums of the current position, posted.
    void UpdatePos() override;
    // Rate into every position, their sums, the totals.
    void RateChanged() override;

    // The partner's turnover, when the user may see balances.
    void ShowPartnerBalance(int kaid);
    // The card of form class `className` of the current position's goods or
    // service, to look at only, when one position of kind `postype` is selected.
    void ShowPositionCard(const QString &className, const QString &parentName, int postype);
    // The service position editor on position `posId` (0: a new one) at VAT
    // rate `ndsRate`; `spreadsOverGoods` lets the service be added to the
    // goods prices. Each written line comes as WMRefresh.
    void RunServiceEditor(int posId, double ndsRate, bool spreadsOverGoods = false);

    // Whether the enterprise the user works for pays VAT.
    bool currentEntPaysVAT() const;

    QWidget &Dialog() override { return *this; }
    TdnSocketConnection &Connection() const override { return TBaseDlg::Connection(); }
    DocModel &Document() override { return Doc; }
    int DocumentId() const override { return ID; }
    void UpdateActions() override { requestActionUpdate(); }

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
    // The header's inputs and the positions.
    QVariantList EditedContent() const override;

    bool positionsEmpty() const;

    // The next number of numbering `numberKind` into `number` for a new
    // document or a copy, when the profile's settings `settingsType` number
    // it; answers the number reserved, 0 when none was.
    int ReserveNumber(QLineEdit *number, int settingsType, int numberKind);
    // The warehouse a document keeps as its id in text; text that is no
    // number chooses none.
    static void SelectWarehouseOf(TvtWHouseSearchEdit *warehouse, const QString &attnum);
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

private:
    void placeSections();
    void buildToolButtons();
};
