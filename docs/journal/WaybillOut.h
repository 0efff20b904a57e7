#pragma once

#include "docs/journal/BaseWBDoc.h"

// The journal of outgoing waybills: the customer of each, its sum in its own
// currency, what is left to pay, the own enterprise that sold. New, properties
// and copy open the outgoing waybill editor, when this build has it; after it
// saved, the journal stands on the saved waybill.
class TfmWaybillOut : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmWaybillOut(QWidget *parent = nullptr);
    ~TfmWaybillOut() override;

    void DoOpen(const QVariant &param) override;
    void SetCaptions() override;
    void UpdateActionList() override;
    void DoCheck(int param) override;

protected:
    int DocKind() const override;
    int PrintKind() const override;
    QString DeleteQuestion() override;
    void AfterDelete() override;
    QList<GridColumn> ListColumns() const override;
    // Also the name of the own enterprise that sold.
    void CalcFields(TDataSet &row) override;
};
