#pragma once

#include "documents/journal/OutgoingDocJournal.h"

// The journal of outgoing waybills: the customer of each, its sum in its own
// currency, what is left to pay, the own enterprise that sold. Its positions
// show their discount, serial numbers, warranty and its state, reservations
// and a column of rate and of sum per extra tax. Documents are found also by
// a serial number they shipped or by their warranty card. New, properties and
// copy open the outgoing waybill editor, when this build has it; after it
// saved, the journal stands on the saved waybill.
class TfmWaybillOut : public OutgoingDocJournal
{
    Q_OBJECT
public:
    explicit TfmWaybillOut(QWidget *parent = nullptr);
    ~TfmWaybillOut() override;

    TdnClientDataSet *const cdsFind;

    QAction *aAddPayDoc;
    QAction *aCreateInvoice;
    QAction *aDetCreateInvoice;
    QAction *aAddTaxWB;
    QAction *aPrintDef;
    QAction *aPrintInvoice;
    QAction *aPrintTorg12;
    QAction *aPrintOrder;
    QAction *aPrintWork;
    QAction *aPrintWarrantyDoc;
    QAction *aPrintWarrantyDocCustom;
    QMenu *mnuPrint;
    QMenu *pmPrint;

    void DoOpen(const QVariant &param) override;
    void DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward) override;
    void DoPrintPopup() override;
    void SetCaptions() override;
    void UpdateActionList() override;
    void DoCheck(int param) override;

protected:
    const DocKindInfo *Kind() const override;
    QString DeleteQuestion() override;
    void AfterDelete() override;
    // Also the warranty's state.
    void CalcDetailFields(TDataSet &row) override;
    QList<GridColumn> ownPositionColumns() const override;
    // The power of attorney and the enterprise that sold.
    void RefreshInfo() override;

private:
    void createOwnActions();
    void aAddPayDocExecute();
    QString findProviderOf(const QString &fieldName) const;
    QList<std::pair<QAction *, int>> printForms() const;
    // Prints the current waybill on form `form` (TxRepKind), of the
    // positions `posIds` alone when there are any.
    void printOnForm(int form, const QList<int> &posIds = {});
    QList<int> selectedPositionIds() const;
};
