#pragma once

#include "kit/forms/frmBaseIntfDlg.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDateTime>
#include <QList>
#include <optional>

class QLabel;
class QToolButton;
class TdnDBTreeList;

// The kind of a position row of the list.
constexpr int DocsListPositionKind = -100;

// One row of the list as the journal that opens it gives it: a document, or
// one of its positions (wtype DocsListPositionKind).
struct DocsListRow
{
    // A document row: the document's id as the document printer knows it
    // (its wbillid). A position row: the position's own id.
    int docid = 0;
    // A position row: the docid of its document. A document row: its own docid.
    int pwbid = 0;
    int wtype = 0;
    QString num{};
    QDateTime ondate{};
    bool checked = false;
    int posnum = 0;
    QString name{};
    double amount = 0;
};

// The title of a document kind; empty for a kind the list does not name.
QString DocsListKindTitle(int wtype);
// The printed form (TxRepKind) of a document kind; none for a kind without one.
std::optional<int> DocsListReportKind(int wtype);

// The documents that depend on a document the user tried to unpost, each with
// the positions concerned beneath it, and their counts. The journal fills it
// (SetRows), sets its caption and shows it modally; it loads nothing itself.
// It prints the current document, or a summary of all of them on
// "DocsList.frf". Documents and positions are keyed apart, so that a position
// whose id equals a document's id still hangs under its own document.
class TfrmDocsList : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    explicit TfrmDocsList(QWidget *parent = nullptr);
    ~TfrmDocsList() override;

    // The tree's rows: the fields of DocsListRow, the keys rowkey and
    // parentkey, and the calculated text of each row (title).
    TMemoryDataSet mdDocsList;

    TdnDBTreeList *dbgListDet;
    QLabel *lDocCount;
    QLabel *txtDocCount;
    QLabel *lPosCount;
    QLabel *txtPosCount;
    QAction *aPrinDoc;
    QAction *aPrintAll;
    QAction *aColExp;
    QAction *aLock;
    QAction *aHelp;
    QAction *aErrMess;
    QToolButton *btnPrintDoc;
    QToolButton *btnPrintAll;
    QToolButton *btnColExp;
    QToolButton *btnLock;
    QToolButton *btnHelp;
    QToolButton *btnErrMess;

    // Fills the list, counts it, goes to the first row and opens the whole tree.
    void SetRows(const QList<DocsListRow> &rows);
    // The numbers of document rows and of position rows, shown in the footer.
    void GetCounts();

    void SetCaptions() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    QWidget *buildToolBar();
    QWidget *buildFooter();
    void calcFields(TDataSet &row);
    QString rowText(const TDataSet &row, const QString &separator) const;
    // The key of the document row the current row belongs to; empty without rows.
    QString currentDocumentKey() const;
    void aPrinDocExecute();
    void aPrintAllExecute();
    void aColExpExecute(bool collapse);
    std::optional<QVariant> summaryValue(const QString &name) const;
    void fillSummary(TMemoryDataSet &documents, TMemoryDataSet &positions);
    void fillPositionsOf(TMemoryDataSet &positions, int docid);
    void copyRow(int row, TDataSet &target) const;
    void showColExpHint();
};
