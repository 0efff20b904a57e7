#pragma once

#include "platform/data/TClientDataSet.h"

class TdnSocketConnection;

// The client dataset of every form: a provider call with parameters and macros.
// Before each open or execute, a dataset with macros sends them all to the
// server, which keeps them for the provider's next call only.
class TdnClientDataSet : public TClientDataSet
{
    Q_OBJECT
public:
    explicit TdnClientDataSet(QObject *parent = nullptr);

    void setConnection(TdnSocketConnection *connection);
    TdnSocketConnection *connection() const { return m_connection; }

    // Named SQL fragments; their values are strings. Never cleared by the dataset.
    TParams &Macros() { return m_macros; }
    const TParams &Macros() const { return m_macros; }
    void setMacros(const TParams &macros) { m_macros = macros; }

    void execute() override;
    void SendMacros();
    // Replaces Macros() by the provider's macro names.
    void FetchMacros();

protected:
    DataPacket openCursor() override;

private:
    TdnSocketConnection &checkedConnection() const;

    TdnSocketConnection *m_connection = nullptr;
    TParams m_macros;
};
