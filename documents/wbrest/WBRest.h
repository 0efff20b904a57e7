#pragma once

#include "documents/journal/BaseWBDoc.h"

// The journal of opening balances: goods brought into warehouses without a
// supplier. Each document's sum in its own currency, its responsible person,
// its number sorted by the number's digits; the positions with their serial
// numbers and properties, one of which is corrected in the incoming position
// editor. Posting builds each position's batch; unposting is refused while
// later documents use the goods.
class TfmWBRest : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmWBRest(QWidget *parent = nullptr);

    QAction *aPosProps;

    void DoOpen(const QVariant &param) override;
    void DoCheck(int param) override;
    void DoShowFilter() override;
    void SetCaptions() override;
    void UpdateActionList() override;
    // The history goes back to the journal in the warehouse section.

protected:
    const DocKindInfo *Kind() const override;
    QList<GridColumn> ListColumns() const override;
    void cdsMainBeforeOpen() override;
    // Nothing: no balance left to pay.
    void CalcFields(TDataSet &row) override;

private:
    void adaptPositionColumns();
    void hidePartner();
};
