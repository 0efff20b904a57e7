#pragma once

#include <QDateTime>
#include <QString>

// At the end of a run: adds its whole seconds since the login dialog first
// opened (`sessionStart`; nothing without one) to the run times under
// Software\Fenwald\Dorna\Stat of the user: "RunTime" in all, "RunTimeCurVer"
// of `clientVersion`, which starts from 0 when "LastVer" names another
// version; then "LastVer" := `clientVersion`.
void UpdateRunTimeCounters(const QDateTime &sessionStart, const QDateTime &now, const QString &clientVersion);
