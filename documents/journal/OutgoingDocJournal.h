#pragma once

#include "documents/journal/BaseWBDoc.h"
#include "documents/journal/JournalTaxColumns.h"

// The width of a column that shows the reservation mark of a position.
constexpr int JournalReservedColumnWidth = 25;

// The base of the journals of documents a customer gets (outgoing waybills,
// invoices): the own enterprise that issued each, its sum in its own currency
// and what is left to pay; positions that carry extra taxes, a column of rate
// and of sum per tax, and a service's norm where a warehouse would stand.
class OutgoingDocJournal : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit OutgoingDocJournal(QWidget *parent = nullptr);
    ~OutgoingDocJournal() override;

    TdnClientDataSet *const cdsEnts_;

    void DoOpen(const QVariant &param) override;
    void DoRefresh(int id, int param) override;
    void SetCaptions() override;

    // The extra taxes: a rate and a sum field and column for each.
    void GetTaxes();

protected:
    QList<GridColumn> ListColumns() const override;
    // Also the name of the own enterprise that issued the document.
    void CalcFields(TDataSet &row) override;
    // Also each extra tax's rate and sum.
    void CalcDetailFields(TDataSet &row) override;
    PosFigures DetailFigures(const TDataSet &row) const override;
    TotalsRow TotalsRowAt(int row) const override;
    // The name of own enterprise `entid`; empty when there is none such.
    QString enterpriseName(const QVariant &entid) const;
    // The positions' columns before the taxes': here the base's.
    virtual QList<GridColumn> ownPositionColumns() const;
    // The base's positions columns, a service showing its norm as warehouse.
    QList<GridColumn> basePositionColumns() const;
    // The positions' image columns `images` (the kind first, then the
    // reservation mark) keep their own widths whenever the grid is fitted.
    void FitPositionColumnsBeside(const QStringList &images);
    // The rows of the positions chosen in the positions grid, in the grid's order.
    QList<int> selectedPositionRows() const;

private:
    void fitPositionColumns();

    QList<GridColumn> m_basePositionColumns;
    QStringList m_positionImages;
    JournalTaxColumns m_taxes;
};
