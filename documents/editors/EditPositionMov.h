#pragma once

#include "documents/editors/ReservingPositionEditor.h"

#include <QList>

// The dialog in which the user adds or changes one goods position of a
// movement (DocNumKind 2), a write-off (8) or a return to a supplier (11):
// the goods, the warehouse (returns only), the amount, and with "reserve"
// on the batches it takes, chosen oldest or newest first (the common
// parameter chargetype) or by hand. Each chosen batch becomes a position of
// its own.
//
// It never writes the document on the server: it edits the document's
// positions (mdDet) and batch rows (mdWMatTurn) in place and holds the
// stock through the document's reservation ledger. While an existing
// position is edited, what it holds counts as free for this dialog only;
// Cancel leaves the positions, the batch rows and the reservations as they
// were. Confirm checks the chosen batches against the free stock read afresh
// (CheckRest) and stays open, with the batches read again, when it no longer
// suffices or the server refuses a reservation. Every confirm the user tries
// is told to the opener (PositionWritten), and an Apply on a stored position
// besides (PositionApplied).
//
// The opener sets WID (the default warehouse of a new position), KAID (the
// document's partner) and DocNumKind, SetOnDate and SetParentName, then calls
// setid with 0 (new) or a row's posid; setid shows the dialog modally unless
// it is shown already.
class TfrmEditPositionMov : public ReservingPositionEditor
{
    Q_OBJECT
public:
    TfrmEditPositionMov(DocModel &doc, ReservationLedger &tmpIds, QWidget *parent = nullptr);
    ~TfrmEditPositionMov() override;

    // Set by the opener before setid.
    int KAID = 0;
    int DocNumKind = 2;

    void setid(int id) override;
    void SetCaptions() override;

    double FreeTotal = 0;
    double RsvTotal = 0;
    // The free batches of the goods at the warehouse, in the batch order.
    QList<FreeBatch> mdPosition;

    QLabel *lOnSumm;
    QLabel *stOnSumm;

protected:
    void LoadGoods(int matId) override;
    void forgetBatches() override { mdPosition.clear(); }
    QList<FreeBatch> freeBatches() const override { return mdPosition; }
    QList<PartyBatch> chooserBatches() const override;
    void CalcSummary() override;
    bool canConfirm() const override;
    bool writePosition() override;
    bool writeReserved() override;
    void stayOnStoredPosition() override;
    void startNextPosition() override;
    void warehousePicked() override { WID = currentWarehouse(); }
    void pickGoods() override;
    QWidget *nextOnEnter(QWidget *focused) override;
    void ActionListUpdate() override;

private:
    void buildPrice();
    void prepareNew();
    void prepareExisting(int id);
    void cbWHouseChange();
    void edAmountChange();

    double m_defaultAmount = 1;
    bool m_programSets = false;
};
