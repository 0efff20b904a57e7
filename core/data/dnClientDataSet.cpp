/*
 * Puts the dataset's macros in front of its provider calls: openCursor and execute both send them
 * through checkedConnection first, then leave the call itself to the base class.
 */
#include "core/data/dnClientDataSet.h"

#include "core/data/dnSocketConnection.h"
#include "platform/data/DataError.h"

TdnClientDataSet::TdnClientDataSet(QObject *parent) : TClientDataSet(parent)
{
}

void TdnClientDataSet::setConnection(TdnSocketConnection *connection)
{
    m_connection = connection;
    setRemoteServer(connection);
}

TdnSocketConnection &TdnClientDataSet::checkedConnection() const
{
    // The macro calls belong to TdnSocketConnection, so a dataset never given one stops here,
    // named by its objectName.
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("%1: no connection to the application server").arg(objectName()));
    return *m_connection;
}

DataPacket TdnClientDataSet::openCursor()
{
    if (!m_macros.isEmpty())
        SendMacros();
    return TClientDataSet::openCursor();
}

void TdnClientDataSet::execute()
{
    if (!m_macros.isEmpty())
        SendMacros();
    TClientDataSet::execute();
}

void TdnClientDataSet::SendMacros()
{
    checkedConnection().AS_SetMacros(providerName(), m_macros);
}

void TdnClientDataSet::FetchMacros()
{
    QVariant ownerData;
    m_macros = checkedConnection().AS_GetMacros(providerName(), ownerData);
}
