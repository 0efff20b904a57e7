#pragma once

#include "core/session/StockPick.h"
#include "documents/dialogs/PartySelect.h"
#include "documents/editors/GoodsPositionEditor.h"
#include "documents/rules/BatchChoice.h"

#include <QList>

class DocModel;
struct DocPos;
class ReservationLedger;

// A position editor of an outgoing document that takes its goods from stock
// batches: with "reserve" on (chbRsv) the line names the batches it takes,
// chosen in stock order as the amount is typed (AutoChoose), by hand in the
// batch chooser, or by picking a batch in the stock list, and holds them
// through the document's reservation ledger. While a stored line is edited
// what it holds counts as free for this dialog only; Cancel gives that back.
// Confirm checks the chosen batches against the free stock read afresh
// (CheckRest) and stays open, with the goods read again, when it no longer
// suffices.
//
// The editor reads the goods and their batches (LoadGoods), lists them
// (freeBatches, chooserBatches) and writes the line with its chosen batches
// (writeReserved).
class ReservingPositionEditor : public GoodsPositionEditor
{
    Q_OBJECT
public:
    ReservingPositionEditor(DocModel &doc, ReservationLedger &tmpIds, QWidget *parent);
    ~ReservingPositionEditor() override;

    // The warehouse the batches are listed at.
    int WID = 0;
    // The chosen goods as the goods search loaded them.
    int MatID = 0;
    QString MatName;
    QString Artikul;
    QString MsrName;
    // The goods are tracked by serial numbers: amounts are whole numbers.
    bool SerialGoods = false;
    // The batches chosen for the line.
    QList<ChosenBatch> mdRsv;

    QCheckBox *chbRsv = nullptr;
    QToolButton *sbPartysSelect = nullptr;
    QAction *aPartysSelect = nullptr;
    QAction *aShowSN = nullptr;

public slots:
    // The stock list's answer: a batch picked, with its goods at its warehouse.
    void WMPickResult(const StockPickRecord &picked, int frameKind) override;

protected:
    void newReserveBox(QWidget *parent);
    // The batch chooser's button and the free and reserved stock.
    void newBatchControls(QWidget *parent);
    void newBatchSerials();

    virtual void LoadGoods(int matId) = 0;
    // No goods: no batches are listed.
    virtual void forgetBatches() = 0;
    // The listed batches as the batch rules take them, and as the chooser lists them.
    virtual QList<FreeBatch> freeBatches() const = 0;
    virtual QList<PartyBatch> chooserBatches() const = 0;
    // The chooser wants as many batches as the amount (goods with serial numbers).
    virtual bool checksSerialCount() const { return false; }
    // The chosen batches changed by hand or by a pick.
    virtual void batchesChosen() {}
    virtual void CalcSummary() = 0;
    // Writes the line with its chosen batches, the stock having been checked.
    virtual bool writeReserved() = 0;

    // The goods the search edit shows become the line's.
    void readGoods();
    // The user chose other goods in the search edit, or none.
    void goodsChanged();
    // The amount taken from the batches in stock order.
    void AutoChoose();
    // The picked batch alone, and never more than it has free.
    void choosePickedBatch(int posId);
    void setAmountByProgram(double amount);
    // The goods and the warehouse of the line into `pos`.
    void writeGoods(DocPos &pos) const;
    bool CheckRest();

    bool writePosition() override;
    void positionCancelled() override;
    // No goods and no batches before the next line.
    void startNextPosition() override;
    void goodsPicked(int matId) override;
    void pickInContext(QWidget *focused) override;
    void ActionListUpdate() override;

    DocModel &m_doc;
    ReservationLedger &m_tmpIds;

private:
    void aPartysSelectExecute();
    void aShowSNExecute();
};
