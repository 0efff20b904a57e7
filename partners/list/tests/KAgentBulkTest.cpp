// The partner list's bulk operations: delete, archive and restore, balance
// recalculation and the default own enterprise, each with and without its
// right, which the server checks too.

#include "partners/list/tests/KAgentListFixture.h"

#include <QAction>

namespace {

// Ids 1 to 5 are own enterprises, those from 10 on other partners. Each partner that gets deleted
// (Delta, Plain1, Plain2, Refused2) is used by one test only, so the others never miss it.
enum : int {
    KAgentBulkAlpha = 1,
    KAgentBulkBeta = 2,
    Gamma = 3,
    Delta = 4,
    Kept = 5,
    Plain1 = 10,
    Used = 11,
    Plain2 = 12,
    Debtor = 13,
    Creditor = 14,
    Cent = 15,
    Settled = 16,
    ArchivedDebtor = 17,
    Spare = 18,
    Recounted = 19,
    Refused1 = 20,
    Refused2 = 21,
};

struct BulkSeed
{
    // Each partner is seeded for one situation: referred to by a document, with a balance either
    // way, settled, or archived with a balance. Changing an amount or a name here also changes the
    // messages and figures the tests expect.
    static SeedBuilder seed()
    {
        SeedBuilder seed;
        seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
        seedUsers(seed);
        seed.ownEnterprise(KAgentBulkAlpha, QStringLiteral("Alpha Ltd")).with(QStringLiteral("def"), 1);
        seed.ownEnterprise(KAgentBulkBeta, QStringLiteral("Beta Ltd"));
        seed.ownEnterprise(Gamma, QStringLiteral("Gamma Ltd"));
        seed.ownEnterprise(Delta, QStringLiteral("Delta Ltd"));
        seed.ownEnterprise(Kept, QStringLiteral("Kept Ltd"));
        seed.supplier(Plain1, QStringLiteral("First plain"));
        seed.supplier(Used, QStringLiteral("Second used"));
        seed.supplier(Plain2, QStringLiteral("Third plain"));
        // This waybill is what keeps Used from being deleted. It is seeded with checked set to 0,
        // so even such a document counts as a reference.
        seed.waybill(1, SeedBuilder::Outgoing, QStringLiteral("2024-03-01 10:00"), Used).with(QStringLiteral("checked"), 0);
        seed.customer(Debtor, QStringLiteral("Debtor"));
        // A payment out makes the balance negative and a payment in makes it positive: Debtor
        // stands at -1250 and Creditor at 40.
        seed.payment(1, SeedBuilder::PaymentOut, QStringLiteral("2024-03-02 10:00"), Debtor, 1250);
        seed.customer(Creditor, QStringLiteral("Creditor"));
        seed.payment(2, SeedBuilder::PaymentIn, QStringLiteral("2024-03-02 10:00"), Creditor, 40);
        seed.customer(Cent, QStringLiteral("Half a cent"));
        // Written straight into the balance table, with no payment behind it, to get a balance
        // smaller than one cent.
        seed.row(QStringLiteral("kagentsaldo"))
            .with({{"kaid", Cent}, {"ondate", QStringLiteral("2024-03-01 10:00")}, {"saldo", 0.005}});
        seed.customer(Settled, QStringLiteral("Settled"));
        seed.customer(ArchivedDebtor, QStringLiteral("Archived debtor")).with(QStringLiteral("archived"), 1);
        // Gives the archived partner a balance that would stop archiving, so that restoring can be
        // shown to ignore it.
        seed.payment(3, SeedBuilder::PaymentOut, QStringLiteral("2024-03-02 10:00"), ArchivedDebtor, 70);
        seed.privatePerson(Spare, QStringLiteral("Spare person"));
        seed.privatePerson(Recounted, QStringLiteral("Recounted person"));
        seed.payment(4, SeedBuilder::PaymentIn, QStringLiteral("2024-03-03 10:00"), Recounted, 99);
        seed.privatePerson(Refused1, QStringLiteral("Refused one"));
        seed.privatePerson(Refused2, QStringLiteral("Refused two"));
        return seed;
    }
};

class BulkOperations : public KAgentListTest<BulkSeed>
{
protected:
    // Its owner makes the database refuse to delete Kept Ltd for another
    // reason than documents, before the server starts: the console may not.
    static void SetUpTestSuite()
    {
        // This function hides the one of the base class, so it has to create, seed and start the
        // server itself. The seed comes first because the trigger needs the kagent table.
        server = new TestServer;
        server->runScript(BulkSeed::seed().script());
        // The terminator is switched to ^ so that the semicolons inside the trigger body do not
        // end the statement early. Kept is put in for %1, which makes the condition old.kaid = 5.
        server->runScript(QStringLiteral("create exception e_test_kept 'kept for the test';\n"
                                         "set term ^ ;\n"
                                         "create trigger trg_test_kept for kagent before delete as begin "
                                         "if (old.kaid = %1) then exception e_test_kept; end^\n"
                                         "set term ; ^\n")
                              .arg(Kept));
        server->start();
    }
};

// Asks for the balance at the end of 2024, later than every seeded payment, all of which are from
// March, so each of them counts.
double balanceOf(TdnSocketConnection &connection, int kaid)
{
    const auto balance =
        OpenProvider(connection, QStringLiteral("pKA_GetSaldo"),
                     {{QStringLiteral("kaid"), kaid}, {QStringLiteral("ondate"), QDateTime(QDate(2024, 12, 31), QTime(0, 0))}});
    return balance->fieldByName(u"saldo")->asFloat();
}

} // namespace

TEST_F(BulkOperations, DeletingSeveralPartnersSkipsTheOneDocumentsNameWithItsOwnMessage)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &firms = openOnKind(2);
    // The partner with a document stands between two that can be deleted, so the loss of the third
    // shows that the loop goes on after a refusal.
    select({Plain1, Used, Plain2});
    // One answer for two messages: only the confirmation is a question, while the refusal because
    // of documents just informs.
    answer({mrYes});
    firms.aDel->trigger();
    EXPECT_FALSE(exists(Plain1));
    EXPECT_TRUE(exists(Used));
    EXPECT_FALSE(exists(Plain2)) << "the rows after a refused one are still deleted";
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, QStringLiteral("Delete the 3 selected records?\nIt cannot be undone."));
    EXPECT_EQ(messages[1].text, QStringLiteral("The partner cannot be deleted: documents refer to it."));
    // The list itself must have been read again, not only the database changed.
    EXPECT_FALSE(names().contains(QStringLiteral("First plain")));
}

TEST_F(BulkOperations, ANewDefaultEnterpriseIsSetWhateverTheAnswerToALaterFailure)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // Makes Delta the default enterprise instead of the seeded Alpha, so deleting it leaves the
    // place to be filled.
    ExecuteProvider(*admin, QStringLiteral("pKAgent_SetDefAll"));
    ExecuteProvider(*admin, QStringLiteral("pKAgent_SetDef"), {{QStringLiteral("kaid"), Delta}, {QStringLiteral("def"), 1}});
    // A refusal for another reason than documents: the database keeps Kept Ltd.
    TfmKAgent &enterprises = openOnKind(5);
    select({Delta, Kept});
    // Yes confirms the deletion and No stops after the failure on Kept. Delta is gone by then, so
    // a new default is needed although the run was broken off.
    answer({mrYes, mrNo});
    enterprises.aDel->trigger();
    EXPECT_FALSE(exists(Delta));
    EXPECT_TRUE(exists(Kept));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("The record \"Kept Ltd\" cannot be deleted."))) << messages[1].text.toStdString();
    const int replacement = defaultEnterprise();
    EXPECT_NE(replacement, 0) << "the program never stays without a default enterprise";
    // Compared with the first enterprise the server lists and not with a fixed id, since which one
    // comes first is the server's matter.
    EXPECT_EQ(replacement, OpenProvider(*admin, QStringLiteral("pKAgent_GetEnt"))->field(0)->asInteger());
}

TEST_F(BulkOperations, ArchivingIsRefusedAtAnyBalanceAndShowsItAsMoney)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &customers = openOnKind(2);
    select({Cent});
    answer({mrYes});
    customers.aArchive->trigger();
    // The stored 0.005 must not be rounded to zero before the check, while the message rounds it
    // for display to 0.01.
    EXPECT_FALSE(isArchived(Cent)) << "half a cent is a balance";
    ASSERT_EQ(messages.size(), 2);
    // With a single partner selected the message ends here. With several it also asks whether to
    // go on, as the next test shows.
    EXPECT_EQ(messages[1].text, QStringLiteral("Partner \"Half a cent\" cannot be moved to the archive: its balance is 0.01."));
}

TEST_F(BulkOperations, SkippingArchivesThePartnersWithoutABalanceAndAsksNoMore)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &customers = openOnKind(2);
    select({Creditor, Debtor, Settled});
    // Yes starts the run and Skip answers the refusal of Creditor, the first with a balance.
    // Debtor is then passed over without a message, and Settled is still archived.
    answer({mrYes, mrSkip});
    customers.aArchive->trigger();
    EXPECT_FALSE(isArchived(Debtor));
    EXPECT_FALSE(isArchived(Creditor));
    EXPECT_TRUE(isArchived(Settled));
    ASSERT_EQ(messages.size(), 2) << "one question, one refusal, then silence";
    EXPECT_EQ(messages[1].text,
              QStringLiteral("Partner \"Creditor\" cannot be moved to the archive: its balance is 40.00. Go on?"));
    EXPECT_EQ(messages[1].buttons, mdbYes | mdbNo | mdbSkip);
}

TEST_F(BulkOperations, ArchivingRefusedToAUserWhoMayNotSeeBalancesNamesNoFigure)
{
    struct Case
    {
        QList<int> partners;
        QList<int> answers;
        QString refusal;
    };
    // The keeper may archive but not see balances, so the refusal says only that the balance is
    // not zero. The first case has one partner and no further question; the second has two and is
    // stopped with No.
    const Case cases[]{
        {{Debtor}, {mrYes}, QStringLiteral("Partner \"Debtor\" cannot be moved to the archive: its balance is not zero.")},
        {{Creditor, Debtor},
         {mrYes, mrNo},
         QStringLiteral("Partner \"Creditor\" cannot be moved to the archive: its balance is not zero. Go on?")},
    };
    logInAs(QStringLiteral("keeper"), KeeperPassword);
    TfmKAgent &customers = openOnKind(2);
    for (const Case &c : cases) {
        // Both cases use the same open list, so the messages of the first would otherwise be
        // counted in the second.
        messages.clear();
        select(c.partners);
        answer(c.answers);
        customers.aArchive->trigger();
        ASSERT_EQ(messages.size(), 2) << c.refusal.toStdString();
        EXPECT_EQ(messages[1].text, c.refusal);
        for (const int kaid : c.partners)
            EXPECT_FALSE(isArchived(kaid)) << kaid;
    }
}

// A balance's figure goes only to those who may see balances; who may archive
// learns only whether there is one.
TEST_F(BulkOperations, TheServerTellsABalanceOnlyToThoseWhoMaySeeBalances)
{
    struct Case
    {
        const char *login;
        const QString *password;
        const char *provider;
        bool answered;
        double value;
    };
    // The two rights are separate. For the same debtor the keeper learns only the 1 that says
    // there is a balance, the auditor only the figure -1250, and the clerk neither. The value
    // counts only where an answer is expected.
    const Case cases[]{
        {"keeper", &KeeperPassword, "pKA_GetSaldo", false, 0},
        {"keeper", &KeeperPassword, "pKA_HasSaldo", true, 1},
        {"auditor", &AuditorPassword, "pKA_GetSaldo", true, -1250},
        {"auditor", &AuditorPassword, "pKA_HasSaldo", false, 0},
        {"clerk", &ClerkPassword, "pKA_HasSaldo", false, 0},
    };
    const ProviderParams params{{QStringLiteral("kaid"), Debtor},
                                {QStringLiteral("ondate"), QDateTime(QDate(2024, 12, 31), QTime(0, 0))}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.provider);
        const auto session = logIn(*server, QLatin1StringView(c.login), *c.password);
        if (!c.answered) {
            // The category is checked, not just the failure, so a call that breaks for some other
            // reason does not pass as a refusal.
            EXPECT_EQ(categoryOfFailure([&] { OpenProvider(*session, QLatin1StringView(c.provider), params); }),
                      rpc::ErrorCategory::AccessDenied);
            continue;
        }
        const auto answer = OpenProvider(*session, QLatin1StringView(c.provider), params);
        ASSERT_FALSE(answer->isEmpty());
        EXPECT_EQ(answer->field(0)->asFloat(), c.value);
    }
}

TEST_F(BulkOperations, RestoringNeverChecksTheBalance)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &customers = openOnKind(2);
    // Archived partners have to be shown first, or there would be no row to select.
    customers.aShowArchived->trigger();
    select({ArchivedDebtor});
    answer({mrYes});
    // The same command works both ways: on an archived partner it restores. The single message
    // expected is the confirmation, so the balance left by the payment of 70 raised no objection.
    customers.aArchive->trigger();
    EXPECT_FALSE(isArchived(ArchivedDebtor));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Take the selected partner out of the archive?"));
}

TEST_F(BulkOperations, RecalculationRebuildsTheBalancesOfAllListedPartners)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // Removes the stored balance but keeps the payment of 99, from which the recalculation has to
    // build it again.
    run(QStringLiteral("delete from kagentsaldo where kaid = %1").arg(Recounted));
    // Proves that the balance is really gone; otherwise the 99 expected below could be the old
    // figure.
    ASSERT_EQ(balanceOf(*admin, Recounted), 0);
    TfmKAgent &persons = openOnKind(3);
    persons.aRecalcAll->trigger();
    EXPECT_EQ(balanceOf(*admin, Recounted), 99);
    // The figure must also reach the grid, which shows that the list was read again after the
    // recalculation.
    EXPECT_EQ(cellOf(Recounted, "colSaldo"), QStringLiteral("99.00"));
}

TEST_F(BulkOperations, TheChosenOwnEnterpriseBecomesTheDefaultOne)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &enterprises = openOnKind(5);
    // Gamma is not the seeded default, so finding it there afterwards is the work of the command.
    select({Gamma});
    enterprises.aMakeDefEnt->trigger();
    EXPECT_EQ(defaultEnterprise(), Gamma);
}

TEST_F(BulkOperations, AUserWhoMayOnlyLookChangesNothingFromTheList)
{
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    TfmKAgent &persons = openOnKind(3);
    // A row is selected first, so the commands are not disabled merely for want of a partner.
    select({Spare});
    for (QAction *changing : {persons.aArchive, persons.aRecalc, persons.aRecalcAll, persons.aDel, persons.aProperties})
        EXPECT_FALSE(changing->isEnabled()) << changing->objectName().toStdString();
}

TEST_F(BulkOperations, AUserWithTheRightsChangesAndDeletesFromTheList)
{
    logInAs(QStringLiteral("keeper"), KeeperPassword);
    TfmKAgent &persons = openOnKind(3);
    select({Spare});
    // Looks only at whether the commands are enabled and triggers none, so Spare is still there
    // for the test above in whatever order they run.
    for (QAction *changing : {persons.aArchive, persons.aRecalc, persons.aRecalcAll, persons.aDel, persons.aProperties})
        EXPECT_TRUE(changing->isEnabled()) << changing->objectName().toStdString();
}

TEST_F(BulkOperations, TheServerRefusesEachBulkCallWithoutItsRight)
{
    const QDateTime day(QDate(2024, 3, 31), QTime(23, 59, 59));
    struct Case
    {
        const char *provider;
        ProviderParams params;
    };
    // The calls go straight to the server, past the disabled commands of the list. They name
    // seeded partners, so that the missing right is the reason for the refusal.
    const Case cases[]{
        {"pKA_Del", {{"kaid", Refused1}}},
        {"pKAgent_Archive", {{"kaid", Refused1}, {"archived", 1}}},
        {"pKA_GetSaldo", {{"kaid", Refused1}, {"ondate", day}}},
        {"pKA_RecalcSaldo", {{"kaid", Refused1}, {"ondate", day}}},
        {"pKAgent_SetDef", {{"kaid", KAgentBulkBeta}, {"def", 1}}},
        {"pKAgent_SetDefAll", {}},
    };
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    for (const Case &c : cases) {
        EXPECT_EQ(categoryOfFailure([&] { ExecuteProvider(*clerk, QLatin1StringView(c.provider), c.params); }),
                  rpc::ErrorCategory::AccessDenied)
            << c.provider;
    }
    // The refused deletion must also have left the partner in place, not just returned an error.
    EXPECT_TRUE(exists(Refused1));
    const auto keeper = logIn(*server, QStringLiteral("keeper"), KeeperPassword);
    // Deletion comes last because the two calls before it need the partner. All three get the same
    // parameters, including some that a given call has no use for.
    for (const char *provider : {"pKAgent_Archive", "pKA_RecalcSaldo", "pKA_Del"})
        EXPECT_NO_THROW(ExecuteProvider(*keeper, QLatin1StringView(provider),
                                        {{"kaid", Refused2}, {"archived", 1}, {"ondate", day}}))
            << provider;
    EXPECT_FALSE(exists(Refused2));
}
