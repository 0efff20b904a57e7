/*
 * Widens each row passing through to the target with columns looked up by integer keys found in
 * the row itself. The header goes out first with the extra fields appended; then each cell is
 * forwarded while key values are noted, and the end of the row appends the looked-up cells, lookup
 * by lookup. Results are kept per lookup and key, so a repeated key is read once.
 */
#include "server/session/LookupColumnsSink.h"

#include <stdexcept>

// The cells of one looked-up row, with the bytes of its texts.
class LookupColumnsSink::KeptRow : public CellSink
{
public:
    void begin(const FieldDefs &) override {}
    void beginRow() override {}
    void endRow() override {}
    void end(qsizetype) override {}
    bool isFull() const override { return !m_cells.empty(); }

    bool isEmpty() const { return m_cells.empty(); }
    // Each cell in turn, its bytes valid during the call.
    template <typename Send>
    void sendTo(Send send) const
    {
        for (const auto &[cell, from] : m_cells) {
            Cell sent = cell;
            // Texts "ab" and "cde" are kept as offset 0, length 2 and offset 2, length 3, so the
            // second is cut out as sliced(2, 3).
            if (cell.kind == Cell::Text || cell.kind == Cell::Bytes)
                sent.bytes = QByteArrayView(m_bytes).sliced(from, cell.number);
            send(sent);
        }
    }

private:
    // The bytes of a text are kept apart: the cell keeps their length.
    void take(const Cell &cell) override
    {
        Cell kept = cell;
        if (cell.kind == Cell::Text || cell.kind == Cell::Bytes)
            kept.number = cell.bytes.size();
        kept.bytes = {};
        // The offset is taken before the append; a view stored here instead would dangle once
        // m_bytes reallocates.
        m_cells.push_back({kept, m_bytes.size()});
        m_bytes.append(cell.bytes);
    }

    std::vector<std::pair<Cell, qsizetype>> m_cells;
    QByteArray m_bytes;
};

struct LookupColumnsSink::Kept
{
    QHash<qint64, KeptRow> byKey;
    std::optional<KeptRow> ofNull;
};

// Sizes come from m_lookups, as `lookups` is already moved from; m_lookups must therefore be
// declared before m_keys and m_kept.
LookupColumnsSink::LookupColumnsSink(RowSink &target, std::vector<Lookup> lookups)
    : ForwardingRowSink(target), m_lookups(std::move(lookups)), m_keys(m_lookups.size()), m_kept(m_lookups.size())
{
}

LookupColumnsSink::~LookupColumnsSink() = default;

void LookupColumnsSink::begin(const FieldDefs &fields)
{
    FieldDefs sent = fields;
    m_keyColumns.clear();
    for (const Lookup &lookup : m_lookups) {
        const qsizetype key = indexOfField(fields, lookup.keyColumn);
        if (key < 0)
            throw std::runtime_error("the rows have no lookup key column " + lookup.keyColumn.toStdString());
        m_keyColumns.push_back(key);
        for (const FieldDef &field : lookup.fields) {
            // Checking against `sent` catches clashes with the source columns and with fields of
            // earlier lookups.
            if (indexOfField(sent, field.name) >= 0)
                throw std::runtime_error("a looked-up column repeats the name " + field.name.toStdString());
            sent.append(field);
        }
    }
    ForwardingRowSink::begin(fields, sent);
}

void LookupColumnsSink::addCell(qsizetype column, const Cell &cell)
{
    for (std::size_t lookup = 0; lookup < m_lookups.size(); ++lookup) {
        // No break after a match: several lookups may share one key column.
        if (m_keyColumns[lookup] != column)
            continue;
        if (cell.kind == Cell::Integer)
            m_keys[lookup] = cell.number;
        else if (cell.kind == Cell::Null)
            m_keys[lookup] = std::nullopt;
        else
            throw std::runtime_error("a lookup key is not an integer: " + m_lookups[lookup].keyColumn.toStdString());
    }
    send(cell);
}

void LookupColumnsSink::endRow()
{
    for (std::size_t lookup = 0; lookup < m_lookups.size(); ++lookup) {
        const KeptRow &row = rowOf(lookup);
        if (row.isEmpty()) {
            // A key without a row still yields one default cell per field, keeping the row as wide
            // as the header.
            for (qsizetype column = 0; column < m_lookups[lookup].fields.size(); ++column)
                send({});
        } else {
            row.sendTo([this](const Cell &cell) { send(cell); });
        }
    }
    ForwardingRowSink::endRow();
}

const LookupColumnsSink::KeptRow &LookupColumnsSink::rowOf(std::size_t lookup)
{
    const std::optional<qint64> key = m_keys[lookup];
    Kept &kept = m_kept[lookup];
    if (!key) {
        if (!kept.ofNull)
            m_lookups[lookup].read(std::nullopt, kept.ofNull.emplace());
        return *kept.ofNull;
    }
    if (const auto found = kept.byKey.constFind(*key); found != kept.byKey.cend())
        return *found;
    // The entry is made even when the read finds nothing, so a missing key isn't read again
    // either.
    KeptRow &row = kept.byKey[*key];
    m_lookups[lookup].read(key, row);
    return row;
}
