// The edit dialogs of the reference books on a real server: the default
// record kept one per book, Apply and confirm, copies that make new records,
// new keys from the server's counter, and saves the server refuses.

#include "RefBookFixture.h"

#include "common/ServerMethods.h"
#include "refbooks/dialogs/EditMeasure.h"

#include <QApplication>

namespace {

// Plays a user who adds, copies and changes reference book records, and checks what reaches the
// server. Most tests open a list with showList and trigger one of its actions through runDialog;
// the lambda passed in runs while the dialog is open, and the checks after it read the rows back
// through a separate session. Two tests skip the list and hand a DialogRequest to OpenEditDialog.
// The tests of a suite share one server, so what a test stores is still there for the next one,
// and each must keep to records that the others leave alone.
SeedBuilder dialogRows()
{
    // No measure is seeded, because the test of the first measure needs an empty book; a row added
    // here would take the default before it.
    SeedBuilder seed;
    seed.row(QStringLiteral("equiptype")).with({{"etypeid", 60}, {"name", QStringLiteral("scanner")}, {"def", 1}});
    // The country keys are shared out among the tests: 70 is copied, 71 deleted, 72 renamed and 73
    // copied with Apply. A new test that changes a country needs a key of its own.
    seed.row(QStringLiteral("countries")).with({{"cid", 70}, {"name", QStringLiteral("Norway")}, {"shortname", QStringLiteral("NO")}});
    seed.row(QStringLiteral("countries")).with({{"cid", 72}, {"name", QStringLiteral("Chile")}, {"shortname", QStringLiteral("CL")}});
    seed.row(QStringLiteral("countries")).with({{"cid", 73}, {"name", QStringLiteral("Peru")}, {"shortname", QStringLiteral("PE")}});
    seed.row(QStringLiteral("countries")).with({{"cid", 71}, {"name", QStringLiteral("Malta")}, {"shortname", QStringLiteral("MT")}});
    // The viewer may look at the countries but not add any.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmCountries"), SeedBuilder::View);
    return seed;
}

class RefBookDialogOnServer : public RefBookOnServer
{
protected:
    // GoogleTest calls this once for each suite, including the parameterised classes below that
    // inherit it, so each suite begins on a new server with these rows.
    static void SetUpTestSuite() { startServer(dialogRows()); }
};

TEST_F(RefBookDialogOnServer, TheFirstMeasureOfAnEmptyBookBecomesTheDefaultAndLaterOnesMayNot)
{
    showList(QStringLiteral("TfmMeasures"));
    runDialog(list().aNew, [](RefBookDialog &dialog) {
        EXPECT_TRUE(dialog.chbDefault->isChecked());
        EXPECT_FALSE(dialog.chbDefault->isEnabled());
        typeInto(dialog, "edName", QStringLiteral("piece"));
        EXPECT_FALSE(dialog.aOK->isEnabled()) << "the short name is required too";
        typeInto(dialog, "edShortName", QStringLiteral("pcs"));
        EXPECT_TRUE(dialog.aOK->isEnabled());
        confirm(dialog);
    });
    // The list stands on the record just saved, so this is the key of piece, kept to compare with
    // the second record and the stored default.
    const int first = list().GetIDForUpdate();
    runDialog(list().aNew, [](RefBookDialog &dialog) {
        EXPECT_FALSE(dialog.chbDefault->isChecked());
        EXPECT_TRUE(dialog.chbDefault->isEnabled());
        typeInto(dialog, "edName", QStringLiteral("kilogram"));
        typeInto(dialog, "edShortName", QStringLiteral("kg"));
        confirm(dialog);
    });
    EXPECT_NE(list().GetIDForUpdate(), first) << "the list stands on the new record";
    EXPECT_EQ(storedDefault(QStringLiteral("pMeasures_List"), QStringLiteral("mid")), first);
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
}

TEST_F(RefBookDialogOnServer, TheDefaultRecordKeepsItsFlagAndAnotherRecordTakesItOver)
{
    showList(QStringLiteral("TfmEqType"));
    runDialog(list().aNew, [](RefBookDialog &dialog) {
        EXPECT_FALSE(dialog.chbDefault->isChecked());
        EXPECT_FALSE(dialog.chbDefault->isEnabled()) << "a later kind of equipment never claims the default";
        typeInto(dialog, "edName", QStringLiteral("printer"));
        confirm(dialog);
    });
    const int printer = list().GetIDForUpdate();
    selectKeys({60});
    runDialog(list().aProperties, [](RefBookDialog &dialog) {
        EXPECT_TRUE(dialog.chbDefault->isChecked());
        // The flag can only be handed to another record; unticking it here would leave the book
        // without a default.
        EXPECT_FALSE(dialog.chbDefault->isEnabled());
    });
    selectKeys({printer});
    runDialog(list().aProperties, [](RefBookDialog &dialog) {
        EXPECT_FALSE(dialog.chbDefault->isChecked());
        ASSERT_TRUE(dialog.chbDefault->isEnabled());
        // A check box toggles only when its indicator or text is hit. A point six pixels from the
        // left edge, at half height, lies on the indicator, while the centre that mouseClick takes
        // by default can fall into the empty space beside a short text.
        QTest::mouseClick(dialog.chbDefault, Qt::LeftButton, {}, QPoint(6, dialog.chbDefault->height() / 2));
        EXPECT_TRUE(dialog.aApply->isEnabled());
        confirm(dialog);
    });
    // storedDefault also fails on a second flagged row, so this proves both that the printer
    // gained the flag and that the scanner lost it.
    EXPECT_EQ(storedDefault(QStringLiteral("pEqType_List"), QStringLiteral("etypeid")), printer);
}

TEST_F(RefBookDialogOnServer, CopyMakesANewRecordWithAKeyFromTheServersCounter)
{
    showList(QStringLiteral("TfmCountries"));
    // Another session takes the next key without storing a row: a new key
    // counted as the highest stored one plus one would be that one again.
    auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    const int taken = other->callServer(ServerMethods::GetMaxID, {QStringLiteral("countries"), QStringLiteral("cid")}).toInt();
    ASSERT_GT(taken, 70);
    selectKeys({70});
    int copyId = 0;
    runDialog(list().aPatternInsert, [&copyId](RefBookDialog &dialog) {
        EXPECT_EQ(dialog.edName->text(), u"Norway");
        // The fields come from row 70 but the key does not: 0 marks a record not stored yet, so
        // confirming inserts a row instead of changing Norway.
        EXPECT_EQ(dialog.ID, 0);
        typeInto(dialog, "edName", QStringLiteral("Sweden"));
        confirm(dialog);
        // The save puts the new key into ID, so it has to be read after confirm, and here, where
        // the dialog is at hand.
        copyId = dialog.ID;
    });
    EXPECT_GT(copyId, taken);
    const QVariantList names = storedValues(QStringLiteral("pCountries_List"), QStringLiteral("name"));
    EXPECT_TRUE(names.contains(QStringLiteral("Norway"))) << "the source stays as it was";
    EXPECT_TRUE(names.contains(QStringLiteral("Sweden")));
    const QVariantList shortNames = storedValues(QStringLiteral("pCountries_List"), QStringLiteral("shortname"));
    EXPECT_EQ(shortNames.count(QStringLiteral("NO")), 2) << "the copy took the source's values";
}

TEST_F(RefBookDialogOnServer, ASaveTheServerRefusesShowsItsReasonAndTheNextConfirmInsertsAgain)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    // The request goes straight to OpenEditDialog, so no list action with its own enabled state
    // comes before the save, and the refusal is the server's answer.
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmEditCountry"));
    request.action = faNew;
    request.parentName = QStringLiteral("fmCountries");
    // Changes the right through an administrator's session while the viewer's dialog stays open.
    // The min gives the comparison a single funid even if several functions share the class name.
    const auto grantInsert = [] {
        auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto sql = dataSet(*admin, QStringLiteral("pSQL"));
        sql->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(QStringLiteral(
            "update useraccess set caninsert = 1 where userid = 5 and funid = "
            "(select min(funid) from functions where classname = 'TfmCountries')"));
        sql->execute();
    };
    // This only sets up the answerer. The lambda runs inside OpenEditDialog below, so the scope
    // has to live until that call returns.
    const ModalAnswererScope scope([&](QDialog &shown) {
        auto &dialog = dynamic_cast<RefBookDialog &>(shown);
        typeInto(dialog, "edName", QStringLiteral("Iceland"));
        confirm(dialog);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().kind, mdkError);
        EXPECT_TRUE(messages.first().text.contains(QStringLiteral("TfmCountries"))) << messages.first().text.toStdString();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open with its input";
        EXPECT_EQ(dialog.ID, 0) << "the record is still new";
        EXPECT_EQ(dialog.edName->text(), u"Iceland");
        grantInsert();
        confirm(dialog);
        EXPECT_NE(dialog.ID, 0);
    });
    EXPECT_EQ(OpenEditDialog(request), std::optional<int>(mrOk));
    EXPECT_TRUE(storedValues(QStringLiteral("pCountries_List"), QStringLiteral("name")).contains(QStringLiteral("Iceland")));
}

TEST_F(RefBookDialogOnServer, ARecordAnotherUserDeletedIsToldAndNotOpenedEmpty)
{
    logInAsAdmin();
    auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    ASSERT_TRUE(DeleteData(*other, QStringLiteral("countries"), 71));
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmEditCountry"));
    request.action = faProperties;
    request.id = 71;
    request.parentName = QStringLiteral("fmCountries");
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    // An empty result tells that no dialog was run, unlike the mrOk of a confirmed one.
    EXPECT_EQ(OpenEditDialog(request), std::nullopt);
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("RecordNotFound"))});
}

TEST_F(RefBookDialogOnServer, ASavedCashDeskRebuildsTheFinanceViewsCashDesks)
{
    showList(QStringLiteral("TfmCashDesks"));
    int made = 0;
    runDialog(list().aNew, [&made](RefBookDialog &dialog) {
        typeInto(dialog, "edName", QStringLiteral("kiosk"));
        confirm(dialog);
        made = dialog.ID;
    });
    ASSERT_GT(made, 0);
    EXPECT_TRUE(shell.refreshes.contains(ScriptedShell::Refresh{QStringLiteral("TfmFinance"), made, 29}));
}

// One way of opening the dialog and what Apply leaves behind. The name becomes part of the test's
// name and of the stored country, so it must be unique and hold only letters, digits or
// underscores.
struct ApplyCase
{
    const char *name;
    TdnFrameAction action;
    // Key of the country to select first, or 0 when the action needs no source row.
    int source;
    // After Apply: the record stays loaded (existing), the input stays for the next copy.
    bool staysOnRecord;
    bool inputKept;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// ApplyCase; failures then show the case's name.
void PrintTo(const ApplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ApplyOnACountry : public RefBookDialogOnServer, public ::testing::WithParamInterface<ApplyCase>
{
};

TEST_P(ApplyOnACountry, SavesAndLeavesTheDialogReadyForWhatComesNext)
{
    const ApplyCase &c = GetParam();
    const QString name = QStringLiteral("Applied ") + QLatin1StringView(c.name);
    showList(QStringLiteral("TfmCountries"));
    if (c.source != 0)
        selectKeys({c.source});
    QAction *action = c.action == faNew ? list().aNew : c.action == faProperties ? list().aProperties : list().aPatternInsert;
    runDialog(action, [&](RefBookDialog &dialog) {
        typeInto(dialog, "edName", name);
        apply(dialog);
        EXPECT_TRUE(dialog.isVisible());
        // Existing stays on 72, so a further save changes the same row. Copy goes from 73 back to
        // 0 with the name still in the field, and New goes to 0 with the name gone.
        EXPECT_EQ(dialog.ID, c.staysOnRecord ? c.source : 0);
        EXPECT_EQ(dialog.edName->text() == name, c.inputKept);
        EXPECT_FALSE(dialog.aApply->isEnabled()) << "nothing changed since the save";
    });
    // One row exactly: Apply has stored the name, and closing the dialog afterwards must not store
    // it a second time.
    EXPECT_EQ(storedValues(QStringLiteral("pCountries_List"), QStringLiteral("name")).count(name), 1);
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Records, ApplyOnACountry,
                         ::testing::Values(ApplyCase{"New", faNew, 0, false, false},
                                           ApplyCase{"Copy", faPatternInsert, 73, false, true},
                                           ApplyCase{"Existing", faProperties, 72, true, true}),
                         [](const ::testing::TestParamInfo<ApplyCase> &info) { return std::string(info.param.name); });

struct KeyboardCase
{
    const char *name;
    bool nextCtrlOnEnter;
    Qt::Key lastKey;
    bool stored;
    // Escape on what was typed asks first; the tests' user answers No.
    bool asks;
};

void PrintTo(const KeyboardCase &c, std::ostream *os)
{
    *os << c.name;
}

class NewCountryByKeyboard : public RefBookDialogOnServer, public ::testing::WithParamInterface<KeyboardCase>
{
};

// The dialog opens on its name: a name with a blank in it is typed, not a press of a button.
TEST_P(NewCountryByKeyboard, IsTypedFromTheNameOnAndEnterOrEscapeEndsIt)
{
    const KeyboardCase &c = GetParam();
    const QString name = QStringLiteral("New Zealand ") + QLatin1StringView(c.name);
    showList(QStringLiteral("TfmCountries"));
    // Set after showList, because the login in there runs InitProfile, and before the dialog
    // opens.
    Profile().NextCtrlOnEnter = c.nextCtrlOnEnter;
    runDialog(list().aNew, [&](RefBookDialog &dialog) {
        // Keyboard focus exists only in an active window; without the wait focusWidget could still
        // be null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_EQ(QApplication::focusWidget(), dialog.edName);
        QTest::keyClicks(dialog.edName, name);
        EXPECT_TRUE(dialog.isVisible());
        typeInto(dialog, "edShortName", QStringLiteral("NZ"));
        // typeInto sends its keys straight to edShortName without moving the focus. The last key
        // goes to the widget that has the focus, as it would from a real keyboard.
        QTest::keyClick(QApplication::focusWidget(), c.lastKey);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(storedValues(QStringLiteral("pCountries_List"), QStringLiteral("name")).contains(name), c.stored);
    const QStringList asked{GetLangText(QStringLiteral("Common"), QStringLiteral("DataChangedSave"))};
    EXPECT_EQ(messageTexts(), c.asks ? asked : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Keys, NewCountryByKeyboard,
                         ::testing::Values(KeyboardCase{"EnterConfirms", false, Qt::Key_Return, true, false},
                                           KeyboardCase{"EscapeCancels", true, Qt::Key_Escape, false, true}),
                         [](const ::testing::TestParamInfo<KeyboardCase> &info) { return std::string(info.param.name); });

class TabOrderOfABook : public RefBookDialogOnServer, public ::testing::WithParamInterface<const char *>
{
};

// Tab walks a new record's fields from the top down; the default box, made
// before the book's own fields, takes part where it may be ticked.
TEST_P(TabOrderOfABook, WalksTheFieldsFromTheTopDown)
{
    showList(QLatin1StringView(GetParam()));
    runDialog(list().aNew, [](RefBookDialog &dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Tab passes over disabled widgets, and the box is disabled for the first measure of an
        // empty book. Enabling it puts it into the walk whatever the book's state.
        dialog.chbDefault->setEnabled(true);
        dialog.edName->setFocus();
        QList<QWidget *> walked;
        // The walk ends when the focus leaves panMain or comes back to a field already visited;
        // without the second condition a closed ring of fields would loop forever.
        for (QWidget *focused = dialog.edName; dialog.panMain->isAncestorOf(focused) && !walked.contains(focused);
             focused = QApplication::focusWidget()) {
            walked.append(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        ASSERT_TRUE(walked.contains(dialog.chbDefault));
        // Positions are taken in the dialog's coordinates, since fields with different parents
        // cannot be compared by their own. For a field with its top at 40, a next field 20 pixels
        // high at 39 has its bottom at 58 and passes; at 10 its bottom is 29 and it fails.
        const auto placeOf = [&dialog](const QWidget *field) { return QRect(field->mapTo(&dialog, QPoint()), field->size()); };
        // A field of the same row may stand a pixel higher; none stands wholly above the one before it.
        for (qsizetype i = 1; i < walked.size(); ++i)
            EXPECT_GE(placeOf(walked[i]).bottom(), placeOf(walked[i - 1]).top())
                << walked[i - 1]->objectName().toStdString() << " before " << walked[i]->objectName().toStdString();
        dialog.reject();
    });
}

INSTANTIATE_TEST_SUITE_P(Books, TabOrderOfABook,
                         ::testing::Values("TfmWhouse", "TfmMeasures", "TfmBank", "TfmCurrency", "TfmPriceTypes"));

} // namespace
