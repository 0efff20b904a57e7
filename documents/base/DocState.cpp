/*
 * Every plain setter goes through one compare-and-write step that emits `changed` only when the
 * value differs, while the two take methods write several values first and then emit, even if
 * nothing differs.
 */
#include "documents/base/DocState.h"

// The state writes through this reference, so the bool it is given must outlive it.
DocState::DocState(bool &headerChanged, QObject *parent) : QObject(parent), m_headerChanged(headerChanged) {}

template <typename T>
void DocState::update(T &flag, const T &value)
{
    if (flag == value)
        return;
    flag = value;
    emit changed();
}

void DocState::setHeaderChanged(bool changed)
{
    update(m_headerChanged, changed);
}

void DocState::setPositionsChanged(bool changed)
{
    update(m_positionsChanged, changed);
}

void DocState::setTotalsStale(bool stale)
{
    update(m_totalsStale, stale);
}

void DocState::takeTotals(const DocTotals &totals)
{
    m_totals = totals;
    m_totalsStale = false;
    // The stale flag is already cleared here, so slots of either signal find the new totals fresh.
    emit totalsTaken();
    emit changed();
}

void DocState::setInteractive(bool interactive)
{
    update(m_interactive, interactive);
}

void DocState::takeCurrencyRate(double rate, int rateId, const QDate &rateDate)
{
    m_rate = rate;
    m_rateId = rateId;
    m_rateDate = rateDate;
    m_rateManual = false;
    emit changed();
}

void DocState::setRate(double rate)
{
    update(m_rate, rate);
}

void DocState::setRateManual(bool manual)
{
    update(m_rateManual, manual);
}

void DocState::setPreviousCurrency(int currid)
{
    update(m_previousCurrency, currid);
}

void DocState::setSelectAfterPost(bool select)
{
    update(m_selectAfterPost, select);
}

DocState::Quiet::Quiet(DocState &state) : m_state(state), m_wasInteractive(state.isInteractive())
{
    // Guards can nest: an inner one finds false and gives back false, so only the outermost can
    // turn questions on again.
    m_state.setInteractive(false);
}

DocState::Quiet::~Quiet()
{
    m_state.setInteractive(m_wasInteractive);
}
