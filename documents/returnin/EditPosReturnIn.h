#pragma once

#include "documents/dialogs/SetPanels.h"
#include "documents/returnin/ReturnShipments.h"
#include "kit/forms/BaseDlg.h"

#include <QList>
#include <optional>

class DocModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TdnCalcEdit;
class TvtMatSearchEdit;

// The dialog in which the user adds or changes one position of a return from
// a customer. A returned position is bound to one shipment to the same
// partner (an outgoing position and the batch it was issued from): goods,
// price, VAT rate, currency, rate, date and discount card come from it; the
// user chooses the shipment, the warehouse taking the goods back, the amount
// (at most what may still be returned of that shipment) and a serial number.
//
// It writes only into the return's positions (mdDet of the document model,
// with the fields ReturnPositions::addFields adds), never to the server. The
// opener sets PartnerID and WBillID, calls SetParentName, SetOnDate, connects
// PositionWritten, then setid with 0 for a new position (the partner's
// shipment list opens at once) or the posid of a row of the positions, and
// runs it modally; setid captions the dialog. Each written row is told by
// PositionWritten.
//
// What may be returned of a shipment is what the database still offers of it
// (the return's own stored positions not counted) less what the return's
// other positions take back of it.
class TfrmEditPosReturnIn : public TBaseDlg
{
    Q_OBJECT
public:
    // Codes of WMRefresh this dialog answers: a picked warehouse or goods item.
    enum RefreshCodes { rcWarehouse = 1, rcGoods = 4 };

    explicit TfrmEditPosReturnIn(DocModel &doc, QWidget *parent = nullptr);
    ~TfrmEditPosReturnIn() override;

    // Set by the opener before setid: the partner whose shipments are offered,
    // and the return as stored (0 while it is not), whose stored positions do
    // not count against what may be returned.
    int PartnerID = 0;
    int WBillID = 0;

    void setid(int posId) override;
    void SetCaptions() override;
    void WMRefresh(int wParam, int lParam) override;
    // Shows the chosen optional panels (the panel chooser's answer).
    void WMRealignPanels(const QList<PanelChoice> &choices);

    // Makes `pos` the chosen shipment when the goods' shipments list it, else none.
    void SetPos(TPos pos);
    static TPos GetTPos(int posid, int sourceid) { return TPos{posid, sourceid}; }
    void CalcSummary();

    // State of the dialog.
    int CurrID = 0;
    TPos Pos;
    // What may be returned of the chosen shipment by this position.
    double AvailAmount = 0;
    double Rate = 0;
    double NDS = 0;
    // The shipments of the chosen goods to the partner.
    QList<ReturnShipment> mdPosition;

    QFrame *panMat;
    QLabel *lMat;
    TvtMatSearchEdit *edFindMat;
    QLabel *lWHouse;
    QComboBox *cbWHouse;
    QToolButton *sbAddWHouse;
    QToolButton *btnInfo;
    QToolButton *btnMove;
    QToolButton *btnRsv;
    QToolButton *btnMC;
    QToolButton *btnSetPanels;
    QFrame *panPrice;
    QLabel *lAmount;
    TdnCalcEdit *edAmount;
    QLabel *stMeasureName;
    QLabel *lPrice;
    TdnCalcEdit *edPrice;
    QLabel *stCurrName;
    QLabel *lPriceNoNDS;
    TdnCalcEdit *edPriceNoNDS;
    QLabel *stCurrNameNoNDS;
    QLabel *lRemain;
    QLabel *stRemain;
    QToolButton *sbPartysSelect;
    QLabel *lDisclaimer;
    QFrame *panSN;
    QLabel *lSN;
    QLineEdit *edSN;
    QFrame *panSummary;
    QLabel *lAmountEx;
    QLabel *stAmountEx;
    QLabel *lSummWONDS;
    QLabel *stSumm;
    QLabel *lNDS;
    QLabel *stSummNDS;
    QLabel *lSummWithNDS;
    QLabel *stSummWithNDS;

    QAction *aAddMat;
    QAction *aAddWHouse;
    QAction *aPartysSelect;
    QAction *aSetPanels;

signals:
    // A row of the return's positions was written.
    void PositionWritten(int posId);

protected:
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMat();
    void buildPrice();
    void buildSN();
    void buildSummary();
    void buildActions();
    QList<QFrame *> optionalPanels() const;

    void loadRow(int posId);
    void edFindMatChange();
    void edPriceChange();
    void aAddMatExecute();
    void aAddWHouseExecute();
    void aPartysSelectExecute();
    void aSetPanelsExecute();
    void shipmentChosen(TPos pos);
    void showTitle();
    void showVatCaption();
    // The goods' shipment `pos`; null when they list none such.
    const ReturnShipment *shipmentOf(TPos pos) const;
    // What the return's other positions take back of shipment `pos`.
    double claimedByOtherRows(TPos pos) const;
    // What this position may take back of `shipment`.
    double availableOf(const ReturnShipment &shipment) const;
    bool canConfirm() const;
    void WritePosition();
    void startNextPosition();

    DocModel &m_doc;
    int m_amountDigits;
    bool m_panelsFitted = false;
    QString m_caption;
};
