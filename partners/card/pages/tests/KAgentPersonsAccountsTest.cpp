// The persons and accounts pages of the partner card through a small host of
// the card, on a real server: loading, adding, editing and deleting rows with
// their tree entries, the checks and their order, the save inside the card's
// transaction (a failed one keeps nothing and is stored once on retry), a
// copy that keeps its rows untouched, an account in use that stays, and one
// id source for persons shared with the person dialog.

#include "partners/dialogs/tests/PartnersFixture.h"
#include "partners/card/pages/tests/KAgentTestHost.h"

#include "core/session/FrameKinds.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "partners/Register.h"
#include "partners/card/pages/KAgentAccounts.h"
#include "partners/card/pages/KAgentPersons.h"
#include "partners/dialogs/EditKAPersons.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/client/UserInput.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace PartnerRows;

namespace {

// A null entry gives an empty list, because the loop tests the pointer before it asks for the
// child count. A tree entry that was not found therefore fails the comparison with the expected
// names instead of crashing the test.
QStringList childTexts(const QTreeWidgetItem *entry)
{
    QStringList texts;
    for (int child = 0; entry && child < entry->childCount(); ++child)
        texts.append(entry->child(child)->text(0));
    return texts;
}

// A unit after the others whose save step fails: the card's save as a whole fails.
class FailingStep : public KAgentCardPage
{
public:
    using KAgentCardPage::KAgentCardPage;
    // True from the start, so the first save throws. The test clears it between two saves through
    // a reference of its own, since by then the host owns the unit.
    bool fails = true;
    void Save(const KAgentCardSave &) override
    {
        // The exception leaves through the host's transaction after the units earlier in the list
        // have run their Save, so rows they wrote are what has to be undone. The host's Saved
        // calls come later and are skipped.
        if (fails)
            throw std::runtime_error("the step after the accounts failed");
    }
};

} // namespace

// Runs the registered card pages in a new host for each test, on the fixture's own connection.
// Tests that save use a partner from freshPartner() or Mill; Firm is loaded and copied but not
// saved, so the tests that compare its rows with fixed names do not depend on their order.
class KAgentPersonsAccounts : public PartnersTest
{
protected:
    static void SetUpTestSuite()
    {
        // Registration comes before the first SetUp, where the host walks the program's list of
        // page factories. KAgentChecks inherits this function, so in a full run it is called once
        // for each of the two suites and has to bear being repeated.
        FormRegistry forms;
        RegisterPartnerForms(forms);
        PartnersTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        PartnersTest::SetUp();
        // The host takes the connection by reference, so the base fixture has to be set up first.
        // The units must exist before setCaptions(), which only reaches units already in the list.
        host = std::make_unique<KAgentTestHost>(own());
        host->addRegisteredUnits();
        host->setCaptions();
        host->show();
    }
    void TearDown() override
    {
        // The host and its units go before the base fixture is torn down, as the host holds a
        // reference to the connection.
        host.reset();
        PartnersTest::TearDown();
    }

    // The lookup throws when no unit of this type was registered, so both accessors give a usable
    // reference or end the test.
    KAgentPersons &persons() const { return host->unit<KAgentPersons>(); }
    KAgentAccounts &accounts() const { return host->unit<KAgentAccounts>(); }
    // Making an entry current is what switches the page: the host listens to the tree's change of
    // the current item.
    void focusEntry(int tag) { host->tvMain->setCurrentItem(host->Entry(tag)); }
    void answerYes()
    {
        // Every request is recorded, then answered with Yes where that button is offered and with
        // OK otherwise. A question before a deletion is thus confirmed and a plain notice is
        // closed, and both count in `messages`.
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons & mdbYes ? int(mrYes) : int(mrOk);
        };
    }

    // Adds a person the way a user does: entry, action, name, job, post. Rows already in the table
    // must be complete, because aNew is refused while one is not and no row would be added. An
    // empty post leaves the post box untouched.
    void addPerson(const QString &name, QRadioButton *job, const QString &post = QString())
    {
        focusEntry(-4);
        persons().aNew->trigger();
        typeInto(persons().edNamePerson, name);
        job->click();
        if (!post.isEmpty())
            persons().cbPost->setEditText(post);
    }
    // Like addPerson, this needs the earlier accounts to be complete. A bankid of 0 stands for no
    // bank chosen and leaves the new row incomplete, which the refusal tests rely on.
    void addAccount(const QString &number, int typeId, int bankid)
    {
        focusEntry(-3);
        accounts().aNew->trigger();
        typeInto(accounts().edAccount, number);
        accounts().lcbAccountType->SetKeyValue(typeId);
        accounts().lcbBank->SetKeyValue(bankid);
    }
    // Reads the server, not the page's table, so it shows only what a save has stored. Each row is
    // one text: "ACC-KEPT|2|2|0" has type 2, bank 2 and def 0.
    QStringList storedAccounts(int kaid)
    {
        return rowsOf(QStringLiteral("pAgentAccount_Get"), kaid, {QStringLiteral("accnum"), QStringLiteral("typeid"),
                                                                  QStringLiteral("bankid"), QStringLiteral("def")});
    }
    // Also read from the server. A null column appears as "<null>", which keeps it apart from an
    // empty text: "Egon|<null>|Storekeeper" has no job type, while "Dora|0|" has job type 0 and an
    // empty post.
    QStringList storedPersons(int kaid)
    {
        return rowsOf(QStringLiteral("pAgentPersons_Get"), kaid,
                      {QStringLiteral("name"), QStringLiteral("jobtype"), QStringLiteral("post")});
    }

    std::unique_ptr<KAgentTestHost> host;
};

TEST_F(KAgentPersonsAccounts, LoadingMirrorsEveryRowInTheTreeAndShowsPostsByJob)
{
    host->load(Firm);

    EXPECT_EQ(childTexts(host->Entry(-4)), QStringList({QStringLiteral("Anna"), QStringLiteral("Boris")}));
    EXPECT_EQ(childTexts(host->Entry(-3)), QStringList({QStringLiteral("ACC-IN-USE"), QStringLiteral("ACC-FREE")}));
    // The post column is not simply the stored post. Anna is stored with job type 0 and an empty
    // post and is shown as Director, while Boris has no job type and shows the post typed for him.
    const int post = persons().grid->sectionOf(QStringLiteral("colPersonPost"));
    EXPECT_EQ(persons().grid->model()->index(0, post).data().toString(), QStringLiteral("Director"));
    EXPECT_EQ(persons().grid->model()->index(1, post).data().toString(), QStringLiteral("Buyer"));

    // Selecting an account's entry has to bring its row into the editors as well as its page to
    // the front; the bank's name is then looked up from the row's bank key.
    host->tvMain->setCurrentItem(host->Entry(-3)->child(1));
    EXPECT_EQ(host->pcEditKAgent->currentWidget(), accounts().editPage);
    EXPECT_EQ(accounts().edAccount->text(), QStringLiteral("ACC-FREE"));
    EXPECT_EQ(accounts().lcbBank->KeyValue(), SouthBank);
    EXPECT_EQ(accounts().txtBankName->text(), QStringLiteral("South Bank"));
    EXPECT_EQ(accounts().gbEdit->title(), QStringLiteral(" ACC-FREE "));
    // Filling the editors on load and on selection must not count as a user's change.
    EXPECT_EQ(host->modifiedMarks, 0);
}

TEST_F(KAgentPersonsAccounts, ChangedPersonsAreWrittenAgainWithTheirJobRule)
{
    const int kaid = freshPartner();
    host->load(kaid);
    addPerson(QStringLiteral("Dora"), persons().rbtPDir);
    addPerson(QStringLiteral("Egon"), persons().rbtPOther, QStringLiteral("Storekeeper"));
    addPerson(QStringLiteral("Fay"), persons().rbtPBuh);
    EXPECT_EQ(childTexts(host->Entry(-4)), QStringList({QStringLiteral("Dora"), QStringLiteral("Egon"), QStringLiteral("Fay")}));
    EXPECT_GT(host->modifiedMarks, 0);

    ASSERT_EQ(host->save(kaid, false), QString());
    // The job button decides what is stored: rbtPDir gives 0, rbtPBuh gives 1, and rbtPOther gives
    // null together with the typed post.
    EXPECT_EQ(storedPersons(kaid), QStringList({QStringLiteral("Dora|0|"), QStringLiteral("Egon|<null>|Storekeeper"),
                                                QStringLiteral("Fay|1|")}));

    // Deleting one and saving again replaces the persons in table order.
    answerYes();
    // The deletion acts on the current row, so Dora's entry is selected first.
    host->tvMain->setCurrentItem(host->Entry(-4)->child(0));
    persons().aDel->trigger();
    EXPECT_EQ(childTexts(host->Entry(-4)), QStringList({QStringLiteral("Egon"), QStringLiteral("Fay")}));
    ASSERT_EQ(host->save(kaid, false), QString());
    EXPECT_EQ(storedPersons(kaid), QStringList({QStringLiteral("Egon|<null>|Storekeeper"), QStringLiteral("Fay|1|")}));
}

TEST_F(KAgentPersonsAccounts, TypingANameRenamesItsEntryAndTheCaption)
{
    host->load(Firm);
    host->tvMain->setCurrentItem(host->Entry(-4)->child(1));
    typeInto(persons().edNamePerson, QStringLiteral("Boris Senior"));

    EXPECT_EQ(host->Entry(-4)->child(1)->text(0), QStringLiteral("Boris Senior"));
    // The group box title carries a space on either side of the name.
    EXPECT_EQ(persons().gbEdit->title(), QStringLiteral(" Boris Senior "));
    EXPECT_TRUE(persons().isChanged());
    // An unsaved change in the row switches aProps off.
    EXPECT_FALSE(persons().aProps->isEnabled());
}

// One combination of complete and incomplete rows with the key the save must answer. An empty key
// means that the save goes through.
struct CheckCase
{
    const char *name;
    bool namelessPerson;
    bool accountWithoutBank;
    const char *key;
};

class KAgentChecks : public KAgentPersonsAccounts, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(KAgentChecks, TheSaveIsRefusedWithTheKeyOfTheFirstCheckThatFails)
{
    const CheckCase &c = GetParam();
    const int kaid = freshPartner();
    host->load(kaid);
    addPerson(c.namelessPerson ? QString() : QStringLiteral("Gina"), persons().rbtPOther);
    addAccount(QStringLiteral("ACC-G"), CurrentAccount, c.accountWithoutBank ? 0 : NorthBank);

    EXPECT_EQ(host->save(kaid, false), QLatin1StringView(c.key));
    // The checks of all units run before anything is written. With AccountWithoutBank the person
    // Gina is complete, yet 0 persons are stored because the accounts page refused; only the empty
    // key leaves 1.
    EXPECT_EQ(storedPersons(kaid).size(), QString::fromLatin1(c.key).isEmpty() ? 1 : 0);
}

// BothPersonsFirst fixes the order: the host stops at the first refusal, so the persons page has
// to come before the accounts page in the registered list. The case names become part of the test
// names and so must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(, KAgentChecks,
                         testing::Values(CheckCase{"Complete", false, false, ""},
                                         CheckCase{"NamelessPerson", true, false, "ErrorContacts"},
                                         CheckCase{"AccountWithoutBank", false, true, "ErrorAccounts"},
                                         CheckCase{"BothPersonsFirst", true, true, "ErrorContacts"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(KAgentPersonsAccounts, AddingIsRefusedWhileARowIsIncomplete)
{
    host->load(freshPartner());
    // One incomplete row is put on each page. The account can still be added beside a nameless
    // person, since a page looks only at its own rows when it adds.
    addPerson(QString(), persons().rbtPOther);
    addAccount(QStringLiteral("ACC-H"), CurrentAccount, 0);
    // Drops whatever was reported so far, so that just the two refusals below are compared.
    messages.clear();

    focusEntry(-4);
    persons().aNew->trigger();
    focusEntry(-3);
    accounts().aNew->trigger();

    EXPECT_EQ(messageTexts(), QStringList({GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("ErrorContacts")),
                                           GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("ErrorAccounts"))}));
    // A refused action leaves the table as it was, with the one incomplete row.
    EXPECT_EQ(persons().mdKontakt().recordCount(), 1);
    EXPECT_EQ(accounts().mdAccount().recordCount(), 1);
}

TEST_F(KAgentPersonsAccounts, AnAccountDocumentsUseStaysAndAFreeOneIsDeletedBySave)
{
    const QStringList before = storedAccounts(Mill);
    host->load(Mill);
    answerYes();

    host->tvMain->setCurrentItem(host->Entry(-3)->child(0));
    accounts().aDel->trigger();
    // Two messages are expected: the question, answered with Yes, and then the notice that the
    // account is in use. Table and tree keep both accounts.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().text.startsWith(GetLangText(QStringLiteral("frmOptions"), QStringLiteral("AccInUse"))));
    EXPECT_EQ(accounts().mdAccount().recordCount(), 2);
    EXPECT_EQ(host->Entry(-3)->childCount(), 2);
    // The trial left the account stored.
    EXPECT_EQ(storedAccounts(Mill), before);

    // A free account leaves the table and the tree at once but stays on the server until the save,
    // so closing the card without saving would keep it.
    host->tvMain->setCurrentItem(host->Entry(-3)->child(1));
    accounts().aDel->trigger();
    EXPECT_EQ(accounts().mdAccount().recordCount(), 1);
    EXPECT_EQ(childTexts(host->Entry(-3)), QStringList({QStringLiteral("MILL-IN-USE")}));
    EXPECT_EQ(storedAccounts(Mill), before);

    ASSERT_EQ(host->save(Mill, false), QString());
    // Comparing with the first row read at the start also proves that the save left the account in
    // use unchanged.
    EXPECT_EQ(storedAccounts(Mill), QStringList({before.first()}));
}

TEST_F(KAgentPersonsAccounts, ANewAccountDeletedBeforeTheSaveNeverReachesTheServer)
{
    const int kaid = freshPartner();
    host->load(kaid);
    answerYes();
    addAccount(QStringLiteral("ACC-GONE"), CurrentAccount, NorthBank);
    // The account just added is still the current row, so the action removes it without selecting
    // an entry. It has no stored row, and the save must neither insert it nor fail over it.
    accounts().aDel->trigger();
    addAccount(QStringLiteral("ACC-KEPT"), Deposit, SouthBank);

    ASSERT_EQ(host->save(kaid, false), QString());
    EXPECT_EQ(storedAccounts(kaid), QStringList({QStringLiteral("ACC-KEPT|2|2|0")}));
}

TEST_F(KAgentPersonsAccounts, AfterASaveThatKeepsTheCardOpenTheNewAccountIsUpdatedNotInsertedAgain)
{
    const int kaid = freshPartner();
    host->load(kaid);
    addAccount(QStringLiteral("ACC-1"), CurrentAccount, NorthBank);
    ASSERT_EQ(host->save(kaid, false), QString());
    // An unsaved account has a negative accid. After a successful save the table holds the stored,
    // positive id, and the tag of its tree entry must follow.
    const int stored = accounts().mdAccount().fieldByName(u"accid")->asInteger();
    EXPECT_GT(stored, 0);
    EXPECT_EQ(host->Entry(-3)->child(0)->data(0, KAgentCardHost::TagRole).toInt(), stored);

    // The card stays open and the same row is changed. If it still counted as new, the second save
    // would insert it again and two rows would come back.
    typeInto(accounts().edAccount, QStringLiteral("ACC-1B"));
    ASSERT_EQ(host->save(kaid, false), QString());
    EXPECT_EQ(storedAccounts(kaid), QStringList({QStringLiteral("ACC-1B|1|1|0")}));
}

TEST_F(KAgentPersonsAccounts, AFailedSaveStoresNothingAndTheRetryStoresEverythingOnce)
{
    // Appended after the registered units, so persons and accounts have already written their rows
    // when this step throws.
    auto failing = std::make_unique<FailingStep>(*host);
    // Taken before the pointer is moved into the list; the move changes the owner, not the object,
    // so the reference stays valid.
    FailingStep &step = *failing;
    host->units.push_back(std::move(failing));
    const int kaid = freshPartner();
    host->load(kaid);
    addPerson(QStringLiteral("Hana"), persons().rbtPDir);
    addAccount(QStringLiteral("ACC-R"), CurrentAccount, NorthBank);

    EXPECT_THROW(host->save(kaid, false), std::exception);
    EXPECT_TRUE(storedPersons(kaid).isEmpty());
    EXPECT_TRUE(storedAccounts(kaid).isEmpty());
    // The id must still be a temporary one. Had the failed save left a positive id behind, the
    // retry would treat the account as stored and update a row that does not exist.
    EXPECT_LT(accounts().mdAccount().fieldByName(u"accid")->asInteger(), 0);

    step.fails = false;
    ASSERT_EQ(host->save(kaid, false), QString());
    EXPECT_EQ(storedPersons(kaid), QStringList({QStringLiteral("Hana|0|")}));
    EXPECT_EQ(storedAccounts(kaid), QStringList({QStringLiteral("ACC-R|1|1|0")}));
}

TEST_F(KAgentPersonsAccounts, AnUntouchedCopyStoresItsPersonsAndAccountsAndLeavesTheSourceAlone)
{
    const QStringList sourceAccounts = storedAccounts(Firm);
    const int copy = freshPartner();
    host->load(Firm, 0, true);
    // A copied account gets a temporary id below -99 in place of the source's id, so the save
    // inserts a row for the copy.
    EXPECT_LT(accounts().mdAccount().fieldByName(u"accid")->asInteger(), -99);

    ASSERT_EQ(host->save(copy, true, true), QString());
    EXPECT_EQ(storedPersons(copy), QStringList({QStringLiteral("Anna|0|"), QStringLiteral("Boris|<null>|Buyer")}));
    EXPECT_EQ(storedAccounts(copy),
              QStringList({QStringLiteral("ACC-IN-USE|1|1|1"), QStringLiteral("ACC-FREE|1|2|2")}));
    EXPECT_EQ(storedAccounts(Firm), sourceAccounts);
}

TEST_F(KAgentPersonsAccounts, ACopyWhoseAccountIsDeletedDropsItWithoutTouchingTheSource)
{
    const QStringList sourceAccounts = storedAccounts(Firm);
    const int copy = freshPartner();
    host->load(Firm, 0, true);
    answerYes();
    host->tvMain->setCurrentItem(host->Entry(-3)->child(0));
    accounts().aDel->trigger();
    // Only the question is asked. The notice seen with Mill's account does not follow, because the
    // copied row is not yet a stored account.
    EXPECT_EQ(messages.size(), 1);

    ASSERT_EQ(host->save(copy, true, true), QString());
    EXPECT_EQ(storedAccounts(copy), QStringList({QStringLiteral("ACC-FREE|1|2|2")}));
    EXPECT_EQ(storedAccounts(Firm), sourceAccounts);
}

TEST_F(KAgentPersonsAccounts, TheCardAndThePersonDialogTakePersonIdsFromOneSource)
{
    const int kaid = freshPartner();
    // Adds one person through the dialog and returns the new id. The id arrives with RecordSaved,
    // so the connection is made before aApply is triggered; if nothing is saved the result stays 0
    // and the comparisons below fail.
    const auto dialogAdds = [&](const QString &name) {
        TfrmEditKAPersons dialog;
        dialog.setConnection(&own());
        dialog.SetParentName(QStringLiteral("fmKAgent"));
        dialog.KAID = kaid;
        dialog.setid(0);
        int saved = 0;
        QObject::connect(&dialog, &TBaseDlg::RecordSaved, [&saved](int id, int) { saved = id; });
        typeInto(dialog.edFIO, name);
        dialog.aApply->trigger();
        return saved;
    };
    const int first = dialogAdds(QStringLiteral("By dialog"));
    // Loaded only after the dialog stored its first person, so the card's table contains that
    // person when the save writes the partner's persons again.
    host->load(kaid);
    addPerson(QStringLiteral("By card"), persons().rbtPOther);
    ASSERT_EQ(host->save(kaid, false), QString());
    const int second = dialogAdds(QStringLiteral("By dialog again"));

    const QStringList ids = rowsOf(QStringLiteral("pAgentPersons_Get"), kaid, {QStringLiteral("personid")});
    ASSERT_EQ(ids.size(), 3);
    EXPECT_GT(first, 0);
    // Row 1 is the card's person, between the two from the dialog. The strictly rising ids would
    // break if card and dialog each counted for themselves.
    EXPECT_GT(ids.at(1).toInt(), first);
    EXPECT_GT(second, ids.at(1).toInt());
    EXPECT_EQ(storedPersons(kaid).size(), 3);
}

TEST_F(KAgentPersonsAccounts, TheTreePopupServesPersonsAndStoredAccountsOnly)
{
    host->load(Firm);
    addAccount(QStringLiteral("ACC-NEW"), CurrentAccount, NorthBank);

    EXPECT_TRUE(persons().TreeActionsApply(host->Entry(-4)->child(0)));
    EXPECT_TRUE(accounts().TreeActionsApply(host->Entry(-3)->child(1)));
    // Child 2 is the account just added and not yet saved. The accounts heading and an account's
    // entry offered to the persons page are refused too.
    EXPECT_FALSE(accounts().TreeActionsApply(host->Entry(-3)->child(2)));
    EXPECT_FALSE(accounts().TreeActionsApply(host->Entry(-3)));
    EXPECT_FALSE(persons().TreeActionsApply(host->Entry(-3)->child(0)));
}

TEST_F(KAgentPersonsAccounts, PickersAnswerTheCurrentAccount)
{
    host->load(Firm);
    host->tvMain->setCurrentItem(host->Entry(-3)->child(1));

    // The answer tells whether the pick was one for this page. Bank and account type are taken
    // into the current row, the second account, whose bank changes from South to North; a goods
    // pick is turned down.
    EXPECT_TRUE(accounts().PickAnswered(NorthBank, fkBanks));
    EXPECT_TRUE(accounts().PickAnswered(Deposit, fkAccountTypes));
    EXPECT_FALSE(accounts().PickAnswered(1, fkGoods));

    EXPECT_EQ(accounts().mdAccount().fieldByName(u"bankid")->asInteger(), NorthBank);
    EXPECT_EQ(accounts().mdAccount().fieldByName(u"typeid")->asInteger(), Deposit);
    EXPECT_EQ(accounts().txtBankName->text(), QStringLiteral("North Bank"));
    EXPECT_TRUE(accounts().isChanged());
}

TEST_F(KAgentPersonsAccounts, CtrlUpInTheNameGoesBackInTheTree)
{
    host->load(Firm);
    host->tvMain->setCurrentItem(host->Entry(-4)->child(1));
    persons().edNamePerson->setFocus();

    // The key goes to the name editor, not to the tree. Boris is second, so the entry above is
    // Anna, and the editor must then show her row.
    QTest::keyClick(persons().edNamePerson, Qt::Key_Up, Qt::ControlModifier);

    EXPECT_EQ(host->tvMain->currentItem(), host->Entry(-4)->child(0));
    EXPECT_EQ(persons().edNamePerson->text(), QStringLiteral("Anna"));
}
