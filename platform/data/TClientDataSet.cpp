/*
 * Fetches rows, runs a provider or reads its parameter list over the application server interface;
 * all three calls first pass checkedServer, so a missing server or provider name throws before
 * anything is sent.
 */
#include "platform/data/TClientDataSet.h"

#include "platform/data/DataError.h"

TClientDataSet::TClientDataSet(QObject *parent) : TDataSet(parent) {}

IAppServer &TClientDataSet::checkedServer() const
{
    if (!m_remoteServer)
        throw EDatabaseError(QStringLiteral("Dataset '%1' has no remote server").arg(objectName()));
    if (m_providerName.isEmpty())
        throw EDatabaseError(QStringLiteral("Dataset '%1' has no provider name").arg(objectName()));
    return *m_remoteServer;
}

DataPacket TClientDataSet::openCursor()
{
    IAppServer &server = checkedServer();
    int recordsOut = 0;
    QVariant ownerData;
    return server.AS_GetRecords(m_providerName, -1, recordsOut, 0, QString(), m_params, ownerData);
}

void TClientDataSet::execute()
{
    IAppServer &server = checkedServer();
    QVariant ownerData;
    server.AS_Execute(m_providerName, QString(), m_params, ownerData);
}

void TClientDataSet::fetchParams()
{
    IAppServer &server = checkedServer();
    QVariant ownerData;
    // Assigned only once the call has returned, so a server error leaves the old parameters in
    // place.
    m_params = server.AS_GetParams(m_providerName, ownerData);
}
