#pragma once

#include "documents/journal/BaseWBDoc.h"

// The journal of write-offs: the warehouse each took its goods from, its
// losses mark and its commission. The filter panel picks a warehouse instead
// of a partner; the server lists only write-offs from warehouses open to the
// user. Posting turns the reservations into issues and nothing arrives
// anywhere. New, properties and copy open the write-off editor.
class TfmWriteOff : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    // What DoRefresh's parameter says besides the base's: the warehouse
    // picker answered warehouse id.
    enum { rmWarehousePick = 1 };

    explicit TfmWriteOff(QWidget *parent = nullptr);
    ~TfmWriteOff() override;

    void DoOpen(const QVariant &param) override;
    void DoRefresh(int id, int param) override;
    void DoCheck(int param) override;
    void DoPrint(int param) override;
    void SetCaptions() override;
    // The warehouse section.
    void UpdateActionList() override;

protected:
    const DocKindInfo *Kind() const override;
    QString DeleteQuestion() override;
    void AfterDelete() override;
    QList<GridColumn> ListColumns() const override;
    void cdsMainBeforeOpen() override;
    // The losses mark, the warehouse and the commission.
    void RefreshInfo() override;
};
