#pragma once

#include "common/TxLngManager.h"
#include "common/TxLog.h"
#include "common/TxQueue.h"
#include "core/data/ReportDictionary.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/objects/vtKAgent.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>

class ClientSession;
class TCountryRules;

// What every form of the client shares beside its session: the language
// manager, the client log, the country rules, the current own enterprise and
// the list of them, and the queue that hands the server's change notifications
// to the main window. Created by the program after the session and before any
// form, in the program folder that holds LNG/lng.ini and CountryFlags.rcc;
// throws when the language files cannot be loaded, so that the program does
// not start. Its handlers of the session connection's signals carry the
// client's reaction to connecting, to a logged-in database (version check and
// upgrade), to a lost connection; it also handles an error nobody handled.
class TdmData : public QObject
{
    Q_OBJECT
public:
    static constexpr int ActionQueueIntervalMs = 2000;

    explicit TdmData(ClientSession &session,
                     const QString &programFolder = QCoreApplication::applicationDirPath(), QObject *parent = nullptr);
    ~TdmData() override;

    TdnSocketConnection &SConnection() { return m_connection; }
    TxLngManager &Lng() { return m_lng; }
    TxLog &logClient() { return m_logClient; }
    TvtKAgent &CurrentEnt() { return m_currentEnt; }
    TdnClientDataSet &cdsEnt() { return m_cdsEnt; }
    TxQueue &ActionQueue() { return m_actionQueue; }
    ReportDictionary &reportDictionary() { return m_reportDictionary; }

    // The server's id of this client's session, given when the socket opened.
    int ClientID() const { return m_clientID; }

    // Queues a change notification: `cParam` is what changed, `sourceAddr` the
    // session that changed it, `cType` is carried along.
    void q_Add(int cType, int cParam, int sourceAddr);

    // The program's handler of an error nobody else handled (the shell calls it
    // for exceptions that reach the event loop): a lost connection starts the
    // reconnect, anything else is counted and shown.
    void ApplicationEvents1Exception(const QObject *sender, const std::exception &error);

signals:
    // A queued change notification, for the main window to pass on to its
    // navigation windows.
    void DoAction(int sourceAddr, int param);

private:
    void loadLanguages(const QString &programFolder);
    void SConnectionAfterConnect();
    void SConnectionAfterDBConnect();
    void SConnectionLossConnect();
    void CurrentEntChange();
    // False when the session is not logged in yet: the check waits for the login.
    bool checkDatabaseVersion();
    void offerUpgrade(const QString &dbVersion);
    bool backUpBeforeUpgrade();
    void countException();

    TdnSocketConnection &m_connection;
    TxLog m_logClient;
    TxLngManager m_lng;
    std::unique_ptr<TCountryRules> m_countryRules;
    TxQueue m_actionQueue;
    TvtKAgent m_currentEnt;
    TdnClientDataSet m_cdsEnt;
    ReportDictionary m_reportDictionary;
    int m_clientID = 0;
    int m_exceptionCount = 0;
    bool m_inAfterDBConnect = false;
};

// The data module while it exists, else nullptr.
TdmData *dmData();

// "major.minor.release" and "major.minor.release.build" of the program, as the
// data module read them; "0.0.0" and "0.0.0.0" before.
QString ClientVersion();
QString ClientVersionFull();

// How the program's version compares with the database's.
enum class VersionCheck { Equal, ClientNewer, ClientOlder, CannotCheck };
VersionCheck CheckVersions(const QString &clientVersion, const QString &dbVersion);

// The text shown for an error nobody handled, and whether the message box
// offers the error tools (trace, copy, send). `serverLastError` is the
// server's last error text, when the server has one.
struct UnhandledErrorText
{
    QString text;
    bool withErrorTools = false;
};
UnhandledErrorText DescribeUnhandledError(const std::exception &error, const QString &serverLastError);
// Whether the error means that the connection to the server is gone.
bool IsLostConnectionError(const std::exception &error);
