#pragma once

#include "common/Trace.h"
#include "core/objects/MappedColumn.h"
#include "platform/data/TDataSet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

class TdnClientDataSet;
class TdnSocketConnection;

// One business record loaded from the application server by its id and kept in
// memory for forms, search edits and printing. Every load is a provider call on
// RemoteServer; without one a load does nothing at all. A connection that is
// deleted is let go of, as if RemoteServer had been set to none, so the object
// and its datasets never reach a freed connection.
class TvtObject : public QObject
{
    Q_OBJECT
public:
    explicit TvtObject(QObject *parent = nullptr);

    TdnSocketConnection *RemoteServer() const;
    // Also binds the datasets the object owns.
    virtual void SetRemoteServer(TdnSocketConnection *connection);

    int ID() const { return GetID(); }
    // The id of the last load; setting it loads that record.
    virtual int GetID() const { return 0; }
    virtual void SetID(int id);

signals:
    void OnChange();

protected:
    // The trace scope of a load ("Class.Method") while the objects' unit traces.
    static std::optional<Tdebug> traceScope(const QString &methodName);

    // A dataset of `provider` that lives as long as the object, bound to RemoteServer.
    TdnClientDataSet *makeOwnedDataSet(const QString &provider);
    // A temporary dataset of `provider`, opened with its one id parameter.
    std::unique_ptr<TdnClientDataSet> openWithId(const QString &provider, const QString &idParam, int id) const;
    // Closes an owned dataset and opens it again with its id parameter.
    static void reopenWithId(TdnClientDataSet &dataSet, const QString &idParam, int id);

    // Reads each mapped column of the current row into its member of `values`,
    // in the order of the table; a failure keeps what was read before it.
    template<typename Values, std::size_t Count>
    static void readColumns(const TDataSet &row, const MappedColumn<Values> (&columns)[Count], Values &values)
    {
        for (const MappedColumn<Values> &column : columns) {
            const TField &field = *row.fieldByName(column.name);
            std::visit([&](auto member) { readField(field, values.*member); }, column.member);
        }
    }

private:
    static void readField(const TField &field, QString &value);
    static void readField(const TField &field, int &value);
    static void readField(const TField &field, bool &value);
    static void readField(const TField &field, double &value);
    static void readField(const TField &field, QDateTime &value);
    static void readField(const TField &field, Decimal &value);

    void bindOwnedDataSets(TdnSocketConnection *connection);
    void connectionDestroyed();

    QPointer<TdnSocketConnection> m_remoteServer;
    QList<TdnClientDataSet *> m_ownedDataSets;
};
