#pragma once

#include "platform/data/DataPacket.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractItemView;
class TdnClientDataSet;
class TParams;

// A long list of goods read in parts, so that its first screenful shows at
// once: the first rows in the order the list shows them come from one call,
// the rest in ranges of the goods ids from the event loop, one range a turn,
// and then take the place of the first rows all at once. The current row, the
// grid's selection and where it stands, the order and the filter of the
// dataset stay as the user left them.
class ListInParts : public QObject
{
    Q_OBJECT
public:
    // What one part of the rest of the list is read by.
    struct Parts
    {
        QString provider;     // takes the dataset's parameters and :frommatid, :tomatid
        QString boundsCall;   // answers the least and greatest id (frommatid, tomatid)
    };

    ListInParts(TdnClientDataSet &rows, QString keyField, QObject *parent = nullptr);

    // The grid whose selection and place are kept; may be null.
    void setGrid(QAbstractItemView *grid) { m_grid = grid; }
    // Every call of the server in the event loop runs through `run`, which
    // reports what it throws (a frame's runReporting).
    void setRunner(std::function<void(const std::function<void()> &)> run) { m_run = std::move(run); }

    // Rows of the first call (a screenful or two), and goods ids of one part
    // (the server reads a part in ranges side by side itself).
    static int FirstRows;
    static int PartIds;

    // Opens the dataset on the first `FirstRows` rows of `firstProvider`
    // (called with the dataset's parameters and `firstParams`); a row without
    // a key says that more follow, as does a full answer. The rest then comes
    // from `parts`. The cursor goes to the row of key `stayOn` when there is
    // one: at once, or when the rest is in and the user has not moved.
    void open(const QString &firstProvider, const TParams &firstParams, const Parts &parts,
              const QVariant &stayOn = {});
    // Puts the cursor on the row of `key`, reading the rest first when the
    // row is not among the rows read yet.
    bool locate(const QVariant &key);
    // Stops reading the rest; the rows read stay.
    void cancel();
    // Reads what is left of the list now.
    void finish();
    bool isLoading() const { return m_loading; }

signals:
    // Every row of the list is in the dataset.
    void completed();

private:
    struct Place
    {
        QVariant current;
        QVariantList selected;
        int rowsAboveCurrent = -1;
    };

    DataPacket records(const QString &provider, TParams &params, int count) const;
    void show(DataPacket packet);
    void planParts();
    void nextTurn();
    void readPart();
    void scheduleNextPart(int delay = 0);
    void extend();
    Place placeNow() const;
    void restore(const Place &place);

    TdnClientDataSet &m_rows;
    const QString m_keyField;
    QPointer<QAbstractItemView> m_grid;
    std::function<void(const std::function<void()> &)> m_run;
    Parts m_parts;
    bool m_loading = false;
    // Moves on at every open, cancel and completion: a part read for an
    // older one is dropped.
    int m_generation = 0;
    // The id ranges of the parts still to read; a null bound is open.
    QList<std::pair<QVariant, QVariant>> m_ranges;
    std::optional<std::pair<QVariant, QVariant>> m_reading;  // the range being read
    QVariant m_wanted;        // the row to stand on once the rest is in
    QVariant m_firstCurrent;  // the row the first rows opened on
    DataPacket m_rest;
};
