/*
 * Base of the records read by id: it holds the connection, the datasets bound to it and the
 * conversions from fields to members. A derived Load uses openWithId for a one-off read and
 * reopenWithId for an owned list; readColumns then picks a readField overload by the type of each
 * member. Setting a connection and losing one both end in bindOwnedDataSets, so the owned datasets
 * follow m_remoteServer.
 */
#include "core/objects/vtObject.h"

#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"

namespace {

bool objectsTrace = false;
const int ObjectsUnit = RegisterUnit(QStringLiteral("vtClasses"), objectsTrace, QStringLiteral("business objects"));

// Money as the client reads it: four decimals, exact.
constexpr int CurrencyScale = 4;

} // namespace

TvtObject::TvtObject(QObject *parent) : QObject(parent)
{
}

TdnSocketConnection *TvtObject::RemoteServer() const
{
    return m_remoteServer;
}

void TvtObject::SetRemoteServer(TdnSocketConnection *connection)
{
    if (connection == m_remoteServer)
        return;
    // Otherwise the later deletion of the old connection would call connectionDestroyed and drop
    // the new one. This removes every signal link from the old connection to this object.
    if (m_remoteServer)
        disconnect(m_remoteServer, nullptr, this, nullptr);
    m_remoteServer = connection;
    if (connection)
        connect(connection, &QObject::destroyed, this, &TvtObject::connectionDestroyed);
    bindOwnedDataSets(connection);
}

void TvtObject::SetID(int)
{
}

std::optional<Tdebug> TvtObject::traceScope(const QString &methodName)
{
    if (!objectsTrace)
        return std::nullopt;
    // The caller has to keep the result in a named variable, since the scope ends when the Tdebug
    // is destroyed.
    return std::optional<Tdebug>(std::in_place, 10, methodName, ObjectsUnit);
}

void TvtObject::connectionDestroyed()
{
    m_remoteServer = nullptr;
    // The datasets were given the pointer themselves, so clearing m_remoteServer alone would not
    // reach them.
    bindOwnedDataSets(nullptr);
}

void TvtObject::bindOwnedDataSets(TdnSocketConnection *connection)
{
    for (TdnClientDataSet *dataSet : std::as_const(m_ownedDataSets))
        dataSet->setConnection(connection);
}

TdnClientDataSet *TvtObject::makeOwnedDataSet(const QString &provider)
{
    auto *dataSet = new TdnClientDataSet(this);
    dataSet->setProviderName(provider);
    dataSet->setConnection(m_remoteServer);
    // The list only remembers the dataset for rebinding; as its QObject parent, this object
    // deletes it.
    m_ownedDataSets.append(dataSet);
    return dataSet;
}

std::unique_ptr<TdnClientDataSet> TvtObject::openWithId(const QString &provider, const QString &idParam, int id) const
{
    auto dataSet = std::make_unique<TdnClientDataSet>();
    dataSet->setConnection(m_remoteServer);
    dataSet->setProviderName(provider);
    // Needs the provider name and the connection set above, and has to precede paramByName, which
    // looks idParam up among the fetched parameters.
    dataSet->fetchParams();
    dataSet->params().paramByName(idParam).setAsInteger(id);
    dataSet->open();
    return dataSet;
}

void TvtObject::reopenWithId(TdnClientDataSet &dataSet, const QString &idParam, int id)
{
    dataSet.close();
    dataSet.fetchParams();
    dataSet.params().paramByName(idParam).setAsInteger(id);
    dataSet.open();
}

void TvtObject::readField(const TField &field, QString &value)
{
    value = field.asString();
}

void TvtObject::readField(const TField &field, int &value)
{
    value = field.asInteger();
}

// The flags the server keeps as 1 for yes.
void TvtObject::readField(const TField &field, bool &value)
{
    // Any number other than 1 reads as false, 2 and -1 included.
    value = field.asInteger() == 1;
}

void TvtObject::readField(const TField &field, double &value)
{
    value = field.asFloat();
}

void TvtObject::readField(const TField &field, QDateTime &value)
{
    value = field.asDateTime();
}

void TvtObject::readField(const TField &field, Decimal &value)
{
    value = field.asDecimal().rescaled(CurrencyScale);
}
