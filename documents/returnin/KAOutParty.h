#pragma once

#include "documents/returnin/ReturnShipments.h"
#include "kit/forms/BaseDlg.h"

#include <memory>

class OptionalDateEdit;
class GridBandHeader;
class QLabel;
class QToolButton;
class TMemoryDataSet;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnDBGrid;

// The list of everything shipped to one partner that may still come back,
// one row per outgoing position and batch it was issued from with the amount
// not returned yet, narrowed to a period of shipment dates and to one goods
// item; the user chooses the shipment that goods come back from, and can
// print the outgoing document of a row.
//
// The opener creates it, calls SetParentName, SetOnDate (the period ends on
// that date), setReturnID for a stored return, connects ShipmentChosen, then
// setid with the partner's id and runs it modally. Confirm on a row answers its shipment once through
// ShipmentChosen; any other close answers nothing.
class TfrmKAOutParty : public TBaseDlg
{
    Q_OBJECT
public:
    // Codes of WMRefresh this dialog answers: a goods item picked for the filter.
    enum RefreshCodes { rcGoods = 4 };

    explicit TfrmKAOutParty(QWidget *parent = nullptr);
    ~TfrmKAOutParty() override;

    // The stored return being edited, whose own positions do not count as
    // returned; 0 for a new return. Set before setid.
    void setReturnID(int wbillid) { m_returnID = wbillid; }
    // Loads the shipments to partner `kaid` that the filters keep and that
    // may still come back.
    void setid(int kaid) override;
    void SetOnDate(const QDateTime &date) override;
    void SetCaptions() override;
    void WMRefresh(int wParam, int lParam) override;

    // The shipment of the focused row; none while the list is empty.
    std::optional<TPos> currentShipment() const;

    std::unique_ptr<TMemoryDataSet> mdPartys;
    TdnDBGrid *grdMain;
    QLabel *lFromDate;
    OptionalDateEdit *edFromDate;
    QLabel *lToDate;
    OptionalDateEdit *edToDate;
    QLabel *lMaterial;
    TdnDBLookupCombo *lcbMaterial;
    QToolButton *btnMat;
    QAction *aPrintDoc;
    QAction *aSetGridOptions;
    QToolButton *btnPrintDoc;
    QToolButton *btnSetGridOptions;
    // The goods of the filter, read when its list first drops down.
    std::unique_ptr<TdnClientDataSet> cdsMaterial;

signals:
    // The user chose this shipment.
    void ShipmentChosen(TPos pos);

protected:
    bool FormCloseQuery(int &modalResult) override;
    void done(int modalResult) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilters();
    void buildGrid();
    void buildActions();
    void showTitle();
    // The macro narrowing the rows to the filter's goods; empty for all goods.
    QString goodsCondition() const;
    // The period of the dates; an empty date leaves its side open.
    QDateTime fromBound() const;
    QDateTime toBound() const;
    void reload();
    void showEmptyText();
    void btnMatClick();
    // Confirms the focused row, when there is one.
    void chooseRow();
    void aPrintDocExecute();
    void restoreSettings();
    void saveSettings() const;

    GridBandHeader *hdrBands;
    // Over the rows while there are none.
    QLabel *lEmpty;
    int m_partnerID = 0;
    int m_returnID = 0;
    QString m_partnerName;
    // False while a load runs and before the first one: filter changes wait.
    bool m_loaded = false;
};
