#pragma once

#include <QString>
#include <optional>

class QNetworkAccessManager;

// What the client sends to the maker's web host: the usage report (run count
// and version) with the update check after a login, and whatever else the
// shell sends there. Nothing leaves this computer unless the host is set
// (MakerWebHost) and the user agreed: the question is asked once, when a host
// is set, and the answer kept as MakerWeb (1 or 0) under Software\Fenwald\Dorna.
bool MakerWebAgreed();
// The same without asking: the host is set and the user has agreed already.
bool MakerWebAllowed();

// A newer version the update check's answer names.
struct UpdateNotice
{
    QString version;
    QString built;
};

// The answer's lines name=value: "ver" (up to four numbers separated by dots;
// anything else counts as none) and "built" (a short date text). The version
// to remember as the last announced one is "ver" (empty without one); a notice
// is due when it is higher than the last announced version, or than the
// client's own when none was announced yet.
struct UpdateCheck
{
    QString versionToRemember;
    std::optional<UpdateNotice> notice;
};
UpdateCheck ReadUpdateAnswer(const QString &answer, const std::optional<QString> &lastAnnounced,
                             const QString &clientVersion);

// After a login, when the user agreed: sends the usage report with `runCount`
// over HTTPS while the progress window shows, and tells the user of a newer
// version once. A failed request is silent. `transport` replaces the network.
void ReportUsageAndCheckUpdates(int runCount, QNetworkAccessManager *transport = nullptr);
