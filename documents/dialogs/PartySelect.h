#pragma once

#include "kit/forms/BaseDlg.h"

#include <QDateTime>
#include <QList>
#include <memory>

class QToolButton;
struct DataPacket;
class TMemoryDataSet;
class TdnDBTreeList;

// A batch a position may take goods from, as the opener lists it.
struct PartyBatch
{
    int posid = 0;
    int postype = 0;  // 0 in stock at the warehouse, 1 ordered (expected)
    int wbillid = 0;  // -16: the supply request
    int wtype = 0;    // DocKind of that document
    QString docnumtxt;
    QDateTime ondate;
    double amount = 0;  // free
    double price = 0;   // purchase price (sale price for a return)
    QString currname;
    QString sn;
    QString producer;
    QString gtd;
    QString certnum;
    QDateTime certdate;  // null when none
    int sourceid = 0;
};

// How much the position takes of a batch.
struct ChosenParty
{
    int posid = 0;
    double amount = 0;
    int sourceid = 0;
};

// The dialog in which the user decides from which batches of one goods item a
// position is taken and how much of each. It reads nothing itself: the opener
// fills mdSN (SetBatches, or its own rows), shows it modally and after mrOk
// reads the answer (Chosen).
class TfrmPartySelect : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmPartySelect(QWidget *parent = nullptr);
    ~TfrmPartySelect() override;

    // One batch is chosen (the current row) instead of several; the tick
    // cannot be set by hand then.
    bool SingleChoice = false;
    // The goods carry serial numbers: their numbers are listed.
    bool SerialMode = false;
    // With CountCheck, confirm needs exactly this many ticked batches.
    int RequiredCount = 0;
    bool CountCheck = false;
    // Set while the rows hold no batch or a batch whose amount is wrong.
    bool AmountError = true;

    void SetMatName(const QString &name);
    QString MatName() const { return m_matName; }

    // Fills mdSN as the goods position editors do: the group of the stock at
    // the warehouse, the group of the ordered stock when a batch is ordered,
    // then every batch under its group, ticked with the amount already taken
    // when `chosen` names it.
    void SetBatches(const QList<PartyBatch> &batches, const QList<ChosenParty> &chosen);
    // The ticked batches with an amount above 0; in single choice the current
    // batch row alone.
    QList<ChosenParty> Chosen() const;

    // False at the first batch row that takes more than is free or less than nothing.
    bool CheckAmount() const;

    void setid(int) override {}
    void SetCaptions() override;

    std::unique_ptr<TMemoryDataSet> mdSN;
    TdnDBTreeList *dbgSN;
    QAction *aSelAll;
    QAction *aPrint;
    QAction *aShowGrdOptions;
    QToolButton *btnPrint;

protected:
    bool FormCloseQuery(int &modalResult) override;
    void done(int modalResult) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildColumns();
    void buildActions();
    static void appendGroupRow(DataPacket &rows, int id, const QString &caption);
    void appendBatchRow(DataPacket &rows, const PartyBatch &batch, int num, const QList<ChosenParty> &chosen);

    // Dataset row of a cell of the tree; -1 for none.
    int rowOf(const QModelIndex &cell) const;
    bool isBatchRow(int row) const;
    bool isWrongAmount(int row) const;
    void setChecked(int row, bool checked);
    void toggleChecked(const QModelIndex &cell);
    void aSelAllExecute();
    void aPrintExecute();
    // Enter in the rows: the next row, or from the last one the confirm button.
    void goNextRow();
    void ActionListUpdate() override;

    QString m_matName;
};
