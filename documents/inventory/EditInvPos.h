#pragma once

#include "documents/editors/GoodsPositionEditor.h"

class TDataSet;

// Adds a position to an inventory's table, or changes one: the goods item,
// its book amount and average price in the inventory's warehouse as of the
// end of the day (read again each time the goods are chosen), the counted
// amount and the real price, and the difference in amount and money. It
// writes only the opener's table; the inventory's dialog saves the document.
class TfrmEditInvPos : public GoodsPositionEditor
{
    Q_OBJECT
public:
    explicit TfrmEditInvPos(QWidget *parent = nullptr);
    ~TfrmEditInvPos() override;

    TdnCalcEdit *edRealPrice;
    QLabel *txtWHouse;
    QLabel *txtPrice;
    QLabel *txtDiff;
    QLabel *txtDiffSum;
    QLabel *txtSummDiff;
    QLabel *txtSum;
    QLabel *txtRealSum;
    QLabel *stM2;
    QLabel *stM3;

    // The book values of the goods chosen.
    double BookAmount = 0;
    double BookPrice = 0;

    // The table the dialog writes (the inventory's positions); set before setid.
    void setTable(TDataSet *table) { m_table = table; }
    void SetWarehouse(int wid, const QString &name);
    void SetMatID(int matid);
    void SetCounted(double amount);
    void SetRealPrice(double price);

    // 0: a new position; otherwise the goods of the table's current row.
    void setid(int id) override;
    void SetCaptions() override;

protected:
    bool canConfirm() const override;
    bool writePosition() override;
    void startNextPosition() override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildFigures();
    void placeGoodsWindows();
    void edMatChange();
    void CalcSummary();

    TDataSet *m_table = nullptr;
    int m_wid = 0;
};
