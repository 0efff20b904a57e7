#pragma once

#include <QList>
#include <QString>
#include <optional>

// Looks for the application servers of the local network: sends the discovery
// probe to every broadcast address of this computer's networks and to this
// computer itself, and collects the answers that come within `waitMs`. The
// discovery port is the user's setting DiscoveryPort under
// Software\Fenwald\Dorna, by default the protocol's.
struct DiscoveredServer
{
    // What the login dialog takes as its host text: the address, with ":port"
    // unless the server listens on the default port; "localhost" for this computer.
    QString hostText;
    QString name;

    bool operator==(const DiscoveredServer &) const = default;
};

QList<DiscoveredServer> DiscoverServers(int waitMs);

// The host text of the application server this computer runs ("localhost",
// or "localhost:<port>" for another port than the default), when it answers
// the probe within `waitMs`.
std::optional<QString> LocalServerHostText(int waitMs);
