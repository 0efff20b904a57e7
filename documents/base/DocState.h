#pragma once

#include "documents/rules/DocTotals.h"

#include <QDate>
#include <QObject>

// What a document dialog knows of its document besides the model: what
// changed since the load or the last save, whether the totals are stale,
// whether questions may be asked, the rate and the last totals. Whoever
// changes the document says so here; the dialog's action update follows
// `changed`, the footer `totalsTaken`.
//
// The header flag is the dialog's own Modified (TBaseDlg): the state writes
// it, so that one flag answers whether the header needs saving.
class DocState : public QObject
{
    Q_OBJECT
public:
    explicit DocState(bool &headerChanged, QObject *parent = nullptr);

    // A header value changed since the load or the last save.
    bool headerChanged() const { return m_headerChanged; }
    void setHeaderChanged(bool changed);
    // The positions changed: the save must rewrite them.
    bool positionsChanged() const { return m_positionsChanged; }
    void setPositionsChanged(bool changed);
    // The header or the positions.
    bool needsSaving() const { return m_headerChanged || m_positionsChanged; }

    // The totals no longer match the positions.
    bool totalsStale() const { return m_totalsStale; }
    void setTotalsStale(bool stale);
    // The totals last computed; the totals are fresh from now on.
    const DocTotals &totals() const { return m_totals; }
    void takeTotals(const DocTotals &totals);
    // A position's values could not be read at the last computation.
    bool calcError() const { return m_totals.CalcError; }
    double summAll() const { return m_totals.SummAll; }
    double summCurr() const { return m_totals.SummCurr; }

    // Questions and errors are shown only while the document is interactive.
    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive);

    // The rate of the document currency, and the currency rate it was taken
    // from (none, 0, when typed or missing); taking one clears rateManual.
    double rate() const { return m_rate; }
    int rateId() const { return m_rateId; }
    QDate rateDate() const { return m_rateDate; }
    void takeCurrencyRate(double rate, int rateId, const QDate &rateDate);
    void setRate(double rate);
    // The user typed the rate since it was last taken from the server.
    bool rateManual() const { return m_rateManual; }
    void setRateManual(bool manual);
    // The currency before the latest change; 0 before any.
    int previousCurrency() const { return m_previousCurrency; }
    void setPreviousCurrency(int currid);

    // After each post the focused row is selected alone.
    bool selectsAfterPost() const { return m_selectAfterPost; }
    void setSelectAfterPost(bool select);

    // Keeps the document from asking the user while it lives, then gives
    // back what it was.
    class Quiet
    {
    public:
        explicit Quiet(DocState &state);
        ~Quiet();
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        DocState &m_state;
        bool m_wasInteractive;
    };

signals:
    void changed();
    // takeTotals ran: the totals may be new.
    void totalsTaken();

private:
    // Sets `flag` and tells of it when it changed.
    template <typename T>
    void update(T &flag, const T &value);

    bool &m_headerChanged;
    bool m_positionsChanged = false;
    bool m_totalsStale = false;
    bool m_interactive = true;
    bool m_rateManual = false;
    bool m_selectAfterPost = false;
    DocTotals m_totals;
    double m_rate = 1;
    int m_rateId = 0;
    QDate m_rateDate;
    int m_previousCurrency = 0;
};
