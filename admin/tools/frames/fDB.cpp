/*
 * Lists the registered databases from one provider and their parameters from another, which is
 * read again just before each opening of the list so that the Path column can look up its text.
 * Whether a row is the database in use is decided in one method; the tick mark, the Reconnect
 * action and the refusals to drop or reconnect all rest on it. Dropping and reconnecting both ask
 * for the session user's password first. A successful reconnect ends in a session reload, which
 * destroys this frame.
 */
#include "admin/tools/frames/fDB.h"

#include "admin/tools/AdminTexts.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientShell.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/dnDBGrid.h"

#include <QAction>
#include <QMenu>

namespace {

const QString Section = QStringLiteral("fmDB");
// PathOf compares this parameter name exactly, case included; no match leaves the Path cell empty.
const QString DataSourceName = QStringLiteral("Data Source");
constexpr int CurrColumnWidth = 60;

QString text(const char *key)
{
    return AdminText(Section, key);
}

} // namespace

TfmDB::TfmDB(QWidget *parent) : FittedListFrame(parent), aReconnect(new QAction(QStringLiteral("Reconnect"), this))
{
    aReconnect->setObjectName(QStringLiteral("aReconnect"));
    addAction(aReconnect);
    pmMain->addAction(aReconnect);
    connect(aReconnect, &QAction::triggered, this, [this] { runReporting([this] { aReconnectExecute(); }); });
    FillColumn = QStringLiteral("colPath");
    FirstColumn = QStringLiteral("colCurr");
    FirstColumnWidth = CurrColumnWidth;
    setObjectName(QStringLiteral("fmDB"));
    KeyField = QStringLiteral("dbid");
    cdsMain->setProviderName(QStringLiteral("pSysDB_List"));
    // The parameters are fetched before the rows, because colPath computes its text from cdsParams
    // rather than from a field of the list.
    cdsMain->beforeOpen = [this](TDataSet &) { readParams(); };
    grdMain->setKeyFieldName(KeyField);
    grdMain->setColumns({
        {.name = QStringLiteral("colCurr"), .fieldName = QStringLiteral("def"), .caption = QStringLiteral("Curr"),
         .width = CurrColumnWidth,
         .getText = [this](const QVariant &value, int row) {
             // A negative row stands for no data row: it gets id 0 and valueAt is not asked for
             // it.
             const int dbid = row < 0 ? 0 : cdsMain->valueAt(row, cdsMain->fieldByName(u"dbid")->index()).toInt();
             return IsConnectedDatabase(dbid, value.toInt() == 1) ? QStringLiteral("\u2714") : QString();
         }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("desc"), .caption = QStringLiteral("Name"),
         .width = 200},
        {.name = QStringLiteral("colPath"), .fieldName = QStringLiteral("dbid"), .caption = QStringLiteral("Path"),
         .width = 360, .getText = [this](const QVariant &value, int) { return PathOf(value.toInt()); }},
    });
}

TfmDB::~TfmDB() = default;

void TfmDB::readParams()
{
    cdsParams = OpenProvider(Connection(), QStringLiteral("pSysDBParams_List"));
}

QString TfmDB::PathOf(int dbid) const
{
    // Until the list has been opened once there is no parameter set, and the path is simply empty.
    if (!cdsParams || !cdsParams->isActive())
        return QString();
    const int dbidField = cdsParams->fieldByName(u"dbid")->index();
    const int nameField = cdsParams->fieldByName(u"parname")->index();
    const int valueField = cdsParams->fieldByName(u"parvalue")->index();
    // One database can have several parameter rows, so both id and name must match. For database
    // 3, a row of 3 with another name is passed over, and the value of its "Data Source" row is
    // returned.
    for (int row = 0; row < cdsParams->recordCount(); ++row) {
        if (cdsParams->valueAt(row, dbidField).toInt() == dbid
            && cdsParams->valueAt(row, nameField).toString() == DataSourceName)
            return cdsParams->valueAt(row, valueField).toString();
    }
    return QString();
}

bool TfmDB::IsConnectedDatabase(int dbid, bool isDefault) const
{
    // A connection id of -1 names no particular database, so the row flagged as default counts as
    // the one in use. With -1 the default row matches whatever its id; with 4 just the row with
    // dbid 4 matches, and the default flag is ignored.
    const int connected = Connection().DBID();
    return connected == -1 ? isDefault : connected == dbid;
}

std::optional<int> TfmDB::currentDbId() const
{
    // An empty or closed list has no current row to read, so callers get no value instead of an id
    // that looks real.
    if (!cdsMain->isActive() || cdsMain->recordCount() == 0)
        return std::nullopt;
    return cdsMain->fieldByName(u"dbid")->asInteger();
}

bool TfmDB::currentIsDefault() const
{
    return cdsMain->isActive() && cdsMain->recordCount() > 0 && cdsMain->fieldByName(u"def")->asInteger() == 1;
}

void TfmDB::DoOpen(const QVariant &param)
{
    DlgClass = dialogClassOf(QStringLiteral("TfrmEditDB"));
    FittedListFrame::DoOpen(param);
}

void TfmDB::DoRefresh(int id, int param)
{
    FittedListFrame::DoRefresh(id, param);
    UpdateActionList();
}

void TfmDB::SetCaptions()
{
    setWindowTitle(text("Title"));
    grdMain->setColumnCaption(QStringLiteral("colCurr"), text("Curr"));
    grdMain->setColumnCaption(QStringLiteral("colName"), text("Name"));
    grdMain->setColumnCaption(QStringLiteral("colPath"), text("Path"));
    aReconnect->setText(text("Reconnect"));
    FindFields = {{text("NameD"), QStringLiteral("desc"), 0}};
    FittedListFrame::SetCaptions();
}

void TfmDB::UpdateActionList()
{
    const bool any = cdsMain->isActive() && cdsMain->recordCount() > 0;
    aNew->setEnabled(true);
    aProperties->setEnabled(any);
    aDel->setEnabled(any);
    aPatternInsert->setEnabled(false);
    const std::optional<int> dbid = currentDbId();
    // The id is tested before it is dereferenced, which keeps Reconnect disabled on an empty list.
    aReconnect->setEnabled(dbid && !IsConnectedDatabase(*dbid, currentIsDefault()));
    FittedListFrame::UpdateActionList();
}

void TfmDB::DoDelete()
{
    const std::optional<int> dbid = currentDbId();
    if (!dbid || ShowMessageDlg(text("DelDBFile"), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    // Delete stays enabled on the database in use, so the refusal is made here, before a password
    // is asked.
    if (IsConnectedDatabase(*dbid, currentIsDefault())) {
        ShowMessageDlg(text("DBDeleteError"), mdkError, mdbOk);
        return;
    }
    // Only the administrator of the database deletes it.
    const QString question = text("DropDBPass").arg(cdsMain->fieldByName(u"desc")->asString());
    const std::optional<QString> password = clientShell().askReconnect(question, Profile().UserLogin);
    if (!password)
        return;
    // Zero means the server dropped the database; any other result shows its last error and leaves
    // the list as it is.
    if (Connection().callServer(ServerMethods::DropDB, {*dbid, 1, *password}).toInt() != 0) {
        ShowMessageDlg(text("DeleteError") + GetServerLastError(Connection()), mdkError, mdbOk);
        return;
    }
    LocateAfterDel();
    DoRefresh(0, 0);
    FittedListFrame::DoDelete();
}

void TfmDB::aReconnectExecute()
{
    const std::optional<int> dbid = currentDbId();
    if (!dbid || IsConnectedDatabase(*dbid, currentIsDefault()))
        return;
    TdnSocketConnection &connection = Connection();
    // Login, host and database id are taken before the loop, which disconnects and clears the user
    // id; the previous id is needed for the way back.
    const QString login = Profile().UserLogin;
    const QString host = connection.Host();
    const int previous = connection.DBID();
    const QString question = text("ReconnectLogin").arg(cdsMain->fieldByName(u"desc")->asString());
    bool triedOnce = false;
    // Asks again after each failed login until one succeeds or the question is cancelled.
    // Cancelling the first question costs nothing, since the connection is dropped only once a
    // password was given.
    while (const std::optional<QString> password = clientShell().askReconnect(question, login)) {
        triedOnce = true;
        connection.setConnected(false);
        // -1 marks that nobody is logged in, and the test after the loop relies on it.
        Profile().UserID = -1;
        if (ShowLoginResult(connection, Login(connection, ltUser, login, *password, host, *dbid, false)) == lrDone) {
            // The reload frees the frames of the window, this one too: it runs once this call is over.
            clientShell().reloadSession();
            return;
        }
    }
    // Given up after a failed login: back to the database the session was on.
    if (triedOnce && Profile().UserID < 0) {
        connection.setDBID(previous);
        ConnectionLost(connection);
    }
}
