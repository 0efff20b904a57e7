#pragma once

#include "kit/forms/BaseDlg.h"

class QLabel;
class TDataSet;
class TdnCalcEdit;
class TvtMatSearchEdit;

// Adds a position to an inventory's table, or changes one: the goods item,
// its book amount and average price in the inventory's warehouse as of the
// end of the day (read again each time the goods are chosen), the counted
// amount and the real price, and the difference in amount and money. It
// writes only the opener's table; the inventory's dialog saves the document.
class TfrmEditInvPos : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditInvPos(QWidget *parent = nullptr);
    ~TfrmEditInvPos() override;

    TvtMatSearchEdit *edMat;
    TdnCalcEdit *edAmount;
    TdnCalcEdit *edRealPrice;
    QLabel *txtWHouse;
    QLabel *stRemain;
    QLabel *txtPrice;
    QLabel *txtDiff;
    QLabel *txtDiffSum;
    QLabel *txtSummDiff;
    QLabel *txtSum;
    QLabel *txtRealSum;
    QLabel *stMeasureName;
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
    void WMRefresh(int id, int refreshCode) override;

signals:
    // A row of the table was written.
    void PositionWritten();

protected:
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void edMatChange();
    void CalcSummary();
    void showTitle();
    void writeRow();
    void showGoods(const QString &className, const QString &parentName, bool readOnly);

    TDataSet *m_table = nullptr;
    int m_wid = 0;
    int m_editID = 0;
    // The caption the opener gave, before the goods name is added to it.
    QString m_caption;
    bool m_titling = false;
};
