// The start wizard driven as a user would, on a real server: a database made
// and registered in one step, its administrator's password, the own
// enterprise, and the failures that leave nothing behind.

#include "catalog/card/EditMaterials.h"
#include "common/LangText.h"
#include "core/session/LoginSession.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "platform/data/TDataSource.h"
#include "refbooks/Register.h"
#include "refbooks/dialogs/EditBank.h"
#include "refbooks/frames/fBank.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "shell/NavigationWindow.h"
#include "shell/StartWizardHook.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/wizard/Register.h"
#include "shell/wizard/StartWiz.h"
#include "shell/wizard/tests/WizardFixture.h"
#include "testsupport/client/NavigationPickingShell.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Looks a wizard text up by its key, so that the tests compare messages without repeating their
// wording. The fixture loads the client texts in SetUp, before any test asks for one.
QString wizText(const char *key)
{
    return GetLangText(QStringLiteral("frmStartWiz"), QLatin1StringView(key));
}

// Drives a real wizard window against the server of the base fixture. The helpers act through
// `wizard`, which need not be the window the fixture owns, so a test can point them at another
// one. An ASSERT inside a helper ends only that helper, which is why the tests check page()
// themselves after important steps.
class StartWizTest : public WizardServer
{
protected:
    void SetUp() override
    {
        WizardServer::SetUp();
        loadClientTexts();
        m_admin = admin();
        m_ownWizard = std::make_unique<TfrmStartWiz>();
        wizard = m_ownWizard.get();
        // The wizard gets a plain pointer to the connection, so the connection has to live longer
        // than the window.
        wizard->SetSConn(m_admin.get());
    }
    void TearDown() override
    {
        // The window goes first, while the connection it points to and the server behind it still
        // exist.
        m_ownWizard.reset();
        WizardServer::TearDown();
    }

    // The type is set before the window is shown. In these tests 2 makes a new database, 3
    // registers an existing file, 5 enters only the enterprise, and 0 leaves the choice to the
    // user. Waiting for exposure makes sure the window is on screen before clicks are sent.
    void start(int wizType)
    {
        wizard->SetWizType(wizType);
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    }

    // Pages are told apart by object name, so the tests do not depend on their index in the stack.
    QString page() const { return wizard->pcMain->currentWidget()->objectName(); }

    // Finds the button by object name and clicks it with the mouse as a user would, so a button
    // that stays disabled fails the test instead of being bypassed.
    void press(const char *button)
    {
        auto *pressed = wizard->findChild<QPushButton *>(QLatin1StringView(button));
        ASSERT_TRUE(pressed);
        // The buttons follow the window's state within the update interval.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pressed->isEnabled(); }, 2000));
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    void next() { press("btnNext"); }

    // Replaces the text of a field. The new text goes in as key presses, so the field reacts as it
    // does to typing. Clearing first lets a test fill the same page again after a refusal.
    void type(const char *edit, const QString &text)
    {
        auto *field = wizard->findChild<QLineEdit *>(QLatin1StringView(edit));
        ASSERT_TRUE(field) << edit;
        field->clear();
        QTest::keyClicks(field, text);
    }

    // Fills the database page but does not leave it. An empty fileName keeps the path the wizard
    // has proposed.
    void fillDatabasePage(const QString &name, const QString &fileName, const QString &password,
                          const QString &confirmation)
    {
        ASSERT_EQ(page(), QStringLiteral("tsDB"));
        type("edDBName", name);
        if (!fileName.isEmpty())
            type("edDBPath", fileName);
        type("edAdminPass", password);
        type("edAdminPassConfirm", confirmation);
    }

    // Reads the registry through the server on each call, so it shows the state after whatever the
    // wizard has just done.
    QStringList registeredNames()
    {
        auto list = OpenProviderOn(*m_admin, QStringLiteral("pSysDB_List"));
        QStringList names;
        for (list->first(); !list->eof(); list->next())
            names.append(list->fieldByName(u"desc")->asString());
        return names;
    }

    // Returns the provider's data set already opened, ready for reading.
    static std::unique_ptr<TdnClientDataSet> OpenProviderOn(TdnSocketConnection &connection, const QString &provider)
    {
        auto ds = dataSet(connection, provider);
        ds->open();
        return ds;
    }

    // Declared before m_ownWizard, so that even without TearDown the wizard would be destroyed
    // first.
    std::unique_ptr<TdnSocketConnection> m_admin;
    // The wizard the test drives: its own, or the one the installed runner made.
    TfrmStartWiz *wizard = nullptr;
    // Empty once a test has dropped it to let the installed runner make the window. `wizard` then
    // points to a window owned elsewhere.
    std::unique_ptr<TfrmStartWiz> m_ownWizard;
};

TEST_F(StartWizTest, ANewDatabaseIsMadeWithItsAdministratorsPasswordAndGetsTheEnterprise)
{
    start(2);
    next();
    ASSERT_EQ(page(), QStringLiteral("tsDB"));
    // Read before the page is left, because the check for the file on disk needs the name the
    // wizard proposed.
    const QString proposed = wizard->edDBPath->text();
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("workdb"))) << "a file of the server's folder is proposed";
    fillDatabasePage(QStringLiteral("Branch"), QString(), QStringLiteral("branch-pw"), QStringLiteral("branch-pw"));
    next();
    ASSERT_EQ(page(), QStringLiteral("tsMoveData")) << messageTexts().join(u'\n').toStdString();
    // NewDBID is -1 while no database has been made, as the refusal test below shows, so a value
    // above 1 means that the server gave a new id.
    EXPECT_GT(wizard->NewDBID, 1);
    EXPECT_TRUE(QFile::exists(userDb(proposed)));
    EXPECT_TRUE(registeredNames().contains(QStringLiteral("Branch")));
    EXPECT_TRUE(wizard->edAdminPass->text().isEmpty()) << "the password is not kept in the window";

    // No box is ticked on the move page, so Next copies nothing and goes on to the enterprise
    // pages.
    next();
    ASSERT_EQ(page(), QStringLiteral("tsEnt"));
    type("edEntName", QStringLiteral("Own Works"));
    next();
    type("edCity", QStringLiteral("Lviv"));
    next();
    ASSERT_EQ(page(), QStringLiteral("tsContacts"));
    type("edDir", QStringLiteral("Director Person"));
    next();
    // No bank is chosen here, and the last check on the enterprise row relies on that.
    type("edAccount", QStringLiteral("2600123"));
    EXPECT_FALSE(wizard->btnNewBank->isEnabled()) << "the bank picker lists the banks of the caller's database";
    next();
    ASSERT_EQ(page(), QStringLiteral("tsNDSPayer"));
    next();
    ASSERT_EQ(page(), QStringLiteral("tsFirstBooks")) << "a new database has no reference books yet";
    next();
    ASSERT_EQ(page(), QStringLiteral("tsLast")) << messageTexts().join(u'\n').toStdString();
    // On the last page Next closes the dialog as accepted.
    next();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);

    // A separate connection logs in with the password typed in the wizard and the new id. This
    // proves both that the password was set and that the rows below come from the new database.
    auto branch = connectTo(*server);
    ASSERT_GE(branch->login(TestServer::AdminLogin, QStringLiteral("branch-pw"), wizard->NewDBID, 0), 0);
    // The join drops an enterprise without an address and repeats one with several, so a single
    // row means one enterprise with one address. The two subselects count its persons and accounts
    // without multiplying that row.
    const auto enterprise = rowsOf(*branch, QStringLiteral(
        "select k.name, k.ktype, k.def, a.city, (select count(*) from agentpersons p where p.kaid = k.kaid), "
        "(select count(*) from agentaccount c where c.kaid = k.kaid) from kagent k join kaaddr a on a.kaid = k.kaid"));
    ASSERT_EQ(enterprise.size(), 1);
    EXPECT_EQ(enterprise[0][0].toString(), QStringLiteral("Own Works"));
    EXPECT_EQ(enterprise[0][1].toInt(), 3);
    EXPECT_EQ(enterprise[0][2].toInt(), 1);
    EXPECT_EQ(enterprise[0][3].toString(), QStringLiteral("Lviv"));
    EXPECT_EQ(enterprise[0][4].toInt(), 1) << "the director; no chief accountant was typed";
    EXPECT_EQ(enterprise[0][5].toInt(), 0) << "an account number without a bank makes no account";
    EXPECT_TRUE(rowsOf(*m_admin, QStringLiteral("select kaid from kagent where name = 'Own Works'")).isEmpty())
        << "the enterprise goes into the new database, not the caller's";
}

TEST_F(StartWizTest, ARefusalOfTheServerIsShownAndLeavesNoFile)
{
    // A file with known content already stands under the name that the second case asks for.
    // Reading it back at the end shows whether the wizard overwrote it.
    QFile existing(userDb(QStringLiteral("taken.gdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    struct Case
    {
        const char *fileName;
        const char *message;
        // The file that must not exist after the refusal. It is null for taken.gdb, which has to
        // stay, and there the extra checks are skipped.
        const char *fileLeft;
    };
    const Case cases[] = {
        {"../outside.gdb", "error_CreateDBError", "../outside.gdb"},
        {"taken.gdb", "error_DBFNF", nullptr},
    };
    start(2);
    next();
    for (const Case &c : cases) {
        // Both cases run in one window that stays on the database page. The messages are emptied
        // so that the count of one belongs to this case alone.
        messages.clear();
        fillDatabasePage(QStringLiteral("Refused"), QLatin1StringView(c.fileName), NewAdminPassword,
                         NewAdminPassword);
        next();
        EXPECT_EQ(page(), QStringLiteral("tsDB")) << c.fileName;
        ASSERT_EQ(messages.size(), 1) << c.fileName;
        // Only the beginning is compared, because the server's own reason may follow the wizard's
        // text.
        EXPECT_TRUE(messages[0].text.startsWith(wizText(c.message))) << messages[0].text.toStdString();
        if (c.fileLeft) {
            EXPECT_FALSE(QFile::exists(userDb(QLatin1StringView(c.fileLeft)))) << c.fileName;
            EXPECT_GT(messages[0].text.size(), wizText(c.message).size()) << "the server's reason follows";
        }
    }
    // The flag describes the last attempt, so this check needs taken.gdb to be the last case in
    // the table.
    EXPECT_TRUE(wizard->DBFileExists);
    QFile kept(userDb(QStringLiteral("taken.gdb")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_FALSE(registeredNames().contains(QStringLiteral("Refused")));
    // A refused attempt leaves the id at its unset value, so a caller cannot take it for a
    // database that was made.
    EXPECT_EQ(wizard->NewDBID, -1);
}

TEST_F(StartWizTest, ADatabaseThatCannotBeRegisteredLeavesNoFile)
{
    // The registry file cannot be replaced while a folder stands in its place.
    const QString registry = QDir(server->home()).filePath(QStringLiteral("xml/databases.xml"));
    ASSERT_TRUE(QFile::exists(registry));
    // The real registry is set aside and a folder that is not empty takes its path. Reading the
    // old registry before this point is not affected, but writing a new one must fail.
    ASSERT_TRUE(QFile::rename(registry, registry + QStringLiteral(".kept")));
    ASSERT_TRUE(QDir().mkpath(registry + QStringLiteral("/blocked")));
    start(2);
    next();
    fillDatabasePage(QStringLiteral("Unwritten"), QStringLiteral("unwritten.gdb"), NewAdminPassword,
                     NewAdminPassword);
    next();
    // The registry is put back before the checks. registeredNames() needs the real file, and a
    // failed ASSERT further down would otherwise leave the folder in its place.
    QDir(registry).removeRecursively();
    ASSERT_TRUE(QFile::rename(registry + QStringLiteral(".kept"), registry));
    EXPECT_EQ(page(), QStringLiteral("tsDB"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(wizText("error_CreateDBError"))) << messages[0].text.toStdString();
    // The user must see which file could not be written, so the message has to carry the server's
    // reason as well as the wizard's own text.
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("databases.xml"))) << messages[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(userDb(QStringLiteral("unwritten.gdb"))));
    EXPECT_FALSE(registeredNames().contains(QStringLiteral("Unwritten")));
}

TEST_F(StartWizTest, TheAdministratorsPasswordMustBeTypedTwiceAlike)
{
    start(2);
    next();
    // The first pair is equal but empty, the second is filled but unequal. A check that only
    // compared the two fields would let the first pair through, so both must bring up the same
    // message.
    for (const auto &[password, confirmation] : {std::pair{QStringLiteral(""), QStringLiteral("")},
                                                 std::pair{QStringLiteral("one-pw"), QStringLiteral("other-pw")}}) {
        messages.clear();
        fillDatabasePage(QStringLiteral("Unprotected"), QStringLiteral("unprotected.gdb"), password, confirmation);
        next();
        EXPECT_EQ(page(), QStringLiteral("tsDB"));
        EXPECT_EQ(messageTexts(), QStringList{wizText("error_AdminPass")});
    }
    EXPECT_FALSE(QFile::exists(userDb(QStringLiteral("unprotected.gdb"))));
}

TEST_F(StartWizTest, AnExistingFileIsRegisteredAndARefusalIsShown)
{
    // The file is made by calling the server directly, which gives the wizard an existing database
    // to register.
    ASSERT_EQ(m_admin->callServer(QStringLiteral("NewDB"), {QStringLiteral("older.gdb"), NewAdminPassword}).toInt(), 1);
    start(0);
    EXPECT_FALSE(wizard->btnNext->isEnabled()) << "the choice comes first";
    // The click lands 4 pixels from the left edge, on the button's mark. The middle of a wide
    // radio button or check box can lie outside the area that reacts to clicks.
    QTest::mouseClick(wizard->rbDBReg, Qt::LeftButton, {}, QPoint(4, wizard->rbDBReg->height() / 2));
    EXPECT_EQ(wizard->WizType(), 3);
    next();
    ASSERT_EQ(page(), QStringLiteral("tsDB"));
    EXPECT_FALSE(wizard->edAdminPass->isVisible()) << "a registered database keeps its administrator";
    type("edDBName", QStringLiteral("Older"));
    // A missing file is tried first. After the refusal only the path is typed again, so the second
    // attempt also shows that the page kept the name.
    type("edDBPath", QStringLiteral("missing.gdb"));
    next();
    EXPECT_EQ(page(), QStringLiteral("tsDB"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(wizText("error_RegDBError"))) << messages[0].text.toStdString();
    type("edDBPath", QStringLiteral("older.gdb"));
    next();
    // Registering skips the move and enterprise pages and goes straight to the end.
    EXPECT_EQ(page(), QStringLiteral("tsLast"));
    EXPECT_TRUE(registeredNames().contains(QStringLiteral("Older")));
}

// Type 5 goes from the first page to the enterprise without the database page between them, and
// Back takes the same way in reverse.
TEST_F(StartWizTest, TheFirstStartShowsOnlyTheEnterprisePages)
{
    start(5);
    next();
    EXPECT_EQ(page(), QStringLiteral("tsEnt"));
    press("btnPrior");
    EXPECT_EQ(page(), QStringLiteral("tsMain"));
}

// Enter walks the fields of a page and, past its last one, goes on as Next does.
TEST_F(StartWizTest, EnterWalksThePageAndThenGoesOn)
{
    start(5);
    // The keys below go to QApplication::focusWidget(), which is null until a window of the
    // application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->btnNext->isEnabled(); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(page(), QStringLiteral("tsEnt"));
    // Kept in a variable because currentWidget() changes as soon as the walk leaves the page.
    QWidget *const entPage = wizard->pcMain->currentWidget();
    auto *name = wizard->findChild<QLineEdit *>(QStringLiteral("edEntName"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Home Firm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->btnNext->isEnabled(); }, 2000));
    // The number of widgets on the page limits the presses. If Enter only went round in a circle,
    // the loop would still end and the check after it would fail.
    const QList<QWidget *> fields = entPage->findChildren<QWidget *>();
    for (qsizetype presses = 0; page() == QStringLiteral("tsEnt") && presses <= fields.size(); ++presses) {
        // The focus must be inside the page before each press. Otherwise an Enter that landed on
        // the Next button would pass for walking the fields.
        ASSERT_TRUE(entPage->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_NE(page(), QStringLiteral("tsEnt"));
}

TEST_F(StartWizTest, TheFirstStartSavesTheEnterpriseInTheCurrentDatabase)
{
    start(5);
    next();
    type("edEntName", QStringLiteral("Home Firm"));
    next();
    // This Next leaves the address page untouched and leads to the contacts, where the chief
    // accountant is typed.
    next();
    type("edBuh", QStringLiteral("Chief Accountant"));
    next();
    next();
    ASSERT_EQ(page(), QStringLiteral("tsNDSPayer"));
    // Choosing the non-payer also disables the tax number field, which is checked at once without
    // waiting.
    QTest::mouseClick(wizard->rbtnNDSNotPayer, Qt::LeftButton, {}, QPoint(4, wizard->rbtnNDSNotPayer->height() / 2));
    EXPECT_FALSE(wizard->edINN->isEnabled());
    next();
    // The suite's database has its unit and currencies, but no groups.
    ASSERT_EQ(page(), QStringLiteral("tsFirstBooks"));
    EXPECT_FALSE(wizard->chbMakeUnit->isVisible());
    EXPECT_FALSE(wizard->chbMakeCurrency->isVisible());
    EXPECT_TRUE(wizard->chbMakeGoodsGroup->isVisible());
    EXPECT_TRUE(wizard->chbMakeServiceGroup->isVisible());
    // This clears the hidden boxes along with the visible ones, so nothing on the page asks for a
    // book to be made.
    for (QCheckBox *box : wizard->tsFirstBooks->findChildren<QCheckBox *>())
        box->setChecked(false);
    next();
    ASSERT_EQ(page(), QStringLiteral("tsLast")) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(rowsOf(*m_admin, QStringLiteral("select count(*) from matgroup"))[0][0].toInt(), 0)
        << "a cleared box makes nothing";
    // The subselect counts only persons with jobtype 1, which is how the name typed as chief
    // accountant is stored. The saved row must also be the default enterprise and not a tax payer.
    const auto saved = rowsOf(*m_admin, QStringLiteral(
        "select k.ndspayer, k.def, (select count(*) from agentpersons p where p.kaid = k.kaid and p.jobtype = 1) "
        "from kagent k where k.name = 'Home Firm' and k.ktype = 3"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toInt(), 0);
    EXPECT_EQ(saved[0][1].toInt(), 1);
    EXPECT_EQ(saved[0][2].toInt(), 1);
    EXPECT_TRUE(EntDefined());
}

TEST_F(StartWizTest, AMoveThatCannotReachItsSourceEndsOnTheFailurePage)
{
    start(2);
    next();
    fillDatabasePage(QStringLiteral("Unmoved"), QStringLiteral("unmoved.gdb"), NewAdminPassword, NewAdminPassword);
    next();
    ASSERT_EQ(page(), QStringLiteral("tsMoveData"));
    // The order of the clicks matters. The master box enables the goods, and the goods enable the
    // remains. A click on a disabled box does nothing, so the check after the three clicks also
    // proves that each box was open in time.
    QTest::mouseClick(wizard->chbCopy, Qt::LeftButton, {}, QPoint(4, wizard->chbCopy->height() / 2));
    QTest::mouseClick(wizard->chbMMat, Qt::LeftButton, {}, QPoint(4, wizard->chbMMat->height() / 2));
    QTest::mouseClick(wizard->chbMRemains, Qt::LeftButton, {}, QPoint(4, wizard->chbMRemains->height() / 2));
    ASSERT_TRUE(wizard->chbMRemains->isChecked());
    // The user gives up when asked for the source's administrator password.
    next();
    // One question means that the wizard stops when the user gives up and does not ask again.
    EXPECT_EQ(shell.reconnectQuestions, 1);
    ASSERT_EQ(page(), QStringLiteral("tsMoveDataFail"));
    EXPECT_TRUE(wizard->lMoveFailError->text().startsWith(wizText("error_SrcDBConn")));
    next();
    EXPECT_EQ(page(), QStringLiteral("tsEnt")) << "the enterprise can still be entered";
}

TEST_F(StartWizTest, AMoveWithTheSourcesPasswordEndsOnTheLastPage)
{
    // The shell answers the wizard's question for the source's password from this list, where the
    // test before this one gave no answer.
    shell.reconnectPasswords = {TestServer::AdminPassword};
    start(2);
    next();
    fillDatabasePage(QStringLiteral("Moved"), QStringLiteral("moved.gdb"), NewAdminPassword, NewAdminPassword);
    next();
    ASSERT_EQ(page(), QStringLiteral("tsMoveData"));
    // The same order as in the test before: master box, goods, remains, each opening the next.
    for (QCheckBox *box : {wizard->chbCopy, wizard->chbMMat, wizard->chbMRemains})
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    wizard->edMDateRemains->setDate(SeedDay);
    next();
    // After a successful move the wizard goes straight to the last page and skips the enterprise
    // pages.
    ASSERT_EQ(page(), QStringLiteral("tsLast")) << wizard->lMoveFailError->text().toStdString();
    auto moved = connectTo(*server);
    // Users are moved too, as the viewer's login below shows. The source's administrator must not
    // replace the password typed for the new database.
    ASSERT_GE(moved->login(TestServer::AdminLogin, NewAdminPassword, wizard->NewDBID, 0), 0)
        << "the new database's administrator keeps the password chosen for it";
    auto viewer = connectTo(*server);
    EXPECT_GE(viewer->login(TestServer::ViewerLogin, TestServer::ViewerPassword, wizard->NewDBID, 0), 0)
        << "the other users come with their passwords";
    EXPECT_EQ(rowsOf(*moved, QStringLiteral("select count(*) from waybilllist where wtype = 1"))[0][0].toInt(), 3);
    // The partners box was never clicked. These two rows arrive because remains moved as incoming
    // waybills force their partners to come along.
    EXPECT_EQ(rowsOf(*moved, QStringLiteral("select count(*) from kagent where kaid in (20, 21)"))[0][0].toInt(), 2);
}

// The first start of a session logged in as the administrator: the bank
// picker works on the session's database, where the enterprise goes.
class StartWizBankTest : public StartWizTest
{
protected:
    void SetUp() override
    {
        StartWizTest::SetUp();
        InstallNavigationWindow();
        // The registry of forms outlives a single test, so the forms are registered only when an
        // earlier test has not done it.
        if (!Forms().find(QStringLiteral("TfmBank")))
            RegisterRefbookForms(Forms());
        // The picking shell takes the place of the fixture's shell but reports to the same
        // handler, so the checks on `messages` go on working.
        pickingShell.onMessage = shell.onMessage;
        SetClientShell(&pickingShell);
        dataModule = dataModuleFor(*server);
        // InitProfile runs on the logged-in connection, so the login has to succeed first.
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(dataModule->SConnection());
        // Moves the wizard from m_admin to the connection of the data module, where the session
        // has logged in. m_admin stays open for checking the result.
        wizard->SetSConn(&dataModule->SConnection());
    }
    void TearDown() override
    {
        // The order is fixed by who points to whom. The wizard uses the data module's connection,
        // so it goes first. The client shell is set back before pickingShell is destroyed with the
        // fixture. The base TearDown then finds its wizard already gone, which does no harm.
        m_ownWizard.reset();
        SetClientShell(&shell);
        dataModule.reset();
        StartWizTest::TearDown();
    }

    // Four presses of Next lead from the first page through the enterprise, address and contacts
    // pages to the bank details. Only the name is filled in on the way.
    void toBankDetails()
    {
        start(5);
        next();
        type("edEntName", QStringLiteral("Bank Client"));
        next();
        next();
        next();
        ASSERT_EQ(page(), QStringLiteral("tsRekv"));
    }

    NavigationPickingShell pickingShell;
    std::unique_ptr<TdmData> dataModule;
};

TEST_F(StartWizBankTest, ABankMadeInThePickerIsChosenForTheAccount)
{
    toBankDetails();
    ASSERT_TRUE(wizard->btnNewBank->isEnabled());
    QString pickedFrom;
    // This handler is entered twice, one call inside the other. The first call gets the picker and
    // triggers the new-bank action. That opens the card, for which the handler runs again, fills
    // it in and returns, and the first call then goes on to select the bank.
    const ModalAnswererScope user([&](QDialog &dialog) {
        if (auto *card = qobject_cast<TfrmEditBank *>(&dialog)) {
            QTest::keyClicks(card->edName, QStringLiteral("Lake bank"));
            QTest::keyClicks(card->edMFO, QStringLiteral("300009"));
            QTest::mouseClick(card->btnOK, Qt::LeftButton);
            return;
        }
        // A cast to a reference throws for a dialog of another type, so an unexpected window
        // cannot be handled as the picker.
        auto &picker = dynamic_cast<TfrmCCMain &>(dialog);
        auto *banks = dynamic_cast<TfmBank *>(picker.CurrentFrame());
        ASSERT_NE(banks, nullptr) << "the picker shows the banks";
        pickedFrom = banks->ClassName();
        banks->aNew->trigger();
        // The Select button follows the picker's state with a delay. The update is asked for and
        // waited on, because a click on a button still disabled would be lost.
        picker.requestActionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker.btnSelect->isEnabled(); }, 2000));
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    });
    // The click returns only after the picker has closed, so the results can be checked right
    // away.
    QTest::mouseClick(wizard->btnNewBank, Qt::LeftButton);
    // This stays empty if the handler never reached the picker, which tells that failure apart
    // from a wrong bank in the combo box.
    EXPECT_EQ(pickedFrom, QStringLiteral("TfmBank"));
    EXPECT_EQ(wizard->cbBank->currentText(), QStringLiteral("[300009] Lake bank"))
        << messageTexts().join(u'\n').toStdString();
    type("edAccount", QStringLiteral("2600777"));
    next();
    next();
    ASSERT_EQ(page(), QStringLiteral("tsFirstBooks"));
    // With all boxes cleared the wizard makes no books of its own, so the account can only be tied
    // to the bank made in the picker.
    for (QCheckBox *box : wizard->tsFirstBooks->findChildren<QCheckBox *>())
        box->setChecked(false);
    next();
    ASSERT_EQ(page(), QStringLiteral("tsLast")) << messageTexts().join(u'\n').toStdString();
    // The joins give a row only if the account belongs to this enterprise and has a real bank. It
    // is read through m_admin, which sees the same database as the session.
    const auto account = rowsOf(*m_admin, QStringLiteral(
        "select b.name from agentaccount a join banks b on b.bankid = a.bankid join kagent k on k.kaid = a.kaid "
        "where k.name = 'Bank Client' and a.accnum = '2600777'"));
    ASSERT_EQ(account.size(), 1);
    EXPECT_EQ(account[0][0].toString(), QStringLiteral("Lake bank"));
}

// The first start of the administrator of a database just made: it holds no
// unit, currency, group or bank.
class StartWizFreshTest : public StartWizTest
{
protected:
    void SetUp() override
    {
        StartWizTest::SetUp();
        // The database is made through the server and not by the wizard, so the test starts with a
        // login to a database that has no reference books.
        const int dbid = createDatabase(*m_admin, QStringLiteral("fresh.gdb"));
        ASSERT_GT(dbid, 1);
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, NewAdminPassword, QStringLiteral("127.0.0.1"), dbid, false),
                  lrDone);
        InitProfile(own());
        // From here on the wizard works in the new database, and the checks have to read through
        // own() and not through m_admin.
        wizard->SetSConn(&own());
    }
    void TearDown() override
    {
        // The wizard points to the data module's connection, so it has to go before the data
        // module.
        m_ownWizard.reset();
        dataModule.reset();
        StartWizTest::TearDown();
    }

    // The session's connection to the new database. The reference is good only until TearDown
    // drops the data module.
    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // The first row of `provider`'s answer as "field=value" texts of `fields`.
    QStringList firstRow(const QString &provider, const QStringList &fields)
    {
        const auto rows = OpenProviderOn(own(), provider);
        QStringList values;
        for (const QString &field : fields)
            values.append(field + u'=' + (rows->isEmpty() ? QString() : rows->fieldByName(field)->asString()));
        return values;
    }

    std::unique_ptr<TdmData> dataModule;
};

TEST_F(StartWizFreshTest, TheFirstReferenceBooksAreMadeWithTheEnterpriseAndANewGoodsCardFindsThem)
{
    start(5);
    next();
    type("edEntName", QStringLiteral("Fresh Firm"));
    // Each page is checked before it is passed, so a page that was skipped or added is named in
    // the failure.
    for (const char *passed : {"tsEnt", "tsAddr", "tsContacts", "tsRekv"}) {
        ASSERT_EQ(page(), QLatin1StringView(passed));
        next();
    }
    ASSERT_EQ(page(), QStringLiteral("tsNDSPayer"));
    next();
    ASSERT_EQ(page(), QStringLiteral("tsFirstBooks")) << messageTexts().join(u'\n').toStdString();
    struct Offered
    {
        QCheckBox *box;
        QLineEdit *name;
        const char *defaultName;
    };
    // Each entry joins a check box with its name field and the key of the default text. The short
    // names of the unit and the currency have fields of their own and are checked after the loop.
    const Offered offered[] = {{wizard->chbMakeUnit, wizard->edUnitName, "DefUnitName"},
                               {wizard->chbMakeCurrency, wizard->edCurrName, "DefCurrName"},
                               {wizard->chbMakeGoodsGroup, wizard->edGoodsGroup, "DefGoodsGroup"},
                               {wizard->chbMakeServiceGroup, wizard->edServiceGroup, "DefServiceGroup"},
                               {wizard->chbMakeBank, wizard->edBankName, "DefBankName"}};
    for (const Offered &book : offered) {
        EXPECT_TRUE(book.box->isVisible() && book.box->isChecked()) << book.defaultName;
        EXPECT_EQ(book.name->text(), wizText(book.defaultName));
    }
    EXPECT_EQ(wizard->edUnitShort->text(), wizText("DefUnitShort"));
    EXPECT_EQ(wizard->edCurrShort->text(), wizText("DefCurrShort"));
    type("edUnitName", QStringLiteral("box"));
    type("edUnitShort", QStringLiteral("bx"));
    type("edCurrName", QStringLiteral("Hryvnia"));
    // An empty short name for a ticked currency must block Next. The buttons follow with a delay,
    // so the test waits for Next to become disabled before it types the name again.
    wizard->edCurrShort->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->btnNext->isEnabled(); }, 2000));
    type("edCurrShort", QStringLiteral("UAH"));
    type("edBankName", QStringLiteral("Lake bank"));
    type("edBankCode", QStringLiteral("300009"));
    next();
    ASSERT_EQ(page(), QStringLiteral("tsLast")) << messageTexts().join(u'\n').toStdString();

    // Besides the typed names, def=1 shows that the first unit and the first currency are made the
    // default ones, which the goods card below can then offer.
    EXPECT_EQ(firstRow(QStringLiteral("pMeasures_List"), {"name", "shortname", "def"}),
              QStringList({"name=box", "shortname=bx", "def=1"}));
    EXPECT_EQ(firstRow(QStringLiteral("pCurrency_List"), {"name", "shortname", "def"}),
              QStringList({"name=Hryvnia", "shortname=UAH", "def=1"}));
    EXPECT_EQ(firstRow(QStringLiteral("pMatGroup_List"), {"name"}), QStringList{"name=" + wizText("DefGoodsGroup")});
    EXPECT_EQ(firstRow(QStringLiteral("pSvcGroup_List"), {"name"}), QStringList{"name=" + wizText("DefServiceGroup")});
    EXPECT_EQ(firstRow(QStringLiteral("pBanks_List"), {"name", "mfo"}), QStringList({"name=Lake bank", "mfo=300009"}));
    EXPECT_EQ(Profile().BaseCurrShortName, QStringLiteral("UAH")) << "the session counts in its new base currency";

    TfrmEditMaterials card;
    card.SetParentName(QStringLiteral("fmMaterials"));
    card.cbType->setCurrentIndex(mkGoods);
    // An id of 0 opens the card for a new item. The type is set before this call, so the card is
    // already one for goods when it fills in its defaults.
    card.setid(0);
    card.show();
    EXPECT_EQ(card.lcbMeasure->currentText(), QStringLiteral("bx"));
    EXPECT_EQ(card.lcbCurrency->currentText(), QStringLiteral("UAH"));
    // firstRow gives a text such as "grpid=5". The part after the equals sign is turned into a
    // number to compare it with the key chosen on the card.
    EXPECT_EQ(card.lcbParent->KeyValue(), firstRow(QStringLiteral("pMatGroup_List"), {"grpid"})[0].section(u'=', 1).toInt());
    // Only the name and the article are typed. OK can become enabled only if the unit, currency
    // and group came from the books the wizard made.
    QTest::keyClicks(card.edName, QStringLiteral("Nails"));
    QTest::keyClicks(card.edArtikul, QStringLiteral("N-1"));
    EXPECT_TRUE(card.aOK->isEnabled()) << "the card has all it needs";
}

} // namespace

namespace {

TEST_F(StartWizTest, TheInstalledWizardTellsItsCallerTheDatabaseItMade)
{
    InstallStartWizard();
    // The runner makes its own window, so the fixture's one is dropped. `wizard` must not be used
    // again until the handler below has set it.
    m_ownWizard.reset();
    // Runs while RunStartWizard is waiting for its dialog. Pointing `wizard` at that dialog lets
    // the usual helpers drive it.
    const ModalAnswererScope user([this](QDialog &dialog) {
        wizard = qobject_cast<TfrmStartWiz *>(&dialog);
        ASSERT_TRUE(wizard);
        next();
        fillDatabasePage(QStringLiteral("Told"), QStringLiteral("told.gdb"), NewAdminPassword, NewAdminPassword);
        next();
        // The user cancels after the database has been made, which is the case where the caller
        // could otherwise miss it.
        QTest::mouseClick(wizard->btnCancel, Qt::LeftButton);
    });
    StartWizardRequest request;
    request.connection = m_admin.get();
    const StartWizardResult result = RunStartWizard(request);
    // The runner was installed for the whole program, so it is removed before other tests run.
    SetStartWizardRunner(nullptr);
    wizard = nullptr;
    // Cancelling does not undo the new database. The result says that the wizard was not
    // confirmed, yet still carries the id, and the name stays in the registry.
    EXPECT_FALSE(result.confirmed);
    EXPECT_GT(result.createdDBID, 1);
    EXPECT_TRUE(registeredNames().contains(QStringLiteral("Told")));
}

} // namespace
