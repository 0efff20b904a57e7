/*
 * Builds the texts that describe the running client: its version, a technical block about client
 * and server, and usage statistics. The version texts share one core and differ in how they treat
 * a missing country. The technical block asks the server first, because its answer decides whether
 * the client adds its own system details. The statistics add the current run to counters stored in
 * the user's settings, which are only read here. The build stamp and the session start come from
 * the one record behind RunInfo, so they must be filled in before the texts are asked for.
 */
#include "core/diagnostics/ClientDiagnostics.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/ServerMethods.h"
#include "common/StringUtils.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientData.h"
#include "core/session/ClientShell.h"
#include "platform/settings/SettingsStore.h"

#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <algorithm>

namespace {

bool diagnosticsTrace = false;
const int DiagnosticsUnit =
    RegisterUnit(QStringLiteral("ClientDiagnostics"), diagnosticsTrace, QStringLiteral("diagnostic texts"));

const QString CrLf = QStringLiteral("\r\n");
const QString StatKey = QStringLiteral("Software\\Fenwald\\Dorna\\Stat");
// The server's command that answers its system information.
constexpr int SystemInfoCommand = 3;
// Two columns deeper than the inner headings, which carry their two spaces in their own literals.
constexpr int Indent = 4;

// This computer as name=value lines: the system and its libraries, never the
// names of the computer or its user.
QString clientSysInfo()
{
    // There is no line break at the end; the caller adds its own. The Qt version is that of the
    // library loaded at run time, not the one compiled against.
    return QStringList{
        QStringLiteral("OS=") + QSysInfo::prettyProductName(),
        QStringLiteral("Kernel=") + QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion(),
        QStringLiteral("CPU=%1, %2 threads").arg(QSysInfo::currentCpuArchitecture()).arg(QThread::idealThreadCount()),
        QStringLiteral("Qt=") + QString::fromLatin1(qVersion()),
    }
        .join(CrLf);
}

// The server's part of the technical block; `answered` when it told its system.
struct ServerSysInfo
{
    // Either empty or beginning with a line break, so it can follow the opening brace of the
    // server block directly.
    QString text;
    // Stays false when text holds an error message, so text that is not empty doesn't mean that
    // the server answered.
    bool answered = false;
};

ServerSysInfo serverSysInfo(TdnSocketConnection &connection)
{
    // Without a connection no call is made and the server block stays empty.
    if (!connection.Connected())
        return {};
    try {
        QVariantList output;
        const QVariant result =
            connection.callServer(ServerMethods::Command, {SystemInfoCommand, QVariant()}, &output);
        // A false result or a missing output gives an empty block without an error line; only an
        // exception leaves one.
        if (!result.toBool() || output.isEmpty())
            return {};
        return {CrLf + IndentText(output.first().toString().trimmed(), Indent), true};
    } catch (const std::exception &e) {
        // The failure becomes part of the text, so the rest of the technical block is still built
        // when the server can't answer.
        return {CrLf + QStringLiteral("  ERROR: cmdGetServerSysInfo: ") + QString::fromUtf8(e.what()), false};
    }
}

qint64 storedCounter(const SettingsStore &store, const QString &name)
{
    bool isNumber = false;
    const qint64 value = store.value(StatKey, name).toLongLong(&isNumber);
    // A missing entry or one that is not a number counts as 0, as on a first run.
    return isNumber ? value : 0;
}

QString duration(qint64 seconds)
{
    // MSecsToStr takes milliseconds: 90 seconds are passed as 90000.
    return MSecsToStr(seconds * 1000, false);
}

// "<Common/Version> <ClientVersionFull> [<build stamp>]"
QString versionAndBuild()
{
    return GetLangText(QStringLiteral("Common"), QStringLiteral("Version")) + u' ' + ClientVersionFull()
           + QStringLiteral(" [") + RunInfo().BuildStamp + u']';
}

} // namespace

ClientRunInfo &RunInfo()
{
    // Created at the first call and shared by the whole program. Callers get a reference, so what
    // they write is what the texts here show.
    static ClientRunInfo info;
    return info;
}

QString GetVersionText()
{
    const TCountryRules *countries = CountryRules();
    // Without country rules the text still has its braces, with a placeholder in them.
    const QString country = countries ? countries->GetCountryName() : QStringLiteral("*UNDEF*");
    return versionAndBuild() + QStringLiteral(" {") + country + QStringLiteral("}. ");
}

QString GetShownVersionText()
{
    const TCountryRules *countries = CountryRules();
    // A negative country id is treated like missing rules: the part in braces is left out, where
    // GetVersionText would print it.
    if (!countries || countries->GetCountryID() < 0)
        return versionAndBuild() + QStringLiteral(". ");
    return GetVersionText();
}

QString GetTechInfo(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(diagnosticsTrace, DiagnosticsUnit, "qmFun.GetTechInfo");
    const ServerSysInfo server = serverSysInfo(connection);
    QString client = CrLf + QStringLiteral("Client {") + CrLf + QStringLiteral("  Version: ") + GetVersionText();
    // The client's system details are added only when the server gave none, whether it was not
    // connected, refused or failed.
    if (!server.answered) {
        client += CrLf + QStringLiteral("  SysInfo {") + CrLf + IndentText(clientSysInfo(), Indent) + CrLf
                  + QStringLiteral("  } // client sysinfo");
    }
    return CrLf + QStringLiteral("Tech info: ") + CrLf + client + CrLf + QStringLiteral("} // client") + CrLf + CrLf
           + CrLf + QStringLiteral("Server {") + server.text + CrLf + QStringLiteral("} // server");
}

QString GetUsageStats()
{
    const QDateTime &start = RunInfo().SessionStart;
    const QString version = ClientVersionFull();
    const SettingsStore store(SettingsScope::User);
    // An unset start counts as 0 seconds, and so does a start later than now, which happens when
    // the clock is set back during the run.
    const qint64 thisRun = start.isValid() ? std::max<qint64>(start.secsTo(QDateTime::currentDateTime()), 0) : 0;
    // The stored time of "this version" belongs to an older one until this run ends.
    const bool sameVersion = store.value(StatKey, QStringLiteral("LastVer")).toString() == version;
    // With 600 seconds in this run, 3000 stored for the version and 9000 in all, the texts show
    // 3600 and 9600 seconds as durations. If LastVer names another version, the 3000 are ignored
    // and the version's time is 600, while the total stays 9600.
    const qint64 thisVersion = sameVersion ? storedCounter(store, QStringLiteral("RunTimeCurVer")) : 0;
    return QStringLiteral("Usage Stats:") + CrLf
           + QStringLiteral("Run count: %1").arg(storedCounter(store, QStringLiteral("RunCount"))) + CrLf
           + QStringLiteral("Exceptions caught: %1").arg(storedCounter(store, QStringLiteral("Exceptions"))) + CrLf
           + QStringLiteral("This instance run time: ") + duration(thisRun) + CrLf
           + QStringLiteral("This ver (%1) total run time: ").arg(version) + duration(thisRun + thisVersion)
           + CrLf + QStringLiteral("Total run time: ")
           + duration(thisRun + storedCounter(store, QStringLiteral("RunTime"))) + CrLf;
}

void ShowSendMsg(const QString &text)
{
    clientShell().showSendMessage(text);
}
