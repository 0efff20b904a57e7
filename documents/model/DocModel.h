#pragma once

#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocPosTable.h"
#include "documents/model/LineTaxes.h"
#include "documents/rules/DocTotals.h"
#include "documents/rules/PosSums.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

// What the positions' sums depend on in a document's header.
struct DocHeader
{
    QDateTime date{};
    int currId = 0;
    int baseCurrId = 0;
    // Base-currency units per unit of the document currency.
    double rate = 1;
};

// The data of one document that its dialog owns and its position editors
// share by reference: the header values, the positions (mdDet, rows of
// DocPosTable), the batches taken now (mdWMatTurn) and as stored when the
// document was loaded (mdWMatTurnOld). Positions not stored yet carry
// negative ids (NextPosID).
//
// A post or a delete in any of the three tables is told as positionPosted or
// positionDeleted, so that a change of the batches counts as a change of the
// positions. The calculated fields of mdDet: `total` (PosTotal of the row)
// and `recno` (its number from 1).
//
// A document adds its own position fields (extra taxes and the like) while
// mdDet is still empty; the tables open empty on construction.
class DocModel : public QObject
{
    Q_OBJECT

public:
    explicit DocModel(QObject *parent = nullptr);
    ~DocModel() override;

    DocHeader Header;
    // Each position converts at its own rate (onvalue), not the header's: a
    // return from a customer takes each sale's.
    bool RowRates = false;
    TMemoryDataSet mdDet;
    TMemoryDataSet mdWMatTurn;
    TMemoryDataSet mdWMatTurnOld;

    // Adds a field to every position; throws std::logic_error once mdDet has rows.
    void addPositionField(const QString &name, TFieldType type, int size = 0);
    // The rate ("Tax" + id) and sum ("TaxRate" + id) fields of each extra tax.
    void addTaxFields(const QList<int> &taxIds);
    QList<int> taxIds() const { return m_taxIds; }
    // The further taxes of the current position that it has a rate above 0 for.
    LineTaxes lineTaxes() const;
    // Gives the current position the rates `rates` (tax id to per cent) and
    // none of the document's other taxes, then recomputes its sums and tax
    // amounts. A tax the document has no fields for (made after it opened)
    // is skipped.
    void setLineTaxRates(const QMap<int, double> &rates);

    // Tells posts and deletions of another table of the document (the
    // temporary-reservation ledger's) as changes of the positions.
    void watch(TDataSet &table);

    // The id of a new position: below every id in mdDet, -1 for the first.
    int NextPosID() const;

    // The figures the sums of the current position are computed from (of the
    // row being calculated, inside onCalcFields); a value without content
    // counts 0, the same as in GetSummAll.
    PosFigures currentFigures() const;
    // Computes the sums of the current position and the amounts of its
    // further taxes (in the base currency, on its net sum) and posts them.
    void UpdatePos();
    // Writes `rate` into the header and, unless they keep their own rates, into
    // every position, and recomputes their sums.
    void RateChanged(double rate);
    // Converts every price by `factor` and recomputes the sums; false, with
    // nothing changed, when the factor is missing (a rate is missing).
    bool RecalcDoc(std::optional<double> factor);
    // The totals of all positions at the header's rate.
    DocTotals GetSummAll() const;
    // The totals of the positions whose rows (from 0) `counted` keeps; the
    // unreadable rows are told by their rows in mdDet.
    DocTotals GetSummAll(const std::function<bool(int row)> &counted) const;
    // Runs `change` on every position in turn, the current row kept, the
    // bound controls told once.
    void forEachPosition(const std::function<void()> &change);

signals:
    void positionPosted();
    void positionDeleted();

private:
    struct FigureFields;
    void reopenPositions(const std::function<void()> &addFields);
    void takeFigureFields();
    void calcFields(TDataSet &table);
    TotalsRow totalsRowOf(int row) const;

    QList<int> m_taxIds;
    std::unique_ptr<FigureFields> m_fields;
};
