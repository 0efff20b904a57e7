/*
 * Holds the client's data module, which ties the session's server connection to the language
 * texts, the country rules and the handling of errors nobody caught. Connecting fetches the
 * session id; opening the database then compares versions, offers an upgrade if the client is
 * newer, and loads the enterprise list and the user's access rights. The constructor publishes the
 * module, its language manager and its country rules through global pointers, and the destructor
 * withdraws them. Unhandled errors either start the reconnect handling or are turned into a
 * message by DescribeUnhandledError.
 */
#include "core/session/ClientData.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "common/VersionInfo.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "core/session/LoginSession.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "platform/rpc/RpcError.h"

#include <QDir>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QStandardPaths>

namespace {

bool dataTrace = false;
const int DataUnit = RegisterUnit(QStringLiteral("ClientData"), dataTrace, QStringLiteral("client data module"));

// Not owned: the constructor sets it and the destructor clears it, so dmData() returns null
// outside the module's lifetime.
TdmData *instance = nullptr;
// These zeros stay in place when the program's file version cannot be read.
QString clientVersion = QStringLiteral("0.0.0");
QString clientVersionFull = QStringLiteral("0.0.0.0");

const QString StatKey = QStringLiteral("Software\\Fenwald\\Dorna\\Stat");
const QString ExceptionsValue = QStringLiteral("Exceptions");
const QString BackupExtension = QStringLiteral(".fbk");
constexpr int TraceDumpEntries = 1000;

QString commonText(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QLatin1String(key));
}

QString invalidPacketText()
{
    return GetLangText(QStringLiteral("ErrorsServer"), QStringLiteral("InvDatPack"));
}

// False without an application object as well as for a plain QCoreApplication, since qobject_cast
// turns both into null.
bool hasGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void restoreDefaultCursor()
{
    if (!hasGui())
        return;
    // Override cursors form a stack, and an exception may have skipped several restore calls, so
    // all of them are popped and not just the top one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void readClientVersion()
{
    quint32 mostSignificant = 0;
    quint32 leastSignificant = 0;
    if (!TVersionInfo().GetFileVersion(mostSignificant, leastSignificant))
        return;
    const quint32 major = mostSignificant >> 16;
    const quint32 minor = mostSignificant & 0xffff;
    const quint32 release = leastSignificant >> 16;
    const quint32 build = leastSignificant & 0xffff;
    clientVersion = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release);
    clientVersionFull = QStringLiteral("%1.%2").arg(clientVersion).arg(build);
}

QString classNameOf(const QObject *sender)
{
    return sender ? QString::fromLatin1(sender->metaObject()->className()) : QStringLiteral("(none)");
}

bool containsText(const QString &text, QStringView part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

} // namespace

// The module keeps a reference to the session's connection, not a copy, so the session must
// outlive it.
TdmData::TdmData(ClientSession &session, const QString &programFolder, QObject *parent)
    : QObject(parent), m_connection(session.connection())
{
    TDEBUG_SCOPE(dataTrace, DataUnit, "TdmData.DataModuleCreate");
    connect(&m_connection, &TdnSocketConnection::AfterConnect, this, &TdmData::SConnectionAfterConnect);
    connect(&m_connection, &TdnSocketConnection::AfterDBConnect, this, &TdmData::SConnectionAfterDBConnect);
    connect(&m_connection, &TdnSocketConnection::LossConnect, this, &TdmData::SConnectionLossConnect);
    m_reportDictionary.setConnection(&m_connection);
    loadLanguages(programFolder);
    // Set after loadLanguages, which can throw. A constructor that throws runs no destructor, so a
    // pointer set earlier would be left dangling.
    instance = this;
    m_currentEnt.SetRemoteServer(&m_connection);
    connect(&m_currentEnt, &TvtObject::OnChange, this, &TdmData::CurrentEntChange);
    m_cdsEnt.setObjectName(QStringLiteral("cdsEnt"));
    m_cdsEnt.setProviderName(QStringLiteral("pKAgent_EntsList"));
    m_cdsEnt.setConnection(&m_connection);
    m_actionQueue.setCheckInterval(ActionQueueIntervalMs);
    // Passes the queued values on in swapped order, Value2 first. Receivers of DoAction depend on
    // that order.
    m_actionQueue.OnAction = [this](const TxQueueAction &action) {
        emit DoAction(action.Value2.toInt(), action.Value1.toInt());
    };
    m_logClient.setFileName(QDir(programFolder).filePath(QStringLiteral("Client_add.log")));
    readClientVersion();
    QDir().mkpath(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                      .filePath(QStringLiteral("Velto-Soft")));
    m_countryRules = std::make_unique<TCountryRules>(QDir(programFolder).filePath(QStringLiteral("CountryFlags.rcc")));
    // Hands out a plain pointer while the member keeps ownership, so the destructor has to take it
    // back.
    SetCountryRules(m_countryRules.get());
    // The counter goes on from the last run: the login dialog reports it.
    if (!ReadFromRegInt(StatKey, ExceptionsValue, m_exceptionCount, RegRoot::HKCU))
        m_exceptionCount = 0;
}

TdmData::~TdmData()
{
    TDEBUG_SCOPE(dataTrace, DataUnit, "TdmData.DataModuleDestroy");
    // Each global is cleared only if it still points to this module's object; one that something
    // else has set in the meantime is left alone.
    if (CountryRules() == m_countryRules.get())
        SetCountryRules(nullptr);
    if (LangManager() == &m_lng)
        SetLangManager(nullptr);
    if (instance == this)
        instance = nullptr;
}

void TdmData::loadLanguages(const QString &programFolder)
{
    try {
        m_lng.setCfgFile(QDir(programFolder).filePath(QStringLiteral("LNG/lng.ini")));
        m_lng.setActive(true);
    } catch (const std::exception &) {
        // Written out in English because the language file that would supply the text is the very
        // thing that failed to load. The error is then passed on, so the module is not created
        // without its texts.
        ShowMessageDlg(QStringLiteral("Unable to load language resource file!"), mdkError, mdbOk);
        throw;
    }
    m_lng.setLog(&m_logClient);
    m_lng.setDefaultSection(QStringLiteral("Common"));
    SetLangManager(&m_lng);
}

// Only queues the action. It reaches listeners later as DoAction, when the queue hands it out.
void TdmData::q_Add(int cType, int cParam, int sourceAddr)
{
    m_actionQueue.Add(cType, cParam, sourceAddr);
}

// Runs on every connect, so a reconnect replaces the session id with the one the server gives
// then.
void TdmData::SConnectionAfterConnect()
{
    TDEBUG_SCOPE(dataTrace, DataUnit, "TdmData.SConnectionAfterConnect");
    // No callback object goes with it: the server answers the session id all the same.
    m_clientID = m_connection
                     .callServer(ServerMethods::SetClientInfo,
                                 {m_connection.SelfIP(), m_connection.SelfName(), QVariant()})
                     .toInt();
}

void TdmData::SConnectionAfterDBConnect()
{
    TDEBUG_SCOPE(dataTrace, DataUnit, "TdmData.SConnectionAfterDBConnect");
    // The dialogs of the version check let a reconnect come back here: it checks nothing again.
    if (!m_inAfterDBConnect) {
        // Resets the flag on every way out, the early return and exceptions included; otherwise
        // later connects would skip the version check.
        const QScopedValueRollback<bool> reentry(m_inAfterDBConnect, true);
        // False means that nobody is logged in yet. Nothing is loaded then, and the login comes
        // back here.
        if (!checkDatabaseVersion())
            return;
        // Comes after the version check, so the list is read after any upgrade has finished.
        DSRefresh(&m_cdsEnt, QStringLiteral("kaid"), 0, true);
    }
    // Also reached by a nested call, but the rights are loaded only if they are not there yet.
    if (!IsUserAccessLoaded())
        InitUserAccess(m_connection, Profile().UserID);
}

// Returns false only when the server refuses because nobody is logged in; other errors go on to
// the caller. Differing versions still return true, so the client continues after the message.
bool TdmData::checkDatabaseVersion()
{
    QString dbVersion;
    try {
        dbVersion = m_connection.callServer(ServerMethods::db_CheckVersion, {ClientVersion()}).toString();
    } catch (const rpc::RemoteError &e) {
        // Before the login the server answers nothing else; the login runs this again.
        if (e.category() != rpc::ErrorCategory::NotLoggedIn)
            throw;
        return false;
    }
    switch (CheckVersions(ClientVersion(), dbVersion)) {
    case VersionCheck::Equal:
        break;
    case VersionCheck::CannotCheck:
        WriteToLog(QStringLiteral("! version check: the database's version \"%1\" cannot be compared with %2")
                       .arg(dbVersion, ClientVersion()));
        break;
    case VersionCheck::ClientOlder:
        ShowMessageDlg(commonText("OldClientVersionError").arg(dbVersion), mdkError, mdbOk);
        break;
    case VersionCheck::ClientNewer:
        offerUpgrade(dbVersion);
        break;
    }
    return true;
}

void TdmData::offerUpgrade(const QString &dbVersion)
{
    // Only the administrator may upgrade: the others go on with the older database.
    if (Profile().UserID != 0) {
        ShowMessageDlg(commonText("NewClientVersionAdminOnly").arg(dbVersion, ClientVersion()), mdkWarning, mdbOk);
        return;
    }
    // Declining is no failure: the client carries on with the older database.
    if (!clientShell().confirmUpgrade(commonText("NewClientVersionError").arg(ClientVersion())))
        return;
    // Stays false when the backup fails, so a failed backup ends the same way as a failed upgrade:
    // with a message and the end of the program.
    bool upgraded = false;
    if (backUpBeforeUpgrade()) {
        // The server upgrades the session's database with nobody else on it.
        const QVariant result =
            CallServerTask(m_connection, commonText("Upgrading"), ServerMethods::db_DoUpdate, {ClientVersion()});
        // The server reports success as 0; any other number counts as failure.
        upgraded = result.toInt() == 0;
    }
    if (!upgraded) {
        ShowMessageDlg(commonText("UpdateFailed") + GetServerLastError(m_connection), mdkError, mdbOk, QString(), false,
                       true);
        clientShell().terminate();
        return;
    }
    ShowMessageDlg(commonText("UpdateSuccess").arg(ClientVersion()), mdkInformation, mdbOk);
}

// The server backs the database up before every upgrade in any case; this is
// a copy under the name the user chose, and choosing none skips it.
bool TdmData::backUpBeforeUpgrade()
{
    const std::optional<QString> name = clientShell().askBackupFileName(commonText("ChooseBackupFile"));
    // No name means the user wants no copy, which must not stop the upgrade, hence true.
    if (!name)
        return true;
    // Adds the extension only when it is missing, whatever its case: "copy" becomes "copy.fbk",
    // while "copy.FBK" stays as it is.
    const QString file = name->endsWith(BackupExtension, Qt::CaseInsensitive) ? *name : *name + BackupExtension;
    const QString progressText = GetLangText(QStringLiteral("frmMain"), QStringLiteral("Backuping"));
    const QVariantList args{file, m_connection.DBID()};
    if (CallServerTask(m_connection, progressText, ServerMethods::db_Backup, args).toInt() == 0) {
        ShowMessageDlg(commonText("BackupSuccess"), mdkInformation, mdbOk);
        return true;
    }
    ShowMessageDlg(commonText("BackupError") + GetServerLastError(m_connection), mdkError, mdbOk, QString(), false,
                   true);
    return false;
}

void TdmData::SConnectionLossConnect()
{
    TDEBUG_SCOPE(dataTrace, DataUnit, "TdmData.SConnectionLossConnect");
    ConnectionLost(m_connection);
}

// Keeps the profile's copy of the enterprise details and the main window's caption in step with
// the current enterprise. An unnamed one gets a placeholder text.
void TdmData::CurrentEntChange()
{
    TDEBUG_SCOPE(dataTrace, DataUnit, "TdmData.CurrentEntChange");
    Profile().CurrentEntInfo = EntRequisitesOf(m_currentEnt);
    const QString &name = m_currentEnt.values().name;
    clientShell().setMainCaption(name.isEmpty() ? commonText("EmptyEnt") : name);
}

void TdmData::ApplicationEvents1Exception(const QObject *sender, const std::exception &error)
{
    TDEBUG_SCOPE(dataTrace, DataUnit, "TfrmMain.ApplicationEvents1Exception");
    // Done before any dialog opens, so that a wait cursor left by the failed work does not stay
    // over it.
    restoreDefaultCursor();
    MarkError();
    // The reconnect question is open: what fails meanwhile is its consequence.
    if (IsReconnecting())
        return;
    // Lost connections are counted too, as this comes before they are told apart. Errors during a
    // reconnect are not, because the method has already returned.
    countException();
    const QString message = QString::fromUtf8(error.what());
    if (IsLostConnectionError(error)) {
        WriteToLog(QStringLiteral("! Exception in ") + classNameOf(sender) + QStringLiteral(": ") + message);
        ConnectionLost(m_connection);
        return;
    }
    // The server can be asked only while connected; otherwise the description has to do without
    // its text.
    const QString serverLastError = m_connection.Connected() ? GetServerLastError(m_connection, true) : QString();
    const UnhandledErrorText described = DescribeUnhandledError(error, serverLastError);
    QString text;
    if (described.withErrorTools) {
        text = commonText("ErrorOccured") + QStringLiteral(":  ") + described.text;
    } else {
        text = commonText("ErrorOccuredNoAdd") + QStringLiteral(":  ") + described.text;
        // This dialog comes without the error tools, so the recent trace is written to the log
        // instead.
        WriteToLog(GetTraceDump(false, TraceDumpEntries), false);
    }
    ShowMessageDlg(text, mdkError, mdbOk, QString(), false, described.withErrorTools);
}

void TdmData::countException()
{
    ++m_exceptionCount;
    // Stored at every exception, so the count survives a crash. If storing fails, that is only
    // logged and the count in memory goes on.
    if (!WriteToRegInt(StatKey, ExceptionsValue, m_exceptionCount, RegRoot::HKCU))
        WriteToLog(QStringLiteral("! the exception counter cannot be stored: ") + RegLastError());
}

TdmData *dmData()
{
    return instance;
}

QString ClientVersion()
{
    return clientVersion;
}

QString ClientVersionFull()
{
    return clientVersionFull;
}

VersionCheck CheckVersions(const QString &clientVersion, const QString &dbVersion)
{
    // The database version is the first argument, so 1 means that the client is newer and 2 that
    // it is older. Swapping the arguments would offer upgrades to outdated clients.
    switch (CompareVersions(dbVersion, clientVersion)) {
    case 0:
        return VersionCheck::Equal;
    case 1:
        return VersionCheck::ClientNewer;
    case 2:
        return VersionCheck::ClientOlder;
    default:
        return VersionCheck::CannotCheck;
    }
}

// Picks the text to show and whether the dialog offers the error tools. The order matters:
// refusals come first, then remote errors by category, and only the rest are searched for known
// phrases.
UnhandledErrorText DescribeUnhandledError(const std::exception &error, const QString &serverLastError)
{
    const QString message = QString::fromUtf8(error.what());
    // What the server could name reads in words; the texts below are for the rest.
    if (dynamic_cast<const RefusalError *>(&error))
        return {message, false};
    if (const auto *remote = dynamic_cast<const rpc::RemoteError *>(&error)) {
        switch (remote->category()) {
        case rpc::ErrorCategory::Protocol:
            return {serverLastError.isEmpty() ? invalidPacketText() : serverLastError.trimmed(), false};
        case rpc::ErrorCategory::Corrupt:
            return {invalidPacketText(), false};
        case rpc::ErrorCategory::ForeignKey:
            return {commonText("Err_CantDelRefdItem"), false};
        default:
            // Every remote error returns inside this switch, so its text never reaches the phrase
            // checks below.
            return {message, true};
        }
    }
    // Errors that carry no category are told apart by their text alone.
    if (containsText(message, u"Invalid data packet"))
        return {serverLastError.isEmpty() ? invalidPacketText() : serverLastError.trimmed(), false};
    if (containsText(message, u"database file appears corrupt")
        || containsText(message, u"internal gds software consistency check"))
        return {invalidPacketText(), false};
    if (containsText(message, u"Field type mismatch"))
        return {commonText("Err_DBFixReq"), false};
    if (containsText(message, u"Access violation"))
        return {commonText("Err_AccessViol"), true};
    // The server's last error is searched as well, since the exception's own text may not mention
    // the foreign key.
    if (containsText(message, u"FOREIGN KEY") || containsText(serverLastError, u"FOREIGN KEY"))
        return {commonText("Err_CantDelRefdItem"), false};
    return {message, true};
}

bool IsLostConnectionError(const std::exception &error)
{
    if (dynamic_cast<const rpc::TransportError *>(&error))
        return true;
    // A remote error is an answer from the server, so the connection still works, even if its text
    // happens to mention a socket error. This check must therefore come before the text search.
    if (dynamic_cast<const rpc::RemoteError *>(&error))
        return false;
    return containsText(QString::fromUtf8(error.what()), u"socket error");
}
