/*
 * Lets an administrator register a new database or change the name and default flag of a
 * registered one. setid decides which: ID 0 means new, any other id loads the stored values and
 * locks the path. FormCloseQuery drives the saving; it goes through saveDatabase to createDatabase
 * or updateDatabase and decides whether the dialog closes. ID, m_loadedName and m_userDbFolder are
 * the shared state: they steer ServerPath, the enabled buttons and the choice of save. Server
 * calls report failure by their return value, and the error text is then fetched separately.
 */
#include "admin/tools/dialogs/EditDB.h"

#include "admin/tools/AdminTexts.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientShell.h"
#include "core/session/LoginSession.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int MaxNameLength = 64;
// NewDB's answers: the file could not be made, or one of that name exists.
enum NewDBAnswer { NewDBFailed = 0, NewDBFileExists = 2 };

QLabel *newLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfrmEditDB::TfrmEditDB(QWidget *parent)
    : TBaseDlg(parent),
      lName(newLabel(panMain, "lName")),
      edName(new QLineEdit(panMain)),
      lDBPath(newLabel(panMain, "lDBPath")),
      edDBPath(new QLineEdit(panMain)),
      chbDefault(new QCheckBox(panMain)),
      lServer(newLabel(panMain, "lServer")),
      txtServer(newLabel(panMain, "txtServer")),
      lDBText(newLabel(panMain, "lDBText")),
      aTestConnect(new QAction(this)),
      btnTestConnect(new QToolButton(panMain))
{
    setObjectName(QStringLiteral("frmEditDB"));
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(MaxNameLength);
    edDBPath->setObjectName(QStringLiteral("edDBPath"));
    chbDefault->setObjectName(QStringLiteral("chbDefault"));
    aTestConnect->setObjectName(QStringLiteral("aTestConnect"));
    btnTestConnect->setObjectName(QStringLiteral("btnTestConnect"));
    btnTestConnect->setDefaultAction(aTestConnect);
    lDBText->setWordWrap(true);
    lDBText->setStyleSheet(QStringLiteral("color: #a00000"));
    auto *grid = new QGridLayout(panMain);
    grid->addWidget(lServer, 0, 0);
    grid->addWidget(txtServer, 0, 1, 1, 2);
    grid->addWidget(lName, 1, 0);
    grid->addWidget(edName, 1, 1, 1, 2);
    grid->addWidget(lDBPath, 2, 0);
    grid->addWidget(edDBPath, 2, 1);
    grid->addWidget(btnTestConnect, 2, 2);
    grid->addWidget(chbDefault, 3, 1, 1, 2);
    grid->addWidget(lDBText, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    connect(aTestConnect, &QAction::triggered, this, [this] { aTestConnectExecute(); });
    // textEdited fires for typing only, so the setText calls in setid and prepareNextNew do not
    // mark the dialog as modified, and updateActions has to be called after them.
    connect(edName, &QLineEdit::textEdited, this, [this] {
        Modified = true;
        updateActions();
    });
    connect(edDBPath, &QLineEdit::textEdited, this, [this] { updateActions(); });
    // toggled also fires for setChecked, which is why setid and FormCloseQuery clear Modified
    // after the fields are filled.
    connect(chbDefault, &QCheckBox::toggled, this, [this] { Modified = true; });
    resize(480, 230);
    updateActions();
}

QString TfrmEditDB::section() const
{
    return ParentName.isEmpty() ? QStringLiteral("fmDB") : ParentName;
}

QString TfrmEditDB::text(const char *key) const
{
    return AdminText(section(), key);
}

void TfrmEditDB::SetCaptions()
{
    TBaseDlg::SetCaptions();
    // The title depends on ID, so setid calls SetCaptions again once ID is stored.
    setWindowTitle(text(ID == 0 ? "TitleAdd" : "TitleEdit"));
    lName->setText(text("Name") + u':');
    lDBPath->setText(text("Path") + u':');
    lServer->setText(text("Server") + u':');
    chbDefault->setText(text("Def"));
    lDBText->setText(text("DBWarning"));
    aTestConnect->setText(text("TestConnect"));
}

void TfrmEditDB::setid(int id)
{
    ID = id;
    txtServer->setText(QStringLiteral("    ") + Connection().Host());
    // The server proposes a file name with its path; the folder is kept for ServerPath to put
    // before a new database's bare name.
    const QString proposed = Connection().callServer(ServerMethods::GetDBFileName).toString();
    m_userDbFolder = QFileInfo(proposed).path();
    if (id != 0) {
        const auto databases = OpenProvider(Connection(), QStringLiteral("pSysDB_List"));
        const auto params = OpenProvider(Connection(), QStringLiteral("pSysDBParams_List"));
        // An id that is not found leaves the name of a fresh dialog empty, and updateActions then
        // keeps OK and Apply disabled.
        if (databases->locate(QStringLiteral("dbid"), {id})) {
            m_loadedName = databases->fieldByName(u"desc")->asString();
            edName->setText(m_loadedName);
            chbDefault->setChecked(databases->fieldByName(u"def")->asInteger() == 1);
        }
        if (params->locate(QStringLiteral("dbid;parname"), {id, QStringLiteral("Data Source")}))
            edDBPath->setText(params->fieldByName(u"parvalue")->asString());
        edDBPath->setEnabled(false);
        lDBPath->setEnabled(false);
        // A default database cannot be made non-default here: another one becomes the default instead.
        chbDefault->setEnabled(!chbDefault->isChecked());
    }
    // The warning is about typing the file's name: a registered database's path stays as it is.
    lDBText->setVisible(id == 0);
    Modified = false;
    SetCaptions();
    updateActions();
}

QString TfrmEditDB::ServerPath() const
{
    const QString path = edDBPath->text().trimmed();
    // A new database's bare name gets the server folder: "shop.fdb" with the folder "/srv/db"
    // gives "/srv/db/shop.fdb". A registered one shows the path stored in its Data Source
    // parameter, which goes out as it stands, as does a new name when no folder is known.
    return ID != 0 || m_userDbFolder.isEmpty() ? path : m_userDbFolder + u'/' + path;
}

void TfrmEditDB::updateActions()
{
    const bool filled = !edName->text().trimmed().isEmpty() && !edDBPath->text().trimmed().isEmpty();
    aOK->setEnabled(filled);
    // Apply also needs a name that differs from the loaded one. FormCloseQuery stores the current
    // name after a save, so Apply goes grey until the name is edited.
    aApply->setEnabled(filled && edName->text() != m_loadedName);
    aTestConnect->setEnabled(!edDBPath->text().trimmed().isEmpty());
}

void TfrmEditDB::aTestConnectExecute()
{
    const BusyCursor busy;
    if (Connection().callServer(ServerMethods::db_TestConnect, {ServerPath()}).toInt() == 0)
        ShowMessageDlg(text("ConnectSuccess"), mdkInformation, mdbOk);
    else
        ShowMessageDlg(text("ConnectError") + GetServerLastError(Connection()), mdkError, mdbOk);
}

bool TfrmEditDB::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    const bool wasNew = ID == 0;
    // A failed save has already shown its message; the dialog stays open with the input intact.
    if (!saveDatabase())
        return false;
    // mrYes saves and stays open: after a new database the fields are prepared for another, after
    // an existing one they stay. Only mrOk closes after saving.
    if (modalResult == mrYes && wasNew)
        prepareNextNew();
    // Must follow prepareNextNew, whose setChecked can set Modified again and whose cleared name
    // becomes the loaded one.
    Modified = false;
    m_loadedName = edName->text();
    updateActions();
    return modalResult == mrOk;
}

bool TfrmEditDB::saveDatabase()
{
    const BusyCursor busy;
    // A standard exception from a server call ends here as a message and counts as a failed save,
    // so the dialog stays open.
    try {
        return ID != 0 ? updateDatabase() : createDatabase();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
        return false;
    }
}

bool TfrmEditDB::updateDatabase()
{
    const int def = chbDefault->isChecked() ? 1 : 0;
    if (Connection().callServer(ServerMethods::db_Update, {ID, edName->text(), def, ServerPath()}).toInt() != 0) {
        ShowMessageDlg(text("DBUpdateError") + GetServerLastError(Connection()), mdkError, mdbOk);
        return false;
    }
    emit RecordSaved(0, RefreshCode);
    return true;
}

// The server makes the file in its database folder from the bare name, with
// the password its administrator chooses here, then registers it with that
// file as its only parameter: it connects with its own account, so no
// database account's password travels or is stored. A file that is there
// already is not registered: its administrator's password is not the one
// just chosen.
bool TfrmEditDB::createDatabase()
{
    const std::optional<QString> adminPass = clientShell().askNewPassword(DatabaseAdministrator);
    // Without a password nothing has been made on the server yet, so the save simply counts as not
    // done.
    if (!adminPass)
        return false;
    const QString fileName = edDBPath->text().trimmed();
    const int def = chbDefault->isChecked() ? 1 : 0;
    // Stays -1 unless the file was made and the database registered; failing parameters set it
    // back to -1, so these failures meet in the one error branch below.
    int newId = -1;
    const QString progressText = AdminText(QStringLiteral("Common"), "CreatingDB");
    const int made = CallServerTask(Connection(), progressText, ServerMethods::NewDB, {fileName, *adminPass}).toInt();
    if (made == NewDBFileExists) {
        ShowMessageDlg(text("DBFileExists"), mdkError, mdbOk);
        edDBPath->setFocus();
        return false;
    }
    if (made != NewDBFailed) {
        newId = Connection().callServer(ServerMethods::AddDB, {0, edName->text(), def, 1}).toInt();
        if (newId > 0
            && Connection()
                       .callServer(ServerMethods::AddDBParams, {newId, QStringLiteral("Data Source=") + ServerPath(), 0})
                       .toInt()
                   != 0)
            newId = -1;
    }
    if (newId <= 0) {
        ShowMessageDlg(text("DBCreateError") + GetServerLastError(Connection()), mdkError, mdbOk);
        return false;
    }
    emit RecordSaved(newId, RefreshCode);
    return true;
}

void TfrmEditDB::prepareNextNew()
{
    edName->clear();
    // Only the file name is shown; m_userDbFolder, read in setid, still supplies the folder.
    edDBPath->setText(QFileInfo(Connection().callServer(ServerMethods::GetDBFileName).toString()).fileName());
    chbDefault->setEnabled(true);
    chbDefault->setChecked(false);
    edName->setFocus();
    ID = 0;
}
