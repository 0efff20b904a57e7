#pragma once

#include "documents/editors/GoodsPositionEditor.h"
#include "documents/returnin/ReturnShipments.h"

#include <QList>

class DocModel;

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
class TfrmEditPosReturnIn : public GoodsPositionEditor
{
    Q_OBJECT
public:
    explicit TfrmEditPosReturnIn(DocModel &doc, QWidget *parent = nullptr);
    ~TfrmEditPosReturnIn() override;

    // Set by the opener before setid: the partner whose shipments are offered,
    // and the return as stored (0 while it is not), whose stored positions do
    // not count against what may be returned.
    int PartnerID = 0;
    int WBillID = 0;

    void setid(int posId) override;
    void SetCaptions() override;

    // Makes `pos` the chosen shipment when the goods' shipments list it, else none.
    void SetPos(TPos pos);
    static TPos GetTPos(int posid, int sourceid) { return TPos{posid, sourceid}; }
    void CalcSummary();

    // State of the dialog.
    TPos Pos;
    // What may be returned of the chosen shipment by this position.
    double AvailAmount = 0;
    double Rate = 0;
    double NDS = 0;
    // The shipments of the chosen goods to the partner.
    QList<ReturnShipment> mdPosition;

    QToolButton *sbPartysSelect;
    QLabel *lDisclaimer;

    QAction *aAddMat;
    QAction *aPartysSelect;

protected:
    bool canConfirm() const override;
    bool writePosition() override;
    void startNextPosition() override;
    // The partner's shipments are where the goods of a return come from.
    void pickGoods() override { aAddMatExecute(); }
    QWidget *nextOnEnter(QWidget *focused) override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPrice();
    void buildActions();

    void loadRow(int posId);
    void edFindMatChange();
    void edPriceChange();
    void aAddMatExecute();
    void aPartysSelectExecute();
    void shipmentChosen(TPos pos);
    // The goods' shipment `pos`; null when they list none such.
    const ReturnShipment *shipmentOf(TPos pos) const;
    // What the return's other positions take back of shipment `pos`.
    double claimedByOtherRows(TPos pos) const;
    // What this position may take back of `shipment`.
    double availableOf(const ReturnShipment &shipment) const;

    DocModel &m_doc;
};
