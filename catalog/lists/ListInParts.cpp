#include "catalog/lists/ListInParts.h"

#include "core/data/DeferredCall.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "kit/model/DataSetRows.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelection>

#include <limits>
#include <stdexcept>

int ListInParts::FirstRows = 100;
int ListInParts::PartIds = 1000000;

namespace {

// The first part waits a moment, not just a turn: the first rows are painted
// before the rest is read.
constexpr int FirstPartDelay = 1;

} // namespace

ListInParts::ListInParts(TdnClientDataSet &rows, QString keyField, QObject *parent)
    : QObject(parent), m_rows(rows), m_keyField(std::move(keyField)),
      m_run([](const std::function<void()> &work) { work(); })
{
}

DataPacket ListInParts::records(const QString &provider, TParams &params, int count) const
{
    int rowsOut = 0;
    QVariant ownerData;
    return m_rows.connection()->AS_GetRecords(provider, count, rowsOut, 0, QString(), params, ownerData);
}

// The dataset takes the packet as its rows; its parameters are set already.
void ListInParts::show(DataPacket packet)
{
    auto beforeOpen = std::exchange(m_rows.beforeOpen, nullptr);
    const auto restored = qScopeGuard([&] { m_rows.beforeOpen = std::move(beforeOpen); });
    m_rows.loadPacket(std::move(packet));
}

void ListInParts::open(const QString &firstProvider, const TParams &firstParams, const Parts &parts,
                       const QVariant &stayOn)
{
    cancel();
    m_parts = parts;
    TParams params = m_rows.params();
    for (const TParam &param : firstParams)
        params.createParam(param.dataType, param.name).setValue(param.value());
    DataPacket first = records(firstProvider, params, FirstRows);
    const qsizetype key = first.fieldIndex(m_keyField);
    if (key < 0)
        throw std::logic_error("the first rows of a list come without its key field");
    const qsizetype answered = first.rows.size();
    first.rows.removeIf([key](const DataRow &row) { return row.value(key).isNull(); });
    // Loading already while the first rows open, so that what their opening
    // sets off knows that more follow; the rest is asked for once the calls
    // their opening makes have their answers.
    if (answered >= FirstRows || first.rows.size() < answered) {
        planParts();
        m_loading = true;
    }
    {
        const auto askForTheRest = qScopeGuard([this, generation = m_generation] {
            if (m_loading && generation == m_generation)
                scheduleNextPart(FirstPartDelay);
        });
        show(std::move(first));
    }
    if (!stayOn.isValid() || m_rows.locate(m_keyField, {stayOn}))
        return;
    m_wanted = stayOn;
    m_firstCurrent = placeNow().current;
}

bool ListInParts::locate(const QVariant &key)
{
    if (!m_rows.isActive())
        return false;
    if (m_rows.locate(m_keyField, {key}))
        return true;
    if (!m_loading)
        return false;
    finish();
    return m_rows.locate(m_keyField, {key});
}

void ListInParts::planParts()
{
    const std::unique_ptr<TdnClientDataSet> bounds = OpenProvider(*m_rows.connection(), m_parts.boundsCall);
    const int from = bounds->fieldByName(u"frommatid")->asInteger();
    const int to = bounds->fieldByName(u"tomatid")->asInteger();
    m_ranges.clear();
    m_rest = {};
    // The first part takes every id below the least, the last every id above
    // the greatest, so that ids given meanwhile are read too. Every part has
    // a bound, which tells the server that it is a part of a long list.
    qint64 lower = std::numeric_limits<int>::min();
    for (qint64 start = from; start <= to; start += PartIds) {
        const qint64 next = start + PartIds;
        m_ranges.append({int(lower), next > to ? QVariant() : QVariant(int(next - 1))});
        lower = next;
    }
}

// A part waits until the calls under way have their answers, so that what
// the user asked for comes first: it never runs nested in their waits. A part
// due while another is read drops out; the one reading goes on.
void ListInParts::scheduleNextPart(int delay)
{
    callLater(this, [this, generation = m_generation] {
        if (generation != m_generation || !m_loading || m_reading)
            return;
        m_run([this] {
            try {
                nextTurn();
            } catch (...) {
                cancel();
                throw;
            }
        });
    }, delay);
}

// One part a turn of the event loop; the rows are not replaced under an
// edit, so the turn after it tries again.
void ListInParts::nextTurn()
{
    const int generation = m_generation;
    if (!m_ranges.isEmpty())
        readPart();
    if (generation != m_generation)
        return;
    if (m_ranges.isEmpty() && m_rows.state() == TDataSetState::Browse)
        extend();
    else
        scheduleNextPart();
}

void ListInParts::readPart()
{
    const int generation = m_generation;
    m_reading = m_ranges.takeFirst();
    const auto done = qScopeGuard([this] { m_reading.reset(); });
    TParams params = m_rows.params();
    params.createParam(TFieldType::Integer, QStringLiteral("frommatid")).setValue(m_reading->first);
    params.createParam(TFieldType::Integer, QStringLiteral("tomatid")).setValue(m_reading->second);
    DataPacket part = records(m_parts.provider, params, -1);
    // Opened again, cancelled or finished meanwhile: the part is not wanted.
    if (generation != m_generation)
        return;
    if (m_rest.fields.isEmpty())
        m_rest.fields = part.fields;
    m_rest.rows.append(std::move(part.rows));
}

void ListInParts::extend()
{
    ++m_generation;
    m_loading = false;
    Place place = placeNow();
    if (m_wanted.isValid() && place.current == m_firstCurrent)
        place.current = m_wanted;
    show(std::exchange(m_rest, {}));
    restore(place);
    emit completed();
}

void ListInParts::cancel()
{
    ++m_generation;
    m_loading = false;
    m_reading.reset();
    m_ranges.clear();
    m_rest = {};
    m_wanted = {};
}

void ListInParts::finish()
{
    if (!m_loading)
        return;
    // A part being read while this runs is read again here.
    if (m_reading)
        m_ranges.prepend(*m_reading);
    const int generation = m_generation;
    while (!m_ranges.isEmpty() && generation == m_generation)
        readPart();
    if (generation != m_generation)
        return;
    m_rows.checkBrowseMode();
    extend();
}

ListInParts::Place ListInParts::placeNow() const
{
    Place place;
    if (!m_rows.isActive() || m_rows.isEmpty())
        return place;
    place.current = m_rows.fieldByName(m_keyField)->value();
    if (!m_grid)
        return place;
    const auto *model = dynamic_cast<const DataSetRows *>(m_grid->model());
    if (!model)
        return place;
    const int key = m_rows.fieldByName(m_keyField)->index();
    for (const QModelIndex &index : m_grid->selectionModel()->selection().indexes()) {
        if (const int row = index.column() == 0 ? model->dataSetRow(index) : -1; row >= 0)
            place.selected.append(m_rows.valueAt(row, key));
    }
    const int top = m_grid->indexAt(QPoint(0, 0)).row();
    const int current = m_grid->currentIndex().row();
    if (top >= 0 && current >= top)
        place.rowsAboveCurrent = current - top;
    return place;
}

void ListInParts::restore(const Place &place)
{
    if (place.current.isValid())
        m_rows.locate(m_keyField, {place.current});
    if (!m_grid)
        return;
    const auto *model = dynamic_cast<const DataSetRows *>(m_grid->model());
    if (!model)
        return;
    // The usual selection, the current row alone, needs no pass over every row.
    const bool currentAlone = place.selected == QVariantList{place.current} && m_rows.recNo() > 0
                              && m_rows.fieldByName(m_keyField)->value() == place.current;
    if (currentAlone) {
        const QModelIndex current = model->indexOfDataSetRow(m_rows.recNo() - 1, 0);
        m_grid->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (!place.selected.isEmpty()) {
        QHash<qint64, int> rowOfKey;
        const int key = m_rows.fieldByName(m_keyField)->index();
        for (int row = 0; row < m_rows.recordCount(); ++row)
            rowOfKey.insert(m_rows.valueAt(row, key).toLongLong(), row);
        QItemSelection selection;
        const int lastColumn = m_grid->model()->columnCount() - 1;
        for (const QVariant &selected : place.selected) {
            const auto found = rowOfKey.constFind(selected.toLongLong());
            if (found != rowOfKey.cend())
                selection.select(model->indexOfDataSetRow(*found, 0), model->indexOfDataSetRow(*found, lastColumn));
        }
        m_grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    const int current = m_grid->currentIndex().row();
    if (place.rowsAboveCurrent >= 0 && current >= 0) {
        const QModelIndex top = m_grid->model()->index(std::max(0, current - place.rowsAboveCurrent), 0);
        m_grid->scrollTo(top, QAbstractItemView::PositionAtTop);
    }
}
