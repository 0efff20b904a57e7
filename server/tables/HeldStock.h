#pragma once

#include <QHash>
#include <QList>
#include <optional>

// What the temporary reservations that count for a session hold, looked up by
// what a row of a stock list names: a batch, or goods, and a warehouse.
class HeldStock
{
public:
    void add(int posid, int matid, int wid, double amount);
    bool isEmpty() const { return m_holdings.isEmpty(); }

    // What they hold of batch `posid` (and goods `matid` when named), or, with
    // no batch named, of goods `matid` at warehouse `wid`, every warehouse when
    // none is named (nullopt). A batch lies in one warehouse, so a reservation
    // of it counts there whatever warehouse it names. A row that names neither
    // a batch nor goods holds nothing.
    double heldOn(std::optional<int> posid, std::optional<int> matid, std::optional<int> wid) const;

private:
    struct Holding
    {
        int posid;
        int matid;
        int wid;
        double amount;
    };

    QList<Holding> m_holdings;
    QMultiHash<int, qsizetype> m_byBatch;
    QMultiHash<int, qsizetype> m_byGoods;
};
