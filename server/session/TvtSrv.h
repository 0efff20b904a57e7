#pragma once

#include "platform/rpc/RpcServer.h"
#include "server/session/AdminCalls.h"
#include "server/session/CancelCalls.h"
#include "server/session/CommandCalls.h"
#include "server/session/ConsoleCalls.h"
#include "server/session/DataCalls.h"
#include "server/session/LockCalls.h"
#include "server/session/LoginCalls.h"
#include "server/session/ProviderAdminCalls.h"
#include "server/session/RegistryCalls.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/session/UpgradeCalls.h"

// The session object: one per connected client, living on the connection's own
// thread. It holds the session's state and answers the IvtSrv methods by name,
// each area of calls registering its own.
class TvtSrv : public rpc::Service
{
public:
    TvtSrv(const SessionContext &context, const rpc::PeerInfo &peer);
    ~TvtSrv() override;

    rpc::Answer handle(const rpc::Request &request) override;
    bool isLoggedIn() const override { return m_state.isLoggedIn(); }
    const rpc::MethodTable *methods() const override { return &m_methods.table(); }

    int sessionId() const { return m_state.sessionId; }

private:
    void RemoteDataModuleCreate();
    void RemoteDataModuleDestroy();
    void closeConnection() noexcept;

    SessionState m_state;
    SessionMethods m_methods;
    DataCalls m_data;
    LoginCalls m_login;
    LockCalls m_locks;
    RegistryCalls m_registry;
    AdminCalls m_admin;
    UpgradeCalls m_upgrade;
    ProviderAdminCalls m_providerAdmin;
    CommandCalls m_commands;
    ConsoleCalls m_console;
    CancelCalls m_cancels;
};
