/*
 * Holds the positions of a document and its batch turns in memory tables and keeps the prices,
 * sums and taxes of each position in step with its inputs. A change writes the inputs into the
 * current row, and UpdatePos then computes the results and posts them; RateChanged and RecalcDoc
 * repeat this for every row. Totals are read by row number and leave the cursor where it is. The
 * fields are cached in m_fields, so columns can be added only while there are no positions, and
 * the cache is taken again after each reopening.
 */
#include "documents/model/DocModel.h"

#include "documents/model/KeptCursor.h"
#include "documents/rules/CurrencyConversion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

// Fields are looked up by name once and then used through these pointers. They belong to the
// current structure of the table, so a new set is needed whenever the table is reopened with other
// fields.
struct DocModel::FigureFields
{
    explicit FigureFields(const TDataSet &table)
        : amount(table.fieldByName(u"amount")), norm(table.fieldByName(u"norm")), price(table.fieldByName(u"price")),
          nds(table.fieldByName(u"nds")), onvalue(table.fieldByName(u"onvalue")), postype(table.fieldByName(u"postype")),
          posid(table.fieldByName(u"posid")), pricewithnds(table.fieldByName(u"pricewithnds")),
          pricewonds(table.fieldByName(u"pricewonds")), sumwithnds(table.fieldByName(u"sumwithnds")),
          sumnds(table.fieldByName(u"sumnds")), sumwonds(table.fieldByName(u"sumwonds")),
          sumcurr(table.fieldByName(u"sumcurr")), total(table.fieldByName(u"total")), recno(table.fieldByName(u"recno"))
    {
    }

    TField *amount;
    TField *norm;
    TField *price;
    TField *nds;
    TField *onvalue;
    TField *postype;
    TField *posid;
    TField *pricewithnds;
    TField *pricewonds;
    TField *sumwithnds;
    TField *sumnds;
    TField *sumwonds;
    TField *sumcurr;
    TField *total;
    TField *recno;
    // Entry i belongs to the tax at m_taxIds[i]; the loops below rely on this pairing.
    QList<TField *> taxRates{};
    QList<TField *> taxAmounts{};  // of the same taxes, in the same order
};

namespace {

// Null and text that is no number give no value instead of 0, so the totals can tell a missing
// figure from a real zero.
std::optional<double> numberIn(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber ? std::optional<double>(number) : std::nullopt;
}

} // namespace

DocModel::DocModel(QObject *parent) : QObject(parent)
{
    mdDet.setObjectName(QStringLiteral("mdDet"));
    mdWMatTurn.setObjectName(QStringLiteral("mdWMatTurn"));
    mdWMatTurnOld.setObjectName(QStringLiteral("mdWMatTurnOld"));
    DocPosTable::addFields(mdDet);
    DocPosTable::addCalculatedFields(mdDet);
    mdDet.onCalcFields = [this](TDataSet &table) { calcFields(table); };
    mdDet.createDataSet();
    // calcFields uses m_fields, which is null up to here, so no row may be added before this call.
    takeFigureFields();
    for (TMemoryDataSet *batches : {&mdWMatTurn, &mdWMatTurnOld}) {
        BatchTurnTable::addFields(*batches);
        batches->createDataSet();
    }
    for (TDataSet *table : {static_cast<TDataSet *>(&mdDet), static_cast<TDataSet *>(&mdWMatTurn),
                            static_cast<TDataSet *>(&mdWMatTurnOld)})
        watch(*table);
}

// Defined here because the unique_ptr can delete FigureFields only where that type is complete.
DocModel::~DocModel() = default;

// All three tables report to the same two members, so a change to a batch turn is announced in the
// same way as a change to a position.
void DocModel::watch(TDataSet &table)
{
    connect(&table, &TDataSet::afterPost, this, &DocModel::positionPosted);
    connect(&table, &TDataSet::afterDelete, this, &DocModel::positionDeleted);
}

void DocModel::addPositionField(const QString &name, TFieldType type, int size)
{
    reopenPositions([&] { mdDet.addField(name, type, size); });
}

void DocModel::addTaxFields(const QList<int> &taxIds)
{
    reopenPositions([&] {
        for (const int taxid : taxIds) {
            mdDet.addField(DocPosTable::taxRateField(taxid), TFieldType::Float);
            mdDet.addField(DocPosTable::taxSumField(taxid), TFieldType::Float);
        }
    });
    // The ids are added only after the reopening has succeeded, so a refusal leaves m_taxIds
    // matching the table. For the same reason the fields taken inside reopenPositions do not yet
    // include the new taxes, and they are taken once more here.
    m_taxIds.append(taxIds);
    takeFigureFields();
}

void DocModel::reopenPositions(const std::function<void()> &addFields)
{
    // The check comes before close(), so a refused call leaves the open table as it was.
    if (mdDet.recordCount() > 0)
        throw std::logic_error("position fields are added before the positions");
    mdDet.close();
    addFields();
    mdDet.createDataSet();
    takeFigureFields();
}

void DocModel::takeFigureFields()
{
    m_fields = std::make_unique<FigureFields>(mdDet);
    for (const int taxid : m_taxIds) {
        m_fields->taxRates.append(mdDet.fieldByName(DocPosTable::taxRateField(taxid)));
        m_fields->taxAmounts.append(mdDet.fieldByName(DocPosTable::taxSumField(taxid)));
    }
}

// New positions get negative ids, and absolute values are compared so that the number is new in
// either sign. With ids 1101 and -3 the result is -1102; with no positions it is -1.
int DocModel::NextPosID() const
{
    const int posid = m_fields->posid->index();
    int largest = 0;
    for (int row = 0; row < mdDet.recordCount(); ++row)
        largest = std::max(largest, std::abs(mdDet.valueAt(row, posid).toInt()));
    return -(largest + 1);
}

PosFigures DocModel::currentFigures() const
{
    PosFigures figures{.amount = m_fields->amount->asFloat(), .norm = m_fields->norm->asFloat(),
                       .price = m_fields->price->asFloat(), .nds = m_fields->nds->asFloat(),
                       .onvalue = m_fields->onvalue->asFloat()};
    for (const TField *rate : m_fields->taxRates)
        figures.taxRates.append(rate->asFloat());
    return figures;
}

void DocModel::calcFields(TDataSet &table)
{
    m_fields->total->setAsFloat(PosTotal(currentFigures()));
    m_fields->recno->setAsInteger(table.recNo());
}

void DocModel::UpdatePos()
{
    // While the very first position is being inserted the table may still count as empty, so an
    // empty table is skipped only when no insert is under way.
    if (mdDet.isEmpty() && mdDet.state() != TDataSetState::Insert)
        return;
    const PosSums sums = ::UpdatePos(currentFigures());
    // A row already in edit or insert state stays in it, and its unposted inputs are the ones just
    // used for the sums.
    if (mdDet.state() == TDataSetState::Browse)
        mdDet.edit();
    m_fields->pricewithnds->setAsFloat(sums.pricewithnds);
    m_fields->pricewonds->setAsFloat(sums.pricewonds);
    m_fields->sumwithnds->setAsFloat(sums.sumwithnds);
    m_fields->sumnds->setAsFloat(sums.sumnds);
    m_fields->sumwonds->setAsFloat(sums.sumwonds);
    m_fields->sumcurr->setAsFloat(sums.sumcurr);
    for (qsizetype i = 0; i < m_taxIds.size(); ++i) {
        const double rate = m_fields->taxRates.at(i)->asFloat();
        TField *amount = m_fields->taxAmounts.at(i);
        // Without a positive rate the amount becomes null, not 0, which clears what an earlier
        // rate may have left there.
        if (rate > 0)
            amount->setAsFloat(LineTaxAmount(rate, sums.sumwonds));
        else
            amount->clear();
    }
    // The row is always posted here, so callers set their inputs and leave the posting to this
    // method.
    mdDet.post();
}

LineTaxes DocModel::lineTaxes() const
{
    LineTaxes taxes;
    for (qsizetype i = 0; i < m_taxIds.size(); ++i) {
        const double rate = m_fields->taxRates.at(i)->asFloat();
        if (rate > 0)
            taxes.insert(m_taxIds.at(i), {rate, m_fields->taxAmounts.at(i)->asFloat()});
    }
    return taxes;
}

void DocModel::setLineTaxRates(const QMap<int, double> &rates)
{
    if (mdDet.state() == TDataSetState::Browse)
        mdDet.edit();
    for (qsizetype i = 0; i < m_taxIds.size(); ++i) {
        // A tax missing from the map counts as rate 0 and is cleared, so the map replaces the
        // whole set of rates. Ids in it that the document has no fields for are ignored.
        const double rate = rates.value(m_taxIds.at(i), 0);
        if (rate > 0)
            m_fields->taxRates.at(i)->setAsFloat(rate);
        else
            m_fields->taxRates.at(i)->clear();
    }
    UpdatePos();
}

void DocModel::forEachPosition(const std::function<void()> &change)
{
    // A pending edit is settled first, because the walk below leaves the current row.
    mdDet.checkBrowseMode();
    const KeptCursor kept(mdDet);
    // In storage order a posted row keeps its place; sorted or filtered, it
    // may move or leave, so the rows are reached by bookmark.
    if (mdDet.indexFieldNames().isEmpty() && !mdDet.isFiltered()) {
        for (mdDet.first(); !mdDet.eof(); mdDet.next())
            change();
        return;
    }
    // The bookmarks are all collected before the first change; otherwise a row that moves forward
    // in the sort order could be met twice and another missed.
    std::vector<TBookmark> rows;
    rows.reserve(size_t(mdDet.recordCount()));
    for (mdDet.first(); !mdDet.eof(); mdDet.next())
        rows.push_back(mdDet.bookmark());
    for (const TBookmark &row : rows) {
        mdDet.gotoBookmark(row);
        change();
    }
}

void DocModel::RateChanged(double rate)
{
    Header.rate = rate;
    // When the rows have rates of their own, only the header takes the new one and the positions
    // keep their onvalue.
    if (RowRates)
        return;
    forEachPosition([&] {
        mdDet.edit();
        m_fields->onvalue->setAsFloat(rate);
        UpdatePos();
    });
}

bool DocModel::RecalcDoc(std::optional<double> factor)
{
    QList<double> prices;
    for (int row = 0; row < mdDet.recordCount(); ++row)
        prices.append(mdDet.valueAt(row, m_fields->price->index()).toDouble());
    const std::optional<QList<double>> converted = ::RecalcDoc(prices, factor);
    // The conversion is worked out for all prices before any row is touched, so a refusal leaves
    // the document unchanged.
    if (!converted)
        return false;
    qsizetype next = 0;
    forEachPosition([&] {
        mdDet.edit();
        // Prices are matched by order alone, so the rows have to be visited in the order in which
        // they were read above.
        m_fields->price->setAsFloat(converted->at(next++));
        UpdatePos();
    });
    return true;
}

TotalsRow DocModel::totalsRowOf(int row) const
{
    const auto number = [&](const TField *field) { return numberIn(mdDet.valueAt(row, field->index())); };
    TotalsRow totals{.amount = number(m_fields->amount), .norm = number(m_fields->norm),
                     .price = number(m_fields->price), .nds = number(m_fields->nds),
                     .postype = mdDet.valueAt(row, m_fields->postype->index()).toInt()};
    for (const TField *rate : m_fields->taxRates)
        totals.taxRates.append(number(rate));
    // Without row rates onvalue stays unset, and the header's rate passed to GetSummAll is the one
    // available to the totals.
    if (RowRates)
        totals.onvalue = number(m_fields->onvalue);
    return totals;
}

DocTotals DocModel::GetSummAll() const
{
    return GetSummAll([](int) { return true; });
}

DocTotals DocModel::GetSummAll(const std::function<bool(int row)> &counted) const
{
    QList<TotalsRow> rows;
    QList<int> countedRows;
    for (int row = 0; row < mdDet.recordCount(); ++row) {
        if (!counted(row))
            continue;
        rows.append(totalsRowOf(row));
        countedRows.append(row);
    }
    DocTotals totals = ::GetSummAll(rows, Header.rate);
    // The free function numbers only the rows it was given, so its indexes are turned back into
    // table rows. If rows 0, 2 and 3 were counted, an unreadable index of 1 means row 2.
    for (int &unreadable : totals.unreadableRows)
        unreadable = countedRows.at(unreadable);
    return totals;
}
