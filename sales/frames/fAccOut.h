#pragma once

#include "documents/journal/OutgoingDocJournal.h"

// The journal of invoices to customers: how urgent each invoice is, how far
// it was shipped, who issued it and until when it holds. Its positions show
// what waybills shipped of them, what unposted waybills hold for them and
// what is left to ship. From it the user ships chosen positions (or, posting,
// all of them) into a new outgoing waybill, puts an invoice that nothing was
// made from back to not shipped, frees the stock that lines hold and pays an
// invoice. New, properties and copy open the invoice's editor, when this
// build has it.
class TfmAccOut : public OutgoingDocJournal
{
    Q_OBJECT
public:
    explicit TfmAccOut(QWidget *parent = nullptr);
    ~TfmAccOut() override;

    QAction *aShipPos;
    QAction *aFreePos;
    QAction *aAddPayDoc;
    QAction *aAddTaxWB;

    void DoOpen(const QVariant &param) override;
    // A not shipped invoice is shipped whole, after the user's yes; a shipped
    // one goes back to not shipped when no document was made from it.
    void DoCheck(int param) override;
    void SetCaptions() override;
    void UpdateActionList() override;
    // Shipping began on an invoice: it is neither edited nor deleted.
    bool IsCurrentPosted() const override;

    // Opens a new outgoing waybill on the chosen positions, or on all of them
    // read again.
    void aShipPosExecute(bool allPositions);

protected:
    const DocKindInfo *Kind() const override;
    QString DeleteQuestion() override;
    void AfterDelete() override;
    QList<GridColumn> ListColumns() const override;
    // Also the invoice's status.
    void CalcFields(TDataSet &row) override;
    // Also what is left to ship.
    void CalcDetailFields(TDataSet &row) override;
    QList<GridColumn> ownPositionColumns() const override;
    // Valid until, the issuing enterprise and who issued it.
    void RefreshInfo() override;

private:
    void createOwnActions();
    void postCurrent();
    void unpostCurrent();
    void shipChosenPositions();
    void aFreePosExecute();
    void freeReservation(int row);
    void aAddPayDocExecute();
    // The list and the page shown are read again, on the same invoice.
    void refreshKeepingCurrent();
    // The colour of the list row `row` under the user's choice to mark the unpaid.
    QColor unpaidBackground(int row) const;
};
