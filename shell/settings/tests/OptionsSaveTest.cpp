// The save pass of the settings dialog on a real server: what a confirmed
// or applied save writes, what a cancelled or failed one leaves alone, and
// the values written only when the user changed them.

#include "OptionsFixture.h"

#include "common/RegistryValues.h"
#include "common/ServerMethods.h"
#include "core/rules/DocNumbering.h"
#include "core/session/DisplayFormats.h"
#include "platform/data/TMemoryDataSet.h"
#include "shell/settings/OptionsEnterprise.h"

#include <QBuffer>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSettings>

namespace {

// Drives the settings dialog by the object names of its controls, against a real server, and reads
// the results back from where a save puts them: the provider rows, the session's Profile(), the
// registry and the client ini file. Many expectations are built from values read before the edit,
// so they do not lean on stored defaults. An edit has to come before pressApply() or pressOK(),
// since both wait for the button that an edit enables. Where a value is changed from elsewhere,
// that happens after openDialog(), so the dialog still holds the old one when it saves.
bool registryHas(const QString &name)
{
    // The number read is dropped; the returned flag alone answers whether the name is there.
    int value = 0;
    return ReadFromRegInt(DornaKey, name, value, RegRoot::HKCU);
}

// The colour goes into the file name, so two colours in one test give two files: Qt::red has the
// name #ff0000 and is written to logo-ff0000.bmp.
QString writeBitmap(const QString &folder, const QColor &color)
{
    // One solid colour without alpha, so that a single pixel is enough to tell later which picture
    // was stored or shown.
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(color);
    const QString fileName = QDir(folder).filePath(QStringLiteral("logo-%1.bmp").arg(color.name().mid(1)));
    image.save(fileName, "BMP");
    return fileName;
}

using OptionsSave = OptionsTest;

// One edit is bound for the server and one for the registry. Both are set to the opposite of the
// value in force, so each is a real change that Cancel has to drop.
TEST_F(OptionsSave, CancelWritesNothingToTheServerTheRegistryOrTheIniFile)
{
    const QString stored = prgParam(QStringLiteral("CheckMoney"));
    const bool checkMoney = Profile().CheckMoney;
    openDialog();
    check("chbCheckMoney", !checkMoney);
    check("chbNextCtrlOnEnter", !Profile().NextCtrlOnEnter);
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(prgParam(QStringLiteral("CheckMoney")), stored);
    EXPECT_EQ(Profile().CheckMoney, checkMoney);
    // The check is for the name's absence, not its value, so it holds only if nothing has written
    // NextCtrlOnEnter before this test.
    EXPECT_FALSE(registryHas(QStringLiteral("NextCtrlOnEnter")));
    EXPECT_FALSE(QFile::exists(dialog->ClientIniFile));
}

// IsModified() is expected to drop as soon as the save is done, while the actions follow through
// the throttled update. That is why their state is waited for, both after the edit and after the
// save.
TEST_F(OptionsSave, ApplySavesAndKeepsTheDialogOpenWithItsButtonsDisabledAgain)
{
    const bool checkMoney = Profile().CheckMoney;
    openDialog();
    EXPECT_FALSE(dialog->aOK->isEnabled());
    EXPECT_FALSE(dialog->aApply->isEnabled());

    check("chbCheckMoney", !checkMoney);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->aApply->isEnabled(); }));
    EXPECT_TRUE(dialog->aOK->isEnabled());
    pressApply();

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsModified());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->aApply->isEnabled(); }));
    EXPECT_FALSE(dialog->aOK->isEnabled());
    EXPECT_EQ(Profile().CheckMoney, !checkMoney);
    // The switch is stored as text and was inverted by the edit: a session that began with true
    // must now find "0" on the server.
    EXPECT_EQ(prgParam(QStringLiteral("CheckMoney")), checkMoney ? QStringLiteral("0") : QStringLiteral("1"));
    EXPECT_TRUE(messages.isEmpty());
}

// A number set below the one already handed out is refused by the server, at
// the end of the pass: everything written before it is rolled back.
TEST_F(OptionsSave, AFailedSaveLeavesTheSessionTheServerAndTheComputerAsBefore)
{
    // A last argument of 1 takes the next number, 0 just reads the current one. Three numbers
    // taken from a counter at N leave it at N + 3, so numberBefore - 2 is N + 1, a number already
    // handed out.
    for (int i = 0; i < 3; ++i)
        GetDocNum(connection(), dnkWaybillOut, 1);
    const int numberBefore = GetDocNum(connection(), dnkWaybillOut, 0);
    const QString checkMoneyStored = prgParam(QStringLiteral("CheckMoney"));
    const QByteArray logoBefore = rows(QStringLiteral("pEntParams_Get"))->fieldByName(u"logo")->asBytes();
    // A copy, so it keeps the old values whatever the save does to the profile.
    const ProfileValues before = Profile();

    openDialog();
    // The edits are spread over the places a save writes to: a program parameter, the registry,
    // the logo column and the number counter. A part of the pass that was not undone shows up in
    // the matching check below.
    check("chbCheckMoney", !before.CheckMoney);
    check("chbNextCtrlOnEnter", !before.NextCtrlOnEnter);
    setSpin("edMatPrecision", 1);
    ASSERT_TRUE(dialog->findChild<TOptLogo *>()->LoadLogoFile(writeBitmap(homePath(), Qt::red)));
    // This is the value the server refuses. With numberBefore at 8 the dialog asks for 6.
    setSpin("edWBOutCurrNum", numberBefore - 2);
    // OK closes the dialog after a good save, so the dialog still being visible below shows that
    // the failure stopped the closing too.
    pressOK();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_EQ(Profile().CheckMoney, before.CheckMoney);
    EXPECT_EQ(Profile().NextCtrlOnEnter, before.NextCtrlOnEnter);
    EXPECT_EQ(Profile().MatPrecision, before.MatPrecision);
    EXPECT_EQ(Profile().EntLogo, before.EntLogo);
    EXPECT_EQ(prgParam(QStringLiteral("CheckMoney")), checkMoneyStored);
    EXPECT_EQ(rows(QStringLiteral("pEntParams_Get"))->fieldByName(u"logo")->asBytes(), logoBefore);
    EXPECT_EQ(GetDocNum(connection(), dnkWaybillOut, 0), numberBefore);
    EXPECT_FALSE(registryHas(QStringLiteral("NextCtrlOnEnter")));
    EXPECT_FALSE(QFile::exists(dialog->ClientIniFile));
}

// Goes through both directions of the logo: a picture saved, then the cleared one saved. Each time
// the session's copy is compared with what the server now holds.
TEST_F(OptionsSave, TheLogoIsStoredWithTheSaveAndBecomesTheSessionsLogo)
{
    openDialog();
    auto *logo = dialog->findChild<TOptLogo *>();
    ASSERT_TRUE(logo->LoadLogoFile(writeBitmap(homePath(), Qt::blue)));
    pressApply();

    const QByteArray stored = rows(QStringLiteral("pEntParams_Get"))->fieldByName(u"logo")->asBytes();
    // The stored bytes are decoded and one pixel compared, so the test does not depend on the
    // format in which the picture is kept.
    EXPECT_EQ(QImage::fromData(stored).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(Profile().EntLogo, stored);

    // Clearing is a new modification after the first save, which is what enables Apply for the
    // second one.
    click("btnClear");
    pressApply();
    // A cleared logo is stored as null, while the session holds an empty byte array.
    EXPECT_TRUE(rows(QStringLiteral("pEntParams_Get"))->fieldByName(u"logo")->isNull());
    EXPECT_TRUE(Profile().EntLogo.isEmpty());
    EXPECT_FALSE(logo->btnClear->isEnabled());
    // The undo copy outlives the save: the blue picture can still be brought back after Apply.
    EXPECT_TRUE(logo->btnUndo->isEnabled());
}

TEST_F(OptionsSave, AFileThatIsNoPictureChangesNeitherTheLogoNorItsUndoCopy)
{
    openDialog();
    auto *logo = dialog->findChild<TOptLogo *>();
    // The name ends in .bmp although the content is text, so the refusal has to come from reading
    // the content and not from the extension.
    const QString notAPicture = QDir(homePath()).filePath(QStringLiteral("notes.bmp"));
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a bitmap");
    // Closing flushes the buffered text to disk; before that LoadLogoFile might find an empty
    // file.
    file.close();

    EXPECT_FALSE(logo->LoadLogoFile(notAPicture));
    EXPECT_EQ(messages.size(), 1);
    // A disabled undo button shows that no copy was taken before the picture turned out to be
    // unreadable.
    EXPECT_FALSE(logo->btnUndo->isEnabled());
    EXPECT_FALSE(dialog->IsModified());
}

// The undo copy is one level deep. After green, yellow and Clear it holds yellow; the first undo
// shows yellow and uses the copy up, so green cannot be reached.
TEST_F(OptionsSave, UndoBringsBackThePictureBeforeTheLastChangeOnce)
{
    openDialog();
    auto *logo = dialog->findChild<TOptLogo *>();
    ASSERT_TRUE(logo->LoadLogoFile(writeBitmap(homePath(), Qt::green)));
    ASSERT_TRUE(logo->LoadLogoFile(writeBitmap(homePath(), Qt::yellow)));
    click("btnClear");
    click("btnUndo");
    EXPECT_EQ(logo->imgLogo->pixmap().toImage().pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_FALSE(logo->btnUndo->isEnabled());
    // click() does nothing on a disabled button, so the second undo must leave yellow in place.
    click("btnUndo");
    EXPECT_EQ(logo->imgLogo->pixmap().toImage().pixelColor(0, 0), QColor(Qt::yellow));
}

// ---- the operation log

struct OperLogCase
{
    const char *name;
    // The state the master switch is left in when the save runs.
    bool masterOn;
    // Tables whose boxes are checked; the test clears the boxes of the others, so each case sets
    // them all.
    QStringList checkedTables;
    // Tables that must be logging on the server afterwards. It differs from checkedTables when the
    // master switch is off.
    QStringList expectedLogging;
};

// GoogleTest finds this function by the argument's type and prints the case's name instead of its
// bytes. The suite below has no name generator, so this is where the name appears.
void PrintTo(const OperLogCase &c, std::ostream *os)
{
    *os << c.name;
}

// The server is started once for the whole suite, so the cases follow each other on the same
// stored switches. That does no harm, because each case sets the master switch and every table's
// box.
class OperLogSave : public OptionsTest, public ::testing::WithParamInterface<OperLogCase>
{
};

TEST_P(OperLogSave, StoresTheSwitchesTheUserSet)
{
    openDialog();
    // The master switch goes on first and gets the case's value only after the boxes are set. A
    // click on a disabled box would do nothing, so the boxes are set while logging is on.
    check("chbOperLog", true);
    // The boxes are found by table name and then driven through their object names. The temporary
    // Latin-1 copy lives until the end of the statement, long enough for check() to use its
    // pointer.
    for (const QString &table : OperLogTables())
        check(dialog->findChild<TOptOperLog *>()->tableBoxes.value(table)->objectName().toLatin1().constData(),
              GetParam().checkedTables.contains(table));
    check("chbOperLog", GetParam().masterOn);
    pressApply();

    const QMap<QString, bool> stored = storedOperLog();
    for (const QString &table : OperLogTables())
        EXPECT_EQ(stored.value(table), GetParam().expectedLogging.contains(table)) << table.toStdString();
}

// The first case checks two boxes and expects no table to log, which separates the master switch
// from the boxes. The second proves that an unchecked table is switched off, and the third that
// the full list can be on.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperLogSave,
    ::testing::Values(OperLogCase{"MasterOffSwitchesEveryTableOffWhateverTheBoxesShow", false,
                                  {QStringLiteral("PAYDOC"), QStringLiteral("KAGENT")}, {}},
                      OperLogCase{"OnlyThePaymentsLogged", true, {QStringLiteral("PAYDOC")}, {QStringLiteral("PAYDOC")}},
                      OperLogCase{"EveryTableLogged", true, OperLogTables(), OperLogTables()}));

// Another administrator switched the log while the dialog was open: a save of
// something else keeps what he set.
TEST_F(OptionsSave, TheOperationLogIsNotWrittenBackWhenTheUserLeftItAlone)
{
    // Every table logs when the dialog loads its switches, since an inactive value of 0 means
    // logging. BANKS goes off after that, so a save that wrote the loaded switches back would turn
    // it on again.
    ExecuteProvider(connection(), QStringLiteral("pParams_SetAllTriggers"), {{QStringLiteral("ainactive"), 0}});
    openDialog();
    ExecuteProvider(connection(), QStringLiteral("pParams_SetTriggers"),
                    {{QStringLiteral("atable"), QStringLiteral("BANKS")}, {QStringLiteral("ainactive"), 1}});
    // An unrelated change, needed because Apply stays disabled without one.
    check("chbCheckCurrency", !Profile().CheckCurrency);
    pressApply();

    const QMap<QString, bool> stored = storedOperLog();
    EXPECT_FALSE(stored.value(QStringLiteral("BANKS")));
    // PAYDOC still logs, so the save did not switch the other tables off either.
    EXPECT_TRUE(stored.value(QStringLiteral("PAYDOC")));
}

// A name the server spells otherwise still finds its box; one that is not
// logged is ignored, and the master switch shows whether any table logs.
TEST(OperLogSwitches, LoadIgnoringLetterCaseAndUnknownTables)
{
    // Rows built in memory stand for the server's answer, so LoadOperLogSwitches is tested without
    // a dialog or a connection.
    TMemoryDataSet rows;
    rows.addField(QStringLiteral("tablename"), TFieldType::String, 31);
    rows.addField(QStringLiteral("i_state"), TFieldType::Integer);
    rows.createDataSet();
    // State 0 is logging, 1 is not. "paydoc" must set PAYDOC to true, "Banks " must reach BANKS
    // despite its case and trailing space, and USERS must be dropped although it is logging.
    const std::pair<const char *, int> switches[] = {{"paydoc", 0}, {"Banks ", 1}, {"USERS", 0}};
    for (const auto &[table, state] : switches) {
        rows.append();
        rows.fieldByName(u"tablename")->setAsString(QString::fromLatin1(table));
        rows.fieldByName(u"i_state")->setAsInteger(state);
        rows.post();
    }
    OptionsState state;
    LoadOperLogSwitches(rows, state);

    // The keys are expected in sorted order, so the list is sorted too. It holds every logged
    // table, so those without a row also have an entry.
    QStringList allTables = OperLogTables();
    allTables.sort();
    EXPECT_EQ(state.operLog.keys(), allTables);
    EXPECT_TRUE(state.operLog.value(QStringLiteral("PAYDOC")));
    EXPECT_FALSE(state.operLog.value(QStringLiteral("BANKS")));
    EXPECT_FALSE(state.operLog.contains(QStringLiteral("USERS")));
    // PAYDOC is the one known table that logs, and it is enough to turn the master switch on.
    EXPECT_TRUE(state.operLogOn);
}

// ---- numbers

TEST_F(OptionsSave, ANumberSetIsTheOneBeforeTheNextDocumentsNumber)
{
    // The field holds the last number used, not the next one. With the counter at 7 the dialog
    // stores 507, and the next waybill gets 508.
    const int current = GetDocNum(connection(), dnkWaybillOut, 0);
    openDialog();
    setSpin("edWBOutCurrNum", current + 500);
    pressApply();
    EXPECT_EQ(GetDocNum(connection(), dnkWaybillOut, 1), current + 501);
}

TEST_F(OptionsSave, ANumberLeftAloneIsNotMovedBackOverNumbersTakenMeanwhile)
{
    openDialog();
    // Taken after the dialog has loaded its numbers: if it loaded 4, the counter is now 5. Writing
    // the 4 back would reuse a number or be refused with a message, so both the messages and the
    // counter are checked.
    const int taken = GetDocNum(connection(), dnkWaybillIn, 1);
    check("chbCheckMoney", !Profile().CheckMoney);
    pressApply();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(GetDocNum(connection(), dnkWaybillIn, 0), taken);
}

// ---- document settings

TEST_F(OptionsSave, EachKindsPrefixFollowsItsOwnPagesNumberingBox)
{
    openDialog();
    // The box is on while the prefix is typed, because the edit is disabled without it and would
    // not take the keys. It is then switched off to see what becomes of the text.
    check("chbWriteOffAutoNum", true);
    typeInto("edWriteOffPrefix", QStringLiteral("W-"));
    check("chbWriteOffAutoNum", false);
    check("chbInvAutoNum", true);
    typeInto("edInvPrefix", QStringLiteral("I-"));
    check("chbOrdersInAutoNum", false);
    check("chbOrdersOutAutoNum", true);
    typeInto("edOrdersOutSuffix", QStringLiteral("/C"));
    pressApply();

    const auto stored = rows(QStringLiteral("pProfDocParams_Get"), {{QStringLiteral("profid"), Profile().ProfID}});
    // Each call moves the cursor of the one shared data set before reading the field. Null is
    // turned into a marker, so it cannot be mistaken for an empty text.
    const auto prefixOf = [&](int docType, const char16_t *field) {
        EXPECT_TRUE(stored->locate(QStringLiteral("doctype"), {docType}));
        return stored->fieldByName(QStringView(field))->isNull() ? QStringLiteral("<null>")
                                                                 : stored->fieldByName(QStringView(field))->asString();
    };
    // Types 9, 11, 15 and 16 answer to the WriteOff, Inv, OrdersIn and OrdersOut controls. With
    // numbering off the typed "W-" is stored as null, while "I-" of the neighbouring kind is kept.
    EXPECT_EQ(prefixOf(9, u"prefix"), QStringLiteral("<null>"));
    EXPECT_EQ(prefixOf(11, u"prefix"), QStringLiteral("I-"));
    EXPECT_EQ(prefixOf(15, u"suffix"), QStringLiteral("<null>"));
    EXPECT_EQ(prefixOf(16, u"suffix"), QStringLiteral("/C"));
    EXPECT_FALSE(Profile().docSettings(9).AutoNum);
    EXPECT_EQ(Profile().docSettings(11).Prefix, QStringLiteral("I-"));
    EXPECT_EQ(Profile().docSettings(16).Suffix, QStringLiteral("/C"));
    EXPECT_FALSE(control<QLineEdit>("edWriteOffPrefix")->isEnabled());
    // The text stays in the disabled edit, although it was not stored.
    EXPECT_EQ(control<QLineEdit>("edWriteOffPrefix")->text(), QStringLiteral("W-"));
}

TEST_F(OptionsSave, AQuantityPrecisionIsStoredAsShownAndKeptNegatedInTheSession)
{
    openDialog();
    setSpin("edMatPrecision", 3);
    pressOK();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(prgParam(QStringLiteral("MatPrecision")), QStringLiteral("3"));
    // The sign is turned on the way into the session: 3 is shown and stored, -3 is kept in the
    // profile, and the amount format gets three optional decimals.
    EXPECT_EQ(Profile().MatPrecision, -3);
    EXPECT_EQ(CurrentDisplayFormats().AmountFormat, QStringLiteral(",0.###"));

    // A new dialog reads the negated value from the session and has to show it as 3 again.
    openDialog();
    EXPECT_EQ(control<QSpinBox>("edMatPrecision")->value(), 3);
}

// ---- this computer

TEST_F(OptionsSave, TheMainFontsColourGoesToTheMainFontAndTheIniFileOnly)
{
    const int gridColor = Profile().UserGridFont.Color;
    openDialog();
    auto *color = control<QComboBox>("cbMainFontColor");
    // The entry is looked up by its data, not its position. choose() also emits activated, which
    // setCurrentIndex alone does not do.
    choose("cbMainFontColor", color->findData(0x0000FF));
    pressApply();

    EXPECT_EQ(Profile().UserMainFont.Color, 0x0000FF);
    EXPECT_EQ(Profile().UserGridFont.Color, gridColor);
    // Opened after the save, so that it reads the file as written. The grid font's colour is
    // checked as well, to catch a colour that went to both fonts.
    const QSettings ini(dialog->ClientIniFile, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("font/MainFontColor")).toInt(), 0x0000FF);
    EXPECT_EQ(ini.value(QStringLiteral("font/GridsFontColor")).toInt(), gridColor);
}

// The server data are saved: the failure is told, and the dialog is no
// longer modified.
TEST_F(OptionsSave, AnIniFileThatCannotBeWrittenIsToldAfterASuccessfulSave)
{
    openDialog();
    // A folder stands where the file should be.
    dialog->ClientIniFile = homePath();
    const bool checkMoney = Profile().CheckMoney;
    check("chbCheckMoney", !checkMoney);
    // A font has to change as well, because without one the ini file is not written and there
    // would be no failure to tell.
    setSpin("seGridsFont", Profile().UserGridFont.Size + 1);
    pressApply();

    // Comparing the whole list proves that there was exactly one message: the translated text with
    // the file's path on a second line.
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("frmOptions"), QStringLiteral("ErrorFontsIni"))
                                          + u'\n' + dialog->ClientIniFile});
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_EQ(Profile().CheckMoney, !checkMoney);
}

TEST_F(OptionsSave, TheIniFileIsLeftAloneWhenNoFontChanged)
{
    // openDialog() names an ini file in the test's home folder, so the file's absence at the end
    // shows that the save did not create it.
    openDialog();
    check("chbCheckMoney", !Profile().CheckMoney);
    pressApply();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(dialog->ClientIniFile));
}

// ---- the databases' schedules

class ScheduleSave : public OptionsTest
{
protected:
    // The first database of the server, as the server lists it now.
    std::unique_ptr<TdnClientDataSet> firstDatabase() { return rows(QStringLiteral("pSysDB_List")); }
    // The page is chosen by its translated caption at any depth of the tree. first() needs a
    // match, so this is for a login that has the Backup entry; the viewer has none.
    void showBackupPage()
    {
        dialog->tvMain->setCurrentItem(dialog->tvMain->findItems(
            GetLangText(QStringLiteral("frmOptions"), QStringLiteral("Backup")), Qt::MatchExactly | Qt::MatchRecursive)
                                           .first());
    }
};

TEST_F(ScheduleSave, ABackupScheduleSetOnItsPageIsStoredForThatDatabase)
{
    const QDateTime start(QDate(2027, 1, 2), QTime(22, 30));
    openDialog();
    showBackupPage();
    ASSERT_EQ(dialog->pcMain->currentWidget()->objectName(), QStringLiteral("tsBackupDBs"));
    click("rbtBackupYes");
    setSpin("edBackupInterval", 3);
    choose("cbBackupInterval", 1);
    control<QDateTimeEdit>("edBackupTime")->setDateTime(start);
    // The row in the grid follows the edits before anything is saved. Only its start is compared,
    // since the unit after the number depends on the language.
    EXPECT_TRUE(control<QTreeWidget>("grdDBs")->topLevelItem(0)->text(1).startsWith(QStringLiteral("3 ")));
    pressApply();

    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    const auto database = firstDatabase();
    EXPECT_EQ(database->fieldByName(u"fintervalvalue")->asInteger(), 3);
    // The entry at index 1 of the interval box is stored as the letter W.
    EXPECT_EQ(database->fieldByName(u"fintervaltype")->asString(), QStringLiteral("W"));
    EXPECT_EQ(database->fieldByName(u"fbackuptime")->asDateTime(), start);
}

// The administrator changed a schedule elsewhere while the dialog was open.
TEST_F(ScheduleSave, SchedulesLeftAloneAreNotWrittenBack)
{
    const int dbid = firstDatabase()->fieldByName(u"dbid")->asInteger();
    openDialog();
    // Sent straight to the server after the dialog has read the schedules. A save that wrote back
    // its loaded copy would replace the interval of 2.
    connection().callServer(ServerMethods::db_SaveUpdateStatInfo,
                            {dbid, 2, QStringLiteral("D"), QDateTime(QDate(2027, 3, 4), QTime(1, 0))});
    check("chbCheckMoney", !Profile().CheckMoney);
    pressApply();

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(firstDatabase()->fieldByName(u"fupdintervalvalue")->asInteger(), 2);
}

TEST_F(ScheduleSave, AFolderOutsideTheServersBackupFolderIsRefusedAndNothingIsSaved)
{
    const QString checkMoneyStored = prgParam(QStringLiteral("CheckMoney"));
    const QString folderBefore = firstDatabase()->fieldByName(u"fbackupdir")->asString();
    openDialog();
    // A valid change beside the bad folder: it must not be stored either, which shows that the
    // refusal undoes the whole save.
    check("chbCheckMoney", !Profile().CheckMoney);
    showBackupPage();
    click("rbtBackupYes");
    typeInto("edBackupDir", QStringLiteral("/etc"));
    pressApply();

    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_EQ(prgParam(QStringLiteral("CheckMoney")), checkMoneyStored);
    EXPECT_EQ(firstDatabase()->fieldByName(u"fbackupdir")->asString(), folderBefore);
}

// A server with a second database, whose schedules are its own administrator's.
class ScheduleOfOneDatabase : public ScheduleSave
{
protected:
    // Hides the base class's function, so this suite gets its own server. The second database and
    // the seed rows are put in before start().
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->addDatabase(QStringLiteral("second.gdb"), QStringLiteral("Second database"));
        server->runScript(optionsSeed().script());
        server->start();
    }
};

TEST_F(ScheduleOfOneDatabase, OnlyTheSessionsDatabaseIsScheduledHere)
{
    openDialog();
    showBackupPage();
    auto *grid = control<QTreeWidget>("grdDBs");
    // The server has two databases, yet the grid must have one row, and its caption must be that
    // of the session's own database.
    ASSERT_EQ(grid->topLevelItemCount(), 1);
    EXPECT_EQ(grid->topLevelItem(0)->text(0), firstDatabase()->fieldByName(u"desc")->asString());
}

// ---- rights

class ViewerOptions : public OptionsTest
{
protected:
    // Set in the constructor because SetUp() already logs in with these members.
    ViewerOptions()
    {
        m_login = TestServer::ViewerLogin;
        m_password = TestServer::ViewerPassword;
    }
};

TEST_F(ViewerOptions, TheOperationLogAndTheSchedulesAreTheAdministratorsToChange)
{
    openDialog();
    // The switch is on the page but disabled, whereas the two schedule entries below are missing
    // from the tree altogether.
    EXPECT_FALSE(control<QCheckBox>("chbOperLog")->isEnabled());
    for (const char *key : {"Backup", "UpdateStat"}) {
        EXPECT_TRUE(dialog->tvMain
                        ->findItems(GetLangText(QStringLiteral("frmOptions"), QLatin1StringView(key)),
                                    Qt::MatchExactly | Qt::MatchRecursive)
                        .isEmpty())
            << key;
    }
}

TEST_F(ViewerOptions, SavesHisOwnSettingsWithoutTouchingTheDatabasesOwn)
{
    const bool checkCurrency = Profile().CheckCurrency;
    openDialog();
    // The seed gives the viewer canmodify 0, and this switch is still accepted. The next test
    // relies on that to show that another value causes its refusal.
    check("chbCheckCurrency", !checkCurrency);
    pressApply();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Profile().CheckCurrency, !checkCurrency);
}

// The server refuses the common parameters to a user without the modify
// right: nothing of the save is kept.
TEST_F(ViewerOptions, CannotChangeTheDatabasesCommonParameters)
{
    const ProfileValues before = Profile();
    openDialog();
    check("chbCheckCurrency", !before.CheckCurrency);
    // This value belongs to the common parameters. The currency switch would be accepted alone,
    // but saved together with this one it has to be undone too.
    control<QDoubleSpinBox>("edNDS")->setValue(before.NDS + 1);
    pressApply();

    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_EQ(Profile().NDS, before.NDS);
    EXPECT_EQ(Profile().CheckCurrency, before.CheckCurrency);
    EXPECT_DOUBLE_EQ(rows(QStringLiteral("pCommonParams_Get"))->fieldByName(u"nds")->asFloat(), before.NDS);
}

} // namespace
