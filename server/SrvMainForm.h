#pragma once

#include "server/session/TxConnection.h"

#include <functional>
#include <memory>

namespace srv {
class TdmData;
}
class TxSrvDB;

// What the server's main window works with.
struct SrvMainFormContext
{
    srv::TdmData &dmData;
    TxSrvDB &srvDB;
    DbAccount dbAccount;
};

// The main window of a server that runs with its window: created hidden during
// start-up, with its icon in the notification area once start-up is done.
class SrvMainForm
{
public:
    virtual ~SrvMainForm() = default;
    virtual void AddTrayIcon() = 0;
};

using SrvMainFormFactory = std::function<std::unique_ptr<SrvMainForm>(const SrvMainFormContext &context)>;
