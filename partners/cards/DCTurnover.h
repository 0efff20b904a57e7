#pragma once

#include "kit/forms/BaseDlg.h"
#include "partners/cards/DiscCardRules.h"

#include <memory>

class GridBandHeader;
class OptionalDateEdit;
class QLabel;
class QToolButton;
class TdnClientDataSet;
class TdnDBTreeList;

// The purchases made with one discount card over a period: the positions of
// posted outgoing waybills and of returns from customers made with it, each
// return under the sale it returns, with the number of purchases and their
// total. It prints the card's turnover and the document of a row, and changes
// no data. The "from" date is kept per user between runs.
//
// Openers run it with ShowCardTurnover.
class TfrmDCTurnover : public TBaseDlg
{
    Q_OBJECT
public:
    // The printed form of a card's turnover (TxRepKind).
    static constexpr int CardTurnoverKind = 17;

    explicit TfrmDCTurnover(QWidget *parent = nullptr);
    ~TfrmDCTurnover() override;

    QLabel *lFromDate;
    OptionalDateEdit *edFromDate;
    QLabel *lToDate;
    OptionalDateEdit *edToDate;
    TdnDBTreeList *tlView;
    GridBandHeader *hdrBands;  // the document and goods bands above tlView
    QLabel *lPosCount;
    QLabel *txtPosCount;
    QLabel *lTotal;
    QLabel *txtTotal;
    QAction *aPrint;
    QAction *aPrintMain;
    QAction *aPrintDoc;
    QToolButton *btnPrint;
    QToolButton *btnPrintDoc;
    std::unique_ptr<TdnClientDataSet> cdsView;

    void SetCaptions() override;
    void SetOnDate(const QDateTime &date) override;
    // Reads the card and, when it exists, its turnover.
    void setid(int id) override;

    // What the footer shows, of the rows shown.
    const CardTurnoverSummary &summary() const { return m_summary; }
    // The bounds the turnover is read within.
    QDateTime fromBound() const;
    QDateTime toBound() const;

protected:
    // Nothing is saved.
    bool FormCloseQuery(int &) override { return true; }
    void done(int modalResult) override;

private:
    void buildTree();
    void buildActions();
    void layOut();
    void refreshTurnover();
    void cdsViewBeforeOpen();
    void cdsViewAfterOpen();
    void CalcSummary();
    void dateEntered(OptionalDateEdit *edit);
    void aPrintMainExecute();
    void aPrintDocExecute();
    QString text(const char *section, const char *key) const;

    QString m_title;
    bool m_ready = false;
    CardTurnoverSummary m_summary;
};

class TdnSocketConnection;

// Runs the turnover of card `cardId` up to `onDate` modally (RunModal), as a
// window of `parent`: SetParentName("fmDiscCards"), SetOnDate, setid. What
// fails is told to the user.
void ShowCardTurnover(TdnSocketConnection &connection, const QDateTime &onDate, int cardId, QWidget *parent = nullptr);
