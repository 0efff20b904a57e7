#pragma once

#include "documents/journal/BaseWBDoc.h"

// The journal of returns from customers: the customer of each, its total,
// what was paid back; its positions each at the currency and rate of the sale
// it gives back. Posting brings every returned position back into stock as a
// new batch, which find-in-stock shows; unposting takes them out again while
// no later document took them. New, properties and copy open the return
// editor, when this build has it. A return is found by a serial number it
// gives back.
class TfmWBReturnIn : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmWBReturnIn(QWidget *parent = nullptr);
    ~TfmWBReturnIn() override;

    // The positions of the last serial number find, kept while its text stays.
    TdnClientDataSet *const cdsFind;

    void DoOpen(const QVariant &param) override;
    void DoCheck(int param) override;
    void DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward) override;
    void SetCaptions() override;
    void UpdateActionList() override;

protected:
    const DocKindInfo *Kind() const override;
    QList<GridColumn> ListColumns() const override;
    // Each position at the rate of the sale it gives back.
    TotalsRow TotalsRowAt(int row) const override;
    // The batch that posting made of the position; none while unposted.
    int PositionBatch() const override;

private:
    void adaptPositionColumns();
};
