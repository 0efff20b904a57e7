#pragma once

#include "core/session/ProfileValues.h"

#include <optional>

class TdnSocketConnection;
class TvtKAgent;

// The own enterprises of the session: the data module's current enterprise
// and its list of them. Server errors reach the caller unchanged.

// Whether an own enterprise exists; the main window offers the start wizard
// while it does not. Set by GetCurrentEnt.
bool EntDefined();
// Makes own enterprise `kaID` the default one, inside the caller's transaction
// when there is one, and the data module's current enterprise.
void MakeDefaultEnt(TdnSocketConnection &connection, int kaID);
// Re-reads the data module's list of own enterprises, staying on the current one.
void RefreshEnts();
// Loads the default own enterprise into the data module's current enterprise
// and stands its list on it; answers its id, 0 when there is none.
int GetCurrentEnt(TdnSocketConnection &connection);
// The requisites documents and prints name of own enterprise `ent`, loaded
// with its addresses and accounts: its current address and account.
EntRequisites EntRequisitesOf(const TvtKAgent &ent);
// The requisites of the own enterprise a document names (`entid`), which need
// not be the session's current one; the current one for a document naming none.
EntRequisites DocumentEntRequisites(TdnSocketConnection &connection, std::optional<int> entid);
