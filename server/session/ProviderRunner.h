#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/fb/FbStatement.h"
#include "platform/rpc/DataPacketEncoder.h"
#include "server/session/LookupColumnsSink.h"
#include "server/tables/ReservationTable.h"

#include <QList>
#include <memory>
#include <optional>

class RowSink;
class SecretBox;
class SessionState;
struct ProviderHeader;
struct ProviderLookup;
struct LookupStatement;
struct ProviderRight;
struct TProvInfo;

// Runs a session's providers on its connection: the right and the macros a
// provider declares are checked first, parameters named "session_..." are
// bound from the session, never from the client, passwords as their hashes,
// and secrets sealed; secret columns are opened for administrators only.
class ProviderRunner
{
public:
    explicit ProviderRunner(SessionState &state) : m_state(state) {}

    // Throws RemoteError(AccessDenied) unless the session's user has the right.
    void checkRight(const ProviderRight &right);
    // The same, when any one of the rights will do.
    void checkAnyRight(const QList<ProviderRight> &rights);
    // Throws RemoteError(AccessDenied) unless the user may run the provider,
    // and RemoteError(BadArguments) when a macro holds what it may not.
    void checkCall(const TProvInfo &info);
    // Runs the provider in the open transaction, writing its rows into `sink`;
    // one whose macro holds any statement runs on the console's attachment.
    void run(TProvInfo &info, const TParams &params, int maxRows, RowSink &sink);
    // Every row of the provider, as run() writes them. A provider that
    // declares parts is read in ranges of its ids side by side on
    // attachments of their own, unless the client's transaction is open.
    void readAll(TProvInfo &info, const TParams &params, rpc::DataPacketEncoder &encoder);
    // Executes the provider in the open transaction once per row of `rows`,
    // prepared once: a row's column gives the parameter of its name, `params`
    // the rest. The right and the macros are checked once, before any row.
    // A provider whose macro holds any statement is refused.
    void runEachRow(TProvInfo &info, const TParams &params, const DataPacket &rows);
    // The parameters the provider's text takes from a client; checked as a run is.
    TParams describeParams(const TProvInfo &info);

private:
    // What the session's rows show besides the database's: the reservations
    // that count for it, and whether its user sees purchase prices.
    struct SessionView
    {
        HeldStock held;
        bool withholdsPurchasePrices = false;
    };

    fb::Statement prepare(TProvInfo &info);
    fb::Statement prepareIn(fb::Transaction &transaction, TProvInfo &info);
    void runOnConsole(TProvInfo &info, const TParams &params, int maxRows, RowSink &sink);
    HeldStock reservationsFor(const ProviderHeader &header) const;
    bool withholdsPurchasePrices(const ProviderHeader &header);
    void runPrepared(const ProviderHeader &header, fb::Statement &statement, const TParams &values,
                     const SessionView &view, RowSink &sink, int maxRows);
    QList<TParams> rangesBeside(const ProviderHeader &header, const TParams &values);
    std::optional<std::pair<qint64, qint64>> idBounds(const QString &boundsProvider);
    LookupColumnsSink::Lookup prepareLookup(const ProviderLookup &declared, std::unique_ptr<LookupStatement> &prepared);
    bool hasRight(const ProviderRight &right);
    static QString refusalText(const ProviderRight &right);
    void checkMacros(const TProvInfo &info);
    TParams bindValues(const ProviderHeader &header, const TParams &statementParams, const TParams &given) const;
    // The value a given parameter binds: a password as its hash, a secret sealed, anything else as it is.
    QVariant boundValue(const ProviderHeader &header, const TParam &given) const;
    const SecretBox &secretBox() const;
    QVariant sealedValue(const TParam &given) const;
    std::optional<QString> revealedSecret(const QString &sealed) const;
    // What the temporary reservations that count for the session hold of each batch.
    HeldStock countedReservations() const;

    SessionState &m_state;
};
