#pragma once

#include "server/session/ForwardingRowSink.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Adds to each row the columns another statement answers for the value of one
// of the row's columns, its key: read once per key and kept while the rows
// pass, so that a long list reads each partner's or warehouse's name once
// instead of joining it on every row. A key is an integer or null; a key the
// statement answers no row for gets nulls.
class LookupColumnsSink : public ForwardingRowSink
{
public:
    struct Lookup
    {
        QString keyColumn;
        FieldDefs fields;
        // Writes the one row of `key` (std::nullopt: null) into `row`, or none.
        std::function<void(std::optional<qint64> key, RowSink &row)> read;
    };

    LookupColumnsSink(RowSink &target, std::vector<Lookup> lookups);
    ~LookupColumnsSink() override;

    // Throws std::runtime_error when a key column is missing or an added
    // column's name is taken.
    void begin(const FieldDefs &fields) override;
    void endRow() override;

protected:
    void addCell(qsizetype column, const Cell &cell) override;

private:
    class KeptRow;
    struct Kept;

    const KeptRow &rowOf(std::size_t lookup);

    std::vector<Lookup> m_lookups;
    std::vector<qsizetype> m_keyColumns;
    std::vector<std::optional<qint64>> m_keys;
    std::vector<Kept> m_kept;
};
