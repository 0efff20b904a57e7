#pragma once

class TxSrvDB;
struct ServerRuntime;

// On a server's first start no database is registered: make one from the
// template and register it as the default, so that the server can be used at once.
// Throws std::runtime_error when the template cannot be copied.
void createFirstDatabase(TxSrvDB &srvDB, const ServerRuntime &runtime);
