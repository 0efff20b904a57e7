#pragma once

#include "server/session/ForwardingRowSink.h"
#include "server/tables/HeldStock.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Passes a stock list on with the server's temporary reservations that count
// for the session taken into account. A row names what it is the stock of by
// its columns posid (a batch), matid (goods) and wid (a warehouse; null or
// missing: every one). What the reservations hold of it is added to its
// reserved column and, when a free column is given, taken off that; a row
// they leave nothing free of is left out. The stock lists count them here and
// nowhere else.
class ReservedStockSink : public ForwardingRowSink
{
public:
    // `freeColumn` may be empty: then only the reserved column changes.
    ReservedStockSink(RowSink &target, HeldStock held, const QString &freeColumn, const QString &reservedColumn);

    void begin(const FieldDefs &fields) override;
    void beginRow() override;
    void endRow() override;
    void end(qsizetype rowCount) override;

protected:
    void addCell(qsizetype column, const Cell &cell) override;

private:
    // A value of the row held back until the row is complete; the bytes of a
    // text are kept in the row's buffer, from `bytesFrom` on.
    struct HeldCell
    {
        Cell cell;
        qsizetype bytesFrom = 0;
    };

    std::optional<int> keyOf(qsizetype column) const;
    Cell *cellAt(qsizetype column);
    void sendRow();

    HeldStock m_held;
    QString m_freeName;
    QString m_reservedName;
    qsizetype m_posidColumn = -1;
    qsizetype m_matidColumn = -1;
    qsizetype m_widColumn = -1;
    qsizetype m_freeColumn = -1;
    qsizetype m_reservedColumn = -1;
    std::vector<HeldCell> m_row;
    QByteArray m_rowBytes;
    qsizetype m_rowsSent = 0;
};
