/*
 * Adds the length of the finished session to counters kept in the user's settings. The stored
 * LastVer decides whether the per-version counter goes on or starts again.
 */
#include "shell/RunTimeCounters.h"

#include "platform/settings/SettingsStore.h"

#include <algorithm>

namespace {

const QString StatKey = QStringLiteral("Software\\Fenwald\\Dorna\\Stat");

qint64 storedSeconds(const SettingsStore &store, const QString &name)
{
    bool isNumber = false;
    const qint64 value = store.value(StatKey, name).toLongLong(&isNumber);
    return isNumber ? value : 0;
}

} // namespace

void UpdateRunTimeCounters(const QDateTime &sessionStart, const QDateTime &now, const QString &clientVersion)
{
    if (!sessionStart.isValid())
        return;
    // A clock set back during the run would give a negative length; it counts as 0 so the totals
    // do not shrink.
    const qint64 seconds = std::max<qint64>(sessionStart.secsTo(now), 0);
    SettingsStore store(SettingsScope::User);
    // A missing LastVer counts as the running version, so a RunTimeCurVer already stored is kept.
    const QString lastVersion = store.value(StatKey, QStringLiteral("LastVer"), clientVersion).toString();
    // LastVer must be compared before it is overwritten below. With 500 stored and a run of 60
    // seconds, the same version gives 560 and another one gives 60.
    const qint64 thisVersion = lastVersion == clientVersion ? storedSeconds(store, QStringLiteral("RunTimeCurVer")) : 0;
    store.setValue(StatKey, QStringLiteral("RunTimeCurVer"), thisVersion + seconds);
    store.setValue(StatKey, QStringLiteral("RunTime"), storedSeconds(store, QStringLiteral("RunTime")) + seconds);
    store.setValue(StatKey, QStringLiteral("LastVer"), clientVersion);
    store.sync();
}
