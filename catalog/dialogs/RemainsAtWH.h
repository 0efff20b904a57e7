#pragma once

#include "kit/forms/BaseDlg.h"

#include <memory>

class QLabel;
class TDataSet;
class TdnClientDataSet;
class TdnDBGrid;

// The stock of one goods item in every warehouse the user may see, with what
// is free and what is reserved there, for choosing the warehouse a document
// position takes the goods from. Confirm tells the opener the chosen
// warehouse: RecordSaved(its id, WarehouseChosen). Nothing is saved.
class TfrmRemainsAtWH : public TBaseDlg
{
    Q_OBJECT
public:
    // The refresh code of the answer.
    static constexpr int WarehouseChosen = -20;

    explicit TfrmRemainsAtWH(QWidget *parent = nullptr);
    ~TfrmRemainsAtWH() override;

    // Stores the goods and reads the warehouses again.
    void setid(int id) override;
    void SetCaptions() override;

    TdnDBGrid *grdWHouse;
    QLabel *panNoMatAtWH;
    QAction *aSelectWH;
    // WID, NAME, REMAIN, RSV, and the calculated reserved (RSV with the
    // temporary reservations that count for this client) and free.
    std::unique_ptr<TdnClientDataSet> cdsWHouse;

protected:
    bool FormCloseQuery(int &modalResult) override;

private:
    void refreshList();
    void calcFields(TDataSet &row);
    void showListState();
    QString amountText(const QVariant &value) const;
};
