#pragma once

#include "platform/data/IAppServer.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TParams.h"

// A dataset filled by a named provider of an application server. Local edits stay
// local: nothing is sent back. Errors of the server pass through unchanged.
class TClientDataSet : public TDataSet
{
    Q_OBJECT

public:
    explicit TClientDataSet(QObject *parent = nullptr);

    // Not owned.
    void setRemoteServer(IAppServer *server) { m_remoteServer = server; }
    IAppServer *remoteServer() const { return m_remoteServer; }
    void setProviderName(const QString &name) { m_providerName = name; }
    const QString &providerName() const { return m_providerName; }
    // Sent with every call; output values come back into them.
    TParams &params() { return m_params; }
    const TParams &params() const { return m_params; }

    // Runs the provider without rows.
    virtual void execute();
    // Replaces params() by the provider's parameter list.
    void fetchParams();

protected:
    DataPacket openCursor() override;

private:
    // Throws EDatabaseError when the server or the provider name is missing.
    IAppServer &checkedServer() const;

    IAppServer *m_remoteServer = nullptr;
    QString m_providerName;
    TParams m_params;
};
