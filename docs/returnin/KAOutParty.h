#pragma once

#include "docs/returnin/ReturnShipments.h"
#include "kit/forms/BaseDlg.h"

#include <memory>

class OptionalDateEdit;
class QComboBox;
class QLabel;
class QToolButton;
class TMemoryDataSet;
class TdnDBGrid;

// The list of everything shipped to one partner, one row per outgoing
// position and batch it was issued from, narrowed to a period of shipment
// dates and to one goods item; the user chooses the shipment that goods come
// back from, and can print the outgoing document of a row.
//
// The opener creates it, calls SetParentName, SetOnDate (the period ends on
// that date), connects ShipmentChosen, then setid with the partner's id and
// runs it modally. Confirm on a row answers its shipment once through
// ShipmentChosen; any other close answers nothing.
class TfrmKAOutParty : public TBaseDlg
{
    Q_OBJECT
public:
    // Codes of WMRefresh this dialog answers: a goods item picked for the filter.
    enum RefreshCodes { rcGoods = 4 };

    explicit TfrmKAOutParty(QWidget *parent = nullptr);
    ~TfrmKAOutParty() override;

    // Loads the shipments to partner `kaid` that the filters keep.
    void setid(int kaid) override;
    void SetParentName(const QString &name) override;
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
    QComboBox *lcbMaterial;
    QToolButton *btnMat;
    QToolButton *btnPrintDoc;
    QToolButton *btnSetGridOptions;
    QAction *aPrintDoc;
    QAction *aSetGridOptions;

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
    void reload();
    void loadGoodsFilter();
    void btnMatClick();
    void aPrintDocExecute();
    void aSetGridOptionsExecute();
    void restoreSettings();
    void saveSettings() const;

    int m_partnerID = 0;
    // False while a load runs and before the first one: filter changes wait.
    bool m_loaded = false;
    bool m_goodsListed = false;
};
