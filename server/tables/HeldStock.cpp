/*
 * Sums reserved amounts through two hash indexes, by batch and by goods, that store positions in
 * m_holdings.
 */
#include "server/tables/HeldStock.h"

void HeldStock::add(int posid, int matid, int wid, double amount)
{
    // The size before the append is the new entry's position; it stays right because entries are
    // never removed.
    m_byBatch.insert(posid, m_holdings.size());
    m_byGoods.insert(matid, m_holdings.size());
    m_holdings.append({posid, matid, wid, amount});
}

double HeldStock::heldOn(std::optional<int> posid, std::optional<int> matid, std::optional<int> wid) const
{
    if (!posid && !matid)
        return 0;
    const auto [from, to] = posid ? m_byBatch.equal_range(*posid) : m_byGoods.equal_range(*matid);
    double held = 0;
    for (auto it = from; it != to; ++it) {
        const Holding &holding = m_holdings.at(*it);
        if ((!matid || holding.matid == *matid) && (posid || !wid || holding.wid == *wid))
            held += holding.amount;
    }
    return held;
}
