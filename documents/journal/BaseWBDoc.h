#pragma once

#include "documents/journal/JournalFilterPanel.h"
#include "documents/journal/JournalFooter.h"
#include "documents/journal/JournalHost.h"
#include "documents/journal/JournalInfoPage.h"
#include "documents/journal/JournalLinksPage.h"
#include "documents/journal/JournalPositionsPage.h"
#include "documents/journal/ListNumberSort.h"
#include "kit/forms/fmBaseRef.h"
#include "kit/grid/GridColumns.h"

#include <QString>

struct DocKindInfo;
class QSplitter;
struct DocTotals;
struct PosFigures;
struct TotalsRow;

// The base of the document journals: the documents of one kind in a period,
// of one partner or of all, posted, not posted or both; their count and total
// below the list; and for the current document an information page, its
// positions with the VAT split and their totals, and the documents linked to
// it. A descendant names its list provider, document kind, key and edit
// dialog, its own columns and actions; the flow is here.
//
// The frame keeps the list and its commands and hands the rest to its
// sections: the filter panel, the footer and the pages below the list, which
// see the frame only as their host. The pages read the current document only
// for the page shown, once the list has stopped on a document. A document is
// deleted whole by the database, which refuses a posted one and one that
// another document depends on.
class TfmBaseWBDoc : public TfmBaseRef, private JournalHost
{
    Q_OBJECT
public:
    // What a refresh's parameter says of its id.
    enum RefreshMode {
        rmLocate = 0,        // reload and stand on document id (0: the current one)
        rmPartnerPick = 5,   // the partner picker answered partner id
        rmKeepCurrent = 100  // reload, keeping the current document
    };
    // The pages below the list.
    enum Page { pgInfo = 0, pgPositions = 1, pgLinks = 2 };

    explicit TfmBaseWBDoc(QWidget *parent = nullptr);
    ~TfmBaseWBDoc() override;

    JournalFilterPanel *const panFilter;
    QSplitter *const splMain;
    TdnPageControl *const pcMain;
    JournalInfoPage *const tsInfo;
    JournalPositionsPage *const tsPositions;
    JournalLinksPage *const tsDocRel;
    JournalFooter *const panFooter;
    QAction *const aShowNullBallance;

    void DoOpen(const QVariant &param) override;
    void DoShow() override;
    void DoClose() override;
    void DoRefresh(int id, int param) override;
    // Goes to the document of global id `docId`, widening the filters when it
    // is outside them, and to its position `posId` when given.
    void DoLocate(int docId, int posId);
    void DoLocate(int docId) override;
    void DoDelete() override;
    void DoPrint(int param) override;
    void DoExcel(QAbstractItemView *grid) override;
    void DoCopy() override;
    void DoColParams() override;
    void DoShowFilter() override;
    void SetOnDate(const QDateTime &date) override;
    void SetCaptions() override;
    void UpdateActionList() override;
    // The main window's section of its kind's journal.
    quint8 HistoryViewType() const override;

    // Reads the lower page shown when it is stale.
    virtual void RefreshDetail();
    // The footer totals of the current document's positions.
    virtual DocTotals GetSummAll();

    TdnSocketConnection &Connection() const override;
    // The current document's key, global id and posting mark; 0 without one.
    int CurrentDocID() const;
    virtual bool IsCurrentPosted() const;
    // The value of `field` in the current list row; null without one.
    QVariant currentValue(QStringView field) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opens an unposted document; a posted one is first unposted, as its
    // editing asks, and opens when that left it open to editing.
    void grdMainDblClick() override;
    // The list's parameters, before each read.
    virtual void cdsMainBeforeOpen();
    bool HasCurrentDocument() const override;
    // The rate of the current document's currency; 1 without one.
    double CurrentRate() const;
    // Reads the current document's positions into the positions page.
    void LoadPositions() override;
    // The current goods position of an incoming-type document opened in the
    // incoming position editor, which corrects it in the database; the list
    // is read again after it saved.
    void CorrectCurrentPosition();
    // Whether that may be done: a goods position that is not archived, and
    // the user has the modify right on the journal.
    bool IsCurrentPositionCorrectable() const;
    // A find on what the list does not hold (serial numbers, warranty cards):
    // `provider` answers the documents (docid) and positions (posid) whose
    // values begin with, equal or contain `text` (its macro "match"), the text
    // bound as a value. The answer is kept in `found` while the text stays, so
    // that each find of the same text shows the next document; after the last
    // one the host is told that the search failed.
    void FindOnServer(TdnClientDataSet &found, const QString &provider, const QString &text, quint8 locateType);

    // What a descendant declares.
    // The kind of the documents its list shows; nothing for a list of no one kind.
    virtual const DocKindInfo *Kind() const = 0;
    // The printed form of the current document (TxRepKind): its kind's; -1 none.
    virtual int PrintKind() const;
    // Prints the current document as its edit dialog prints it, the dialog
    // loaded and never shown; nothing without a dialog.
    void PrintInEditor();
    // The confirmation asked before deleting the current document.
    virtual QString DeleteQuestion();
    // What else is refreshed after a delete.
    virtual void AfterDelete();
    // The columns of the main grid; the base's come first.
    virtual QList<GridColumn> ListColumns() const;
    // The calculated fields of a list row: here what is left to pay.
    virtual void CalcFields(TDataSet &row);
    // The information page's own rows of a descendant, for the current document.
    virtual void RefreshInfo();
    // The calculated fields of a position: its prices and sums.
    virtual void CalcDetailFields(TDataSet &row);
    // The figures the current position's sums are computed from.
    virtual PosFigures DetailFigures(const TDataSet &row) const;
    // Position `row` (from 0) as the footer totals count it.
    virtual TotalsRow TotalsRowAt(int row) const;
    // The stock batch that the current position is, for finding it in stock:
    // the position itself here.
    int PositionBatch() const override;
    // The list sorts on the digits of each number (numex), read without the
    // prefix and suffix of the profile's document settings of its kind; colNum
    // shows the number as written. Called in the descendant's constructor.
    void SortByNumberDigits();

private:
    // JournalHost
    QWidget &Frame() override;
    IPickCaller &PickCaller() override;
    QDateTime WorkingDate() const override;
    void RunReporting(const std::function<void()> &work) override;

    void layOut();
    void connectSignals();
    void currentDocumentChanged();
    // The information page's values of the current document.
    void showDocumentInfo();
    void positionsRead();
    void markPagesStale();
    void filterChanged();
    void deleteCurrent();
    void fitColumns();

    bool m_shown = false;
    ListNumberSort m_numberSort;
};
