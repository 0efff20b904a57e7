// The bank account and contact person dialogs offscreen on a real server:
// what enables confirm and Apply, Apply adding one record after another with
// a notice each, a changed existing record keeping its id, the bank picker's
// answer, the bank-code label by the accounting rules, and a failed write
// that keeps the dialog with its input and tells nobody.

#include "partners/dialogs/tests/PartnersFixture.h"

#include "common/CountryRules.h"
#include "core/session/FrameKinds.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "partners/dialogs/EditKAAccount.h"
#include "partners/dialogs/EditKAPersons.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/UserInput.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace PartnerRows;

namespace {

// One RecordSaved signal as the opener receives it: the saved key and the refresh code.
struct Notice
{
    int id;
    int code;
};

} // namespace

// Opens the dialogs as the partner list would and collects their notices, so a test can compare
// what was announced with what the server stored.
class PartnerDialogs : public PartnersTest
{
protected:
    // Follows the order the dialogs rely on: connection, language section and partner first, then
    // setid, which reads from the server and sets the captions. An id of 0 opens the dialog for a
    // new record. It is shown because tests check visibility and focus.
    template<typename Dialog>
    std::unique_ptr<Dialog> open(int kaid, int id)
    {
        auto dialog = std::make_unique<Dialog>();
        dialog->setConnection(&own());
        dialog->SetParentName(QStringLiteral("fmKAgent"));
        dialog->KAID = kaid;
        dialog->setid(id);
        QObject::connect(dialog.get(), &TBaseDlg::RecordSaved,
                         [this](int saved, int code) { notices.append({saved, code}); });
        dialog->show();
        return dialog;
    }
    // Stores an account without the dialog. Its def of 3 differs from the 0 that an account added
    // through the dialog gets, so a test can see whether a later change keeps it.
    int storedAccount(int kaid, const QString &accnum)
    {
        const int accid = GetMaxID(own(), QStringLiteral("agentaccount"), QStringLiteral("accid"));
        ExecuteProvider(own(), QStringLiteral("pAgentAccount_Ins"),
                        {{QStringLiteral("accid"), accid}, {QStringLiteral("kaid"), kaid},
                         {QStringLiteral("bankid"), NorthBank}, {QStringLiteral("typeid"), CurrentAccount},
                         {QStringLiteral("accnum"), accnum}, {QStringLiteral("def"), 3}});
        return accid;
    }
    // One text per account, such as 7|ACC-B|2|3 for key 7, bank 2 and def 3.
    QStringList storedAccounts(int kaid)
    {
        return rowsOf(QStringLiteral("pAgentAccount_Get"), kaid, {QStringLiteral("accid"), QStringLiteral("accnum"),
                                                                  QStringLiteral("bankid"), QStringLiteral("def")});
    }

    QList<Notice> notices;
};

// The current account type is preselected, so the number and the bank are what remains to be given
// before confirm is enabled.
TEST_F(PartnerDialogs, ANewAccountNeedsNumberBankAndTypeAndApplyAddsOneAfterAnother)
{
    const int kaid = freshPartner();
    auto dialog = open<TfrmEditKAAccount>(kaid, 0);
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("AccountAdd")));
    EXPECT_EQ(dialog->lcbAccType->KeyValue(), CurrentAccount);
    EXPECT_EQ(dialog->lcbBank->KeyValue(), 0);
    // The bank list stands on the default bank although the combo box has no choice yet.
    EXPECT_EQ(dialog->cdsBanks->fieldByName(u"bankid")->asInteger(), NorthBank);
    EXPECT_FALSE(dialog->aOK->isEnabled());

    typeInto(dialog->edAccount, QStringLiteral("ACC-A1"));
    EXPECT_FALSE(dialog->aOK->isEnabled());
    dialog->lcbBank->SetKeyValue(SouthBank);
    EXPECT_EQ(dialog->txtBankName->text(), QStringLiteral(" South Bank"));
    ASSERT_TRUE(dialog->aApply->isEnabled());
    dialog->aApply->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->edAccount->text().isEmpty());
    // Apply empties the number but keeps the bank, so the second account needs nothing but a new
    // number.
    EXPECT_EQ(dialog->lcbBank->KeyValue(), SouthBank);

    typeInto(dialog->edAccount, QStringLiteral("ACC-A2"));
    dialog->aApply->trigger();

    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.at(0).code, 2);
    EXPECT_NE(notices.at(0).id, notices.at(1).id);
    // Bank 2 is South Bank for both rows, and def is 0 for an account added here.
    EXPECT_EQ(storedAccounts(kaid),
              QStringList({QStringLiteral("%1|ACC-A1|2|0").arg(notices.at(0).id),
                           QStringLiteral("%1|ACC-A2|2|0").arg(notices.at(1).id)}));
}

// The account starts at North Bank with def 3; after the save the key and def must be the same and
// the bank 2.
TEST_F(PartnerDialogs, ChangingOnlyTheBankOfAnAccountKeepsItsIdAndOrder)
{
    const int kaid = freshPartner();
    const int accid = storedAccount(kaid, QStringLiteral("ACC-B"));
    auto dialog = open<TfrmEditKAAccount>(kaid, accid);
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("AccountEdit")));
    EXPECT_EQ(dialog->edAccount->text(), QStringLiteral("ACC-B"));
    EXPECT_FALSE(dialog->aOK->isEnabled());

    dialog->lcbBank->SetKeyValue(SouthBank);
    EXPECT_TRUE(dialog->aOK->isEnabled());
    EXPECT_FALSE(dialog->aApply->isEnabled());
    dialog->aOK->trigger();

    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).id, accid);
    EXPECT_EQ(storedAccounts(kaid), QStringList({QStringLiteral("%1|ACC-B|2|3").arg(accid)}));
}

// WMRefresh carries the chosen key and the kind of list it came from. The second call sends North
// Bank's key under the goods kind, so the choice must stay at South Bank.
TEST_F(PartnerDialogs, TheBankPickersAnswerChoosesTheBank)
{
    auto dialog = open<TfrmEditKAAccount>(freshPartner(), 0);
    dialog->WMRefresh(SouthBank, fkBanks);
    EXPECT_EQ(dialog->lcbBank->KeyValue(), SouthBank);
    dialog->WMRefresh(NorthBank, fkGoods);
    EXPECT_EQ(dialog->lcbBank->KeyValue(), SouthBank);
}

struct BankLabelCase
{
    int accRules;
    const char *key;
};

class AccountBankLabel : public PartnerDialogs, public testing::WithParamInterface<BankLabelCase>
{
};

TEST_P(AccountBankLabel, FollowsTheAccountingRules)
{
    // The country rules are shared by the whole program: the test points them at a local object
    // and must put the old pointer back before that object goes away.
    TCountryRules *const before = CountryRules();
    TCountryRules rules{QString()};
    ASSERT_TRUE(rules.SelectByCode(QStringLiteral("UA")));
    rules.SetAccRules(GetParam().accRules);
    SetCountryRules(&rules);
    {
        // The inner block destroys the dialog while the local rules are still in force.
        auto dialog = open<TfrmEditKAAccount>(freshPartner(), 0);
        EXPECT_EQ(dialog->lBank->text(), GetLangText(QStringLiteral("fmKAgent"), QLatin1StringView(GetParam().key)) + u':');
    }
    SetCountryRules(before);
}

// USA and Spain share ABA, so the label is not simply one key per country.
INSTANTIATE_TEST_SUITE_P(AccountingRules, AccountBankLabel,
                         testing::Values(BankLabelCase{arcRussia, "BIC"}, BankLabelCase{arcUkraine, "MFO"},
                                         BankLabelCase{arcUSA, "ABA"}, BankLabelCase{arcSpain, "ABA"}));

// Typing three spaces marks the dialog as modified, yet the trimmed name is empty; the real name
// enables both actions.
TEST_F(PartnerDialogs, APersonNeedsANameThatIsNotBlank)
{
    auto dialog = open<TfrmEditKAPersons>(freshPartner(), 0);
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("PersonAdd")));
    EXPECT_FALSE(dialog->aOK->isEnabled());
    typeInto(dialog->edFIO, QStringLiteral("   "));
    EXPECT_FALSE(dialog->aOK->isEnabled());
    typeInto(dialog->edFIO, QStringLiteral("Ivo"));
    EXPECT_TRUE(dialog->aOK->isEnabled());
    EXPECT_TRUE(dialog->aApply->isEnabled());
}

// Checks that Apply leaves an empty form with the focus in the name, ready for the next person,
// and that each one is stored under its own key.
TEST_F(PartnerDialogs, ApplyAddsPersonsOneAfterAnotherAndEmptiesTheInputs)
{
    const int kaid = freshPartner();
    auto dialog = open<TfrmEditKAPersons>(kaid, 0);
    typeInto(dialog->edFIO, QStringLiteral("Jan"));
    // Setting the text in code is enough here, as the combo box reports such changes too.
    dialog->cbJob->setEditText(QStringLiteral("Driver"));
    typeInto(dialog->edPhone, QStringLiteral("555-01"));
    dialog->aApply->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->edFIO->text().isEmpty());
    EXPECT_TRUE(dialog->cbJob->currentText().isEmpty());
    EXPECT_TRUE(dialog->edPhone->text().isEmpty());
    EXPECT_TRUE(dialog->edFIO->hasFocus());

    typeInto(dialog->edFIO, QStringLiteral("Kim"));
    dialog->aApply->trigger();

    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.at(1).code, 4);
    EXPECT_GT(notices.at(1).id, notices.at(0).id);
    // Kim's empty post and phone show that nothing of Jan's input was carried over.
    EXPECT_EQ(rowsOf(QStringLiteral("pAgentPersons_Get"), kaid,
                     {QStringLiteral("personid"), QStringLiteral("name"), QStringLiteral("post"), QStringLiteral("phone")}),
              QStringList({QStringLiteral("%1|Jan|Driver|555-01").arg(notices.at(0).id),
                           QStringLiteral("%1|Kim||").arg(notices.at(1).id)}));
}

// Opening must not count as a change, though setid fills the combo box and the notes through
// signals that mark the dialog as modified.
TEST_F(PartnerDialogs, AnExistingPersonIsSavedOnlyWhenChangedAndNeverByApply)
{
    auto dialog = open<TfrmEditKAPersons>(Firm, Boris);
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("PersonEdit")));
    EXPECT_EQ(dialog->edFIO->text(), QStringLiteral("Boris"));
    EXPECT_EQ(dialog->cbJob->currentText(), QStringLiteral("Buyer"));
    EXPECT_FALSE(dialog->aOK->isEnabled());
    EXPECT_FALSE(dialog->aApply->isEnabled());

    QTest::keyClicks(dialog->memNotes, QStringLiteral("calls on Mondays"));
    EXPECT_TRUE(dialog->aOK->isEnabled());
    EXPECT_FALSE(dialog->aApply->isEnabled());
    dialog->aOK->trigger();

    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).id, Boris);
    EXPECT_EQ(notices.at(0).code, 4);
    // The save leaves jobtype null, so the post text still applies to Boris.
    EXPECT_TRUE(rowsOf(QStringLiteral("pAgentPersons_Get"), Firm,
                       {QStringLiteral("personid"), QStringLiteral("name"), QStringLiteral("post"),
                        QStringLiteral("jobtype"), QStringLiteral("notes")})
                    .contains(QStringLiteral("%1|Boris|Buyer|<null>|calls on Mondays").arg(Boris)));
}

// Anna has jobtype 0, which RecordParams does not send. The update must leave it as it is, or she
// would lose the director's post.
TEST_F(PartnerDialogs, TheDirectorKeepsTheJobWhenTheDialogChangesTheName)
{
    auto dialog = open<TfrmEditKAPersons>(Firm, Anna);
    typeInto(dialog->edFIO, QStringLiteral("Anna"));
    dialog->aOK->trigger();
    EXPECT_TRUE(rowsOf(QStringLiteral("pAgentPersons_Get"), Firm, {QStringLiteral("name"), QStringLiteral("jobtype")})
                    .contains(QStringLiteral("Anna|0")));
}

// Reads the list providers directly, without a dialog: accounts come joined with their type and
// bank names, and persons in the order of their keys. A person is then inserted for a fresh
// partner, so deleting it leaves the seeded rows to the other tests.
TEST_F(PartnerDialogs, ThePartnerListReadsAccountsAndPersonsAndDeletesAPerson)
{
    EXPECT_EQ(rowsOf(QStringLiteral("p_AgentAccount_List"), Firm,
                     {QStringLiteral("accid"), QStringLiteral("typename"), QStringLiteral("accnum"), QStringLiteral("mfo"),
                      QStringLiteral("name")}),
              QStringList({QStringLiteral("%1|Current account|ACC-IN-USE|100001|North Bank").arg(AccountInUse),
                           QStringLiteral("%1|Current account|ACC-FREE|200002|South Bank").arg(AccountFree)}));
    EXPECT_EQ(rowsOf(QStringLiteral("pAgentPersons_List"), Firm, {QStringLiteral("personid"), QStringLiteral("name")}),
              QStringList({QStringLiteral("%1|Anna").arg(Anna), QStringLiteral("%1|Boris").arg(Boris)}));

    const int kaid = freshPartner();
    const int personid = GetMaxID(own(), QStringLiteral("agentpersons"), QStringLiteral("personid"));
    ExecuteProvider(own(), QStringLiteral("pAgentPersons_Ins"),
                    {{QStringLiteral("personid"), personid}, {QStringLiteral("kaid"), kaid},
                     {QStringLiteral("name"), QStringLiteral("Leaving")}});
    ExecuteProvider(own(), QStringLiteral("pAgentPersons_DelByID"), {{QStringLiteral("personid"), personid}});
    EXPECT_TRUE(rowsOf(QStringLiteral("pAgentPersons_List"), kaid, {QStringLiteral("name")}).isEmpty());
}

// Boris already holds the post Buyer, and a second buyer is stored before the dialog opens because
// setid reads the posts then. Two rows must still give one item, and no blank item may appear.
TEST_F(PartnerDialogs, ThePositionsListHoldsEachStoredPositionOnce)
{
    const int kaid = freshPartner();
    ExecuteProvider(own(), QStringLiteral("pAgentPersons_Ins"),
                    {{QStringLiteral("personid"), GetMaxID(own(), QStringLiteral("agentpersons"), QStringLiteral("personid"))},
                     {QStringLiteral("kaid"), kaid}, {QStringLiteral("name"), QStringLiteral("Second buyer")},
                     {QStringLiteral("post"), QStringLiteral("Buyer")}});
    auto dialog = open<TfrmEditKAPersons>(kaid, 0);
    QStringList items;
    for (int item = 0; item < dialog->cbJob->count(); ++item)
        items.append(dialog->cbJob->itemText(item));
    EXPECT_EQ(items.count(QStringLiteral("Buyer")), 1);
    EXPECT_FALSE(items.contains(QString()));
}

// Partner 999 is not seeded, so the server refuses the insert.
TEST_F(PartnerDialogs, AFailedWriteKeepsTheDialogWithItsInputAndTellsNobody)
{
    constexpr int NoSuchPartner = 999;
    auto dialog = open<TfrmEditKAPersons>(NoSuchPartner, 0);
    typeInto(dialog->edFIO, QStringLiteral("Lost"));
    // Cleared so that the one message counted below comes from the failed save.
    messages.clear();
    dialog->aOK->trigger();

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->edFIO->text(), QStringLiteral("Lost"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(notices.isEmpty());
}

struct RightCase
{
    const char *provider;
    const char *login;
};

class PartnerRowRights : public PartnersTest, public testing::WithParamInterface<RightCase>
{
};

// The viewer may add nothing; the entrant may add rows but change or delete none.
TEST_P(PartnerRowRights, TheServerRefusesAWriteWithoutItsRight)
{
    const QString login = QString::fromLatin1(GetParam().login);
    const auto user = logIn(*server, login, login == EntrantLogin ? EntrantPassword : TestServer::ViewerPassword);
    // One set of parameters serves each provider in the list. They name seeded rows, so the call
    // is refused for the missing right and not for a missing row.
    const ProviderParams params{{QStringLiteral("personid"), Boris}, {QStringLiteral("accid"), AccountFree},
                                {QStringLiteral("kaid"), Firm},     {QStringLiteral("name"), QStringLiteral("X")},
                                {QStringLiteral("bankid"), NorthBank}, {QStringLiteral("typeid"), CurrentAccount},
                                {QStringLiteral("accnum"), QStringLiteral("X")}};
    EXPECT_EQ(categoryOfFailure([&] { ExecuteProvider(*user, QString::fromLatin1(GetParam().provider), params); }),
              rpc::ErrorCategory::AccessDenied);
    // Two persons and two accounts were seeded for this partner; the same counts show that nothing
    // was added or deleted.
    EXPECT_EQ(rowsOf(QStringLiteral("pAgentPersons_Get"), Firm, {QStringLiteral("name")}).size(), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("pAgentAccount_Get"), Firm, {QStringLiteral("accnum")}).size(), 2);
}

// The name generator joins provider and login, giving for example pAgentPersons_Ins_viewer, so
// that a failing case can be told by its name.
INSTANTIATE_TEST_SUITE_P(
    Providers, PartnerRowRights,
    testing::Values(RightCase{"pAgentPersons_Ins", "viewer"}, RightCase{"pAgentAccount_Ins", "viewer"},
                    RightCase{"pAgentPersons_Upd", "entrant"}, RightCase{"pAgentPersons_Del", "entrant"},
                    RightCase{"pAgentPersons_DelByID", "entrant"}, RightCase{"pAgentAccount_Upd", "entrant"},
                    RightCase{"pAgentAccount_DelByID", "entrant"}),
    [](const auto &info) { return std::string(info.param.provider) + "_" + info.param.login; });
