/*
 * Gives a journal's positions a rate field, a sum field and two hidden columns for each tax in the
 * reference book. Read must run first, since the other methods that go through the taxes use the
 * ids it stored. For each row FillRates comes first, then the position's own sums, for which
 * AddRates supplies the rates, and FillSums last.
 */
#include "documents/journal/JournalTaxColumns.h"

#include "core/rules/Rounding.h"
#include "documents/journal/JournalPositionsPage.h"
#include "documents/model/DocPosTable.h"
#include "documents/model/LineTaxes.h"
#include "documents/rules/DocTotals.h"
#include "documents/rules/PosSums.h"
#include "core/rules/Prices.h"

#include <QLocale>

void JournalTaxColumns::Read(TdnSocketConnection &connection, TDataSet &positions)
{
    // Stored ids mean the fields already exist, and adding them again would duplicate them. An
    // empty book stores nothing, so the next call reads it again.
    if (!m_taxIds.isEmpty())
        return;
    for (const auto &[taxid, name] : ReadTaxBook(connection)) {
        m_taxIds.append(taxid);
        m_taxNames.insert(taxid, name);
        positions.addCalculatedField(DocPosTable::taxRateField(taxid), TFieldType::Float);
        positions.addCalculatedField(DocPosTable::taxSumField(taxid), TFieldType::Float);
    }
}

// The column names are easily confused: for tax 7, colTax7 shows the rate and colTaxRate7 the sum.
QList<GridColumn> JournalTaxColumns::Columns() const
{
    QList<GridColumn> columns;
    for (const int taxid : m_taxIds) {
        columns.append({.name = QStringLiteral("colTax%1").arg(taxid), .fieldName = DocPosTable::taxRateField(taxid),
                        .caption = m_taxNames.value(taxid) + QStringLiteral(", %"), .visible = false, .width = 60,
                        .getText = [](const QVariant &rate, int) {
                            return rate.isNull() ? QString() : QLocale().toString(rate.toDouble()) + u'%';
                        }});
        columns.append({.name = QStringLiteral("colTaxRate%1").arg(taxid),
                        .fieldName = DocPosTable::taxSumField(taxid), .caption = m_taxNames.value(taxid),
                        .visible = false, .width = 60, .getText = [](const QVariant &sum, int) {
                            return sum.isNull() ? QString()
                                                : formatNumber(RoundToDigits(-2, sum.toDouble()),
                                                               QStringLiteral(",0.00"));
                        }});
    }
    return columns;
}

void JournalTaxColumns::FillRates(TDataSet &row) const
{
    ShowJournalTaxRates(row);
}

void JournalTaxColumns::FillSums(TDataSet &row) const
{
    // Needs sumwonds already computed for this row, as the tax sums are based on it.
    ShowJournalTaxAmounts(row, m_taxIds, row.fieldByName(u"sumwonds")->asFloat());
}

void JournalTaxColumns::AddRates(PosFigures &figures, const TDataSet &row) const
{
    for (const int taxid : m_taxIds) {
        // Taxes without a rate in this row are left out, so the list may be shorter than the list
        // of taxes.
        if (const TField *rate = row.fieldByName(DocPosTable::taxRateField(taxid)); !rate->isNull())
            figures.taxRates.append(rate->asFloat());
    }
}

void JournalTaxColumns::AddRates(TotalsRow &totals, const JournalPositionsPage &page, int row) const
{
    // Unlike the overload above, this adds an entry for every tax, empty ones too, so entry i
    // belongs to tax i.
    for (const int taxid : m_taxIds)
        totals.taxRates.append(page.Number(row, DocPosTable::taxRateField(taxid)));
}
