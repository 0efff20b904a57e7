#pragma once

#include "documents/journal/JournalPage.h"

#include <QStringView>
#include <QVariant>
#include <optional>

struct GridColumn;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class TdnClientDataSet;
class TdnDBGrid;
struct DocTotals;

// The positions page below a journal's list: the current document's goods
// and services with their prices, sums and VAT, and below them the totals in
// the document's currency and in the base currency, split into the net sum
// and the VAT. Its commands show a position's goods or service, its moves and
// reservations, its batches, find it in stock or in the goods or services
// lists, and export the positions.
class JournalPositionsPage : public JournalPage
{
    Q_OBJECT
public:
    explicit JournalPositionsPage(JournalHost &host);

    TdnClientDataSet *const cdsDetail;
    TdnDBGrid *const grdDet;
    QFrame *const PanDetFooter;
    QLabel *const lTotalCurr;
    QLabel *const stSummCurr;
    QLabel *const lTotNDSOut;
    QLabel *const stSummDefNoNDS;
    QLabel *const lTotNDS;
    QLabel *const stSummDefNDS;
    QLabel *const lTot;
    QLabel *const stSummDef;

    QAction *const aMatInfo;
    QAction *const aSvcInfo;
    QAction *const aMatMove;
    QAction *const aMatRsv;
    QAction *const aMC;
    QAction *const aFindAtWH;
    QAction *const aFindAtMats;
    QAction *const aFindAtSvc;
    QAction *const aDetColParams;
    QAction *const aDetExcel;
    QMenu *const pmDet;

    // When the frame opens.
    void Prepare();
    // Reads the positions of the document whose key `key` the provider takes
    // as parameter `param`, keeping the position whose `rowKey` is current.
    void Load(const QString &param, const QVariant &key, const QString &rowKey);
    // Stands on position `posId`, when the positions are read and it is one.
    void Locate(int posId);
    // Forgets the positions: there is no document, or the frame closes.
    void Clear();

    bool HasPositions() const;
    // The value of `field` in the current position; null without one.
    QVariant currentValue(QStringView field) const;
    // The number in `field` of position `row` (from 0); empty when missing or unreadable.
    std::optional<double> Number(int row, QStringView field) const;

    // The sums in the document's own currency name it.
    void ShowCurrency(const QString &currency);
    void ShowTotals(const DocTotals &totals);
    // The selected positions onto the clipboard, as the grid shows them.
    void CopySelected();
    // The positions into a spreadsheet, with the columns they show.
    void Export();
    void UpdateCommands();
    void SetCaptions();

protected:
    void Read() override;

private:
    QList<GridColumn> positionColumns() const;
    void layOut();
    void buildMenu();
    void connectCommands();
    // Opens the current position's goods (or service) in `className` to read.
    void showReadOnly(const char *className, const char *parentName);
    void showGoodsView(const char *className);
};
