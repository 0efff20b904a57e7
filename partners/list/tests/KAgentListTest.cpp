// The partner list: its kind filter, archived switch, balances on the working
// date, the card it opens, the find, and its answers in a pick window.

#include "partners/list/tests/KAgentListFixture.h"

#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "kit/forms/BaseDlg.h"
#include "kit/widgets/ModalRunner.h"
#include "partners/list/KAgentTexts.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the partner list against a seeded server and checks what the grid, the data set behind it
// and its signals show. Each of the two suites has a seed struct whose rows the fixture loads
// once, so the tests of a suite share one database, and a test that changes a partner the others
// list has to put it back. A test logs in on the list's own connection, opens the list, acts on it
// and reads the result; the database itself is asked over the separate administrator connection.
// Expected names, counts and amounts follow from the seeds and change with them.
enum : int {
    Alpha = 1,
    Beta = 2,
    Acme = 10,
    Zenith = 11,
    OBrien = 12,
    OldPartner = 13,
    Ivan = 20,
    Olga = 30,
    Pavel = 31,
};

struct ListSeed
{
    // The fixture reaches this through its template argument when the suite starts, so it has to
    // be static and keep this name.
    static SeedBuilder seed()
    {
        SeedBuilder seed;
        seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
        seedUsers(seed);
        seed.ownEnterprise(Alpha, QStringLiteral("Alpha Ltd")).with(QStringLiteral("def"), 1);
        seed.ownEnterprise(Beta, QStringLiteral("Beta Ltd"));
        seed.supplier(Acme, QStringLiteral("Acme Supplies"));
        seed.customer(Zenith, QStringLiteral("Zenith Trade"));
        seed.supplier(OBrien, QStringLiteral("O'Brien & Sons"));
        // The one archived row of the nine partners seeded here, which is why an unfiltered list
        // is expected to show eight.
        seed.supplier(OldPartner, QStringLiteral("Old Partner")).with(QStringLiteral("archived"), 1);
        seed.privatePerson(Ivan, QStringLiteral("Ivan Petrov"));
        // Olga has a job code and no job text, Pavel a text and no code set here, so the two cover
        // both sources of the post column.
        seed.employee(Olga, QStringLiteral("Olga Director")).with(QStringLiteral("jobtype"), 0);
        seed.employee(Pavel, QStringLiteral("Pavel Storekeeper")).with(QStringLiteral("job"), QStringLiteral("Storekeeper"));
        // The only document of this seed: Zenith's balance is 0 up to 4 March and 250 from 5 March
        // on.
        seed.payment(1, SeedBuilder::PaymentIn, QStringLiteral("2024-03-05 10:00"), Zenith, 250);
        return seed;
    }
};

using PartnerList = KAgentListTest<ListSeed>;

// Stands in for the partner card, which another library builds: it writes
// what the list tells it and closes.
inline QStringList cardCalls;

// The calls are logged in the order they arrive, so a test can check the sequence as well as the
// arguments. The log outlives the card, which is gone by the time the test reads it; a test clears
// it before use.
class StandInCard : public TBaseDlg
{
public:
    // The suffix depends on CopyMode at the moment of this call, so a copy is logged as one only
    // if the mode was set before the id.
    void setid(int id) override { cardCalls << QStringLiteral("setid %1%2").arg(id).arg(CopyMode ? " copy" : ""); }
    void SetSubID(int subId) override
    {
        // The tag is read from the dynamic property "Tag" here, so the list must set it before
        // this call; a property never set would be logged as tag 0.
        cardCalls << QStringLiteral("SetSubID %1 tag %2").arg(subId).arg(property("Tag").toInt());
    }
    void DoCustom() override { cardCalls << QStringLiteral("DoCustom"); }
};

} // namespace

TEST_F(PartnerList, AKindNodeListsThePartnersOfThatKind)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    struct Case
    {
        int node;
        QStringList names;
        QString nameCaption;
    };
    // The lists are compared in order, so these cases also fix the sorting by name. Node 1 is
    // every kind and the filter is the node less one: node 4 gives filter 3, the employees.
    const Case cases[]{
        {1,
         {"Acme Supplies", "Alpha Ltd", "Beta Ltd", "Ivan Petrov", "O'Brien & Sons", "Olga Director",
          "Pavel Storekeeper", "Zenith Trade"},
         "Name"},
        {2, {"Acme Supplies", "O'Brien & Sons", "Zenith Trade"}, "Name"},
        {3, {"Ivan Petrov"}, "Full name"},
        {4, {"Olga Director", "Pavel Storekeeper"}, "Full name"},
        {5, {"Alpha Ltd", "Beta Ltd"}, "Full name"},
    };
    for (const Case &c : cases) {
        TfmKAgent &shown = openOnKind(c.node);
        EXPECT_EQ(shown.KindFilter, c.node - 1);
        EXPECT_EQ(names(), c.names) << c.node;
        EXPECT_EQ(shown.grdMain->columnCaption(QStringLiteral("colName")), c.nameCaption) << c.node;
        EXPECT_EQ(shown.stCount->text(), QStringLiteral("Partners: %1").arg(c.names.size()));
    }
}

TEST_F(PartnerList, EmployeesShowTheirPostAndOwnEnterprisesNoBalance)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &employees = openOnKind(4);
    EXPECT_TRUE(employees.grdMain->isColumnShown(QStringLiteral("colJob")));
    EXPECT_FALSE(employees.grdMain->isColumnShown(QStringLiteral("colPhone")));
    EXPECT_EQ(cellOf(Olga, "colJob"), QStringLiteral("Director"));
    EXPECT_EQ(cellOf(Pavel, "colJob"), QStringLiteral("Storekeeper"));
    EXPECT_FALSE(employees.aMakeDefEnt->isVisible());

    // Opening again destroys the list opened before, so `employees` refers to nothing from here on
    // and must not be used below.
    TfmKAgent &enterprises = openOnKind(5);
    EXPECT_FALSE(enterprises.grdMain->isColumnShown(QStringLiteral("colSaldo")));
    EXPECT_TRUE(enterprises.aMakeDefEnt->isVisible());

    open();
    EXPECT_TRUE(list->grdMain->isColumnShown(QStringLiteral("colSaldo")));
    EXPECT_EQ(cellOf(Zenith, "colPhone"), QStringLiteral("Customer"));
    EXPECT_EQ(cellOf(Acme, "colPhone"), QStringLiteral("Supplier"));
    EXPECT_EQ(cellOf(Alpha, "colPhone"), QStringLiteral("Own enterprise"));
}

TEST_F(PartnerList, ArchivedPartnersShowOnlyWithTheSwitch)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &shown = openOnKind(2);
    EXPECT_FALSE(names().contains(QStringLiteral("Old Partner")));
    // Triggering the action has to reload the rows by itself, as no refresh is called between the
    // switch and the reading of the names; the second trigger turns it off again.
    shown.aShowArchived->trigger();
    EXPECT_EQ(names(), (QStringList{"Acme Supplies", "O'Brien & Sons", "Old Partner", "Zenith Trade"}));
    shown.aShowArchived->trigger();
    EXPECT_FALSE(names().contains(QStringLiteral("Old Partner")));
}

TEST_F(PartnerList, TheBalanceIsTheOneOnTheWorkingDate)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    open(QDate(2024, 3, 31));
    EXPECT_EQ(cellOf(Zenith, "colSaldo"), QStringLiteral("250.00"));
    // The fixture opens the list at 09:00 and the payment is of 10:00 that day. The 250.00
    // therefore appears only if the balance is taken to the end of the day and not to the time
    // handed over.
    open(QDate(2024, 3, 5));
    EXPECT_EQ(cellOf(Zenith, "colSaldo"), QStringLiteral("250.00")) << "the whole working day counts";
    open(QDate(2024, 3, 4));
    EXPECT_EQ(cellOf(Zenith, "colSaldo"), QStringLiteral("0.00"));
}

TEST_F(PartnerList, BalancesAreWithheldFromAUserWithoutTheBalanceRight)
{
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    // Checked first, because a hidden column says something about the right only when this user
    // really lacks it.
    ASSERT_FALSE(Profile().ShowBalance);
    TfmKAgent &shown = open();
    EXPECT_FALSE(shown.grdMain->isColumnShown(QStringLiteral("colSaldo")));
    // rowOf answers -1 for a partner not listed; stopping here keeps that from being used as a row
    // number below.
    ASSERT_GE(rowOf(Zenith), 0);
    // A hidden column could still have the amount in the data set behind it, so the value itself
    // is read. Zenith is the partner to ask for, having a balance of 250 that would otherwise be
    // there.
    const TdnClientDataSet &rows = *shown.cdsMain;
    EXPECT_TRUE(rows.valueAt(rowOf(Zenith), rows.fieldByName(u"saldo")->index()).isNull())
        << "the server sends no balance";
}

TEST_F(PartnerList, APartnerSavedWithAnotherKindSwitchesTheFilterToItsKind)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &firms = openOnKind(2);
    // Attached after the list was put on its node, so that only what the save causes is counted.
    QSignalSpy treeItems(&firms, &TdnBaseFrame::WMSetTreeItem);
    // The first argument changes its meaning with the second: a partner's number here, a tree node
    // with rcKindNode.
    firms.DoRefresh(Ivan, TfmKAgent::rcPartnerSaved);
    EXPECT_EQ(firms.KindFilter, kindFilterOf(ktPrivatePerson));
    ASSERT_EQ(treeItems.size(), 1);
    // The filter for private persons is 2 and the tree counts its nodes from 1, hence node 3.
    EXPECT_EQ(treeItems.first(), (QVariantList{3, 0})) << "the node of private persons";
    EXPECT_EQ(names(), QStringList{"Ivan Petrov"});
    EXPECT_EQ(firms.FocusedPartner()->kaid, Ivan);

    // With every kind shown the saved employee is already in the list, so neither the filter nor
    // the tree has a reason to move; only the focus goes to the partner.
    TfmKAgent &all = openOnKind(1);
    QSignalSpy unchanged(&all, &TdnBaseFrame::WMSetTreeItem);
    all.DoRefresh(Olga, TfmKAgent::rcPartnerSaved);
    EXPECT_EQ(all.KindFilter, AllKinds);
    EXPECT_TRUE(unchanged.isEmpty());
    EXPECT_EQ(all.FocusedPartner()->kaid, Olga);
}

TEST_F(PartnerList, NewHandsTheCardTheKindFilterAndThePickersTag)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    cardCalls.clear();
    // The picker's tag is given without pick mode, since the test is about what the list passes on
    // to the card.
    TfmKAgent &shown = open(QDate(2024, 3, 31), TfmKAgent::EmployeesPickerTag);
    shown.DoRefresh(4, TfmKAgent::rcKindNode);
    shown.DlgClass = [] { return std::make_unique<StandInCard>(); };
    // Closes the modal card in the user's place; without an answer the trigger below would wait
    // for one. The former answerer is kept and put back once both cards were opened, as it is
    // shared beyond this test.
    const ModalAnswerer previous = SetModalAnswerer([](QDialog &dialog) { dialog.reject(); });
    shown.aNew->trigger();
    select({Olga});
    shown.aProperties->trigger();
    SetModalAnswerer(previous);
    // New sends id 0, then DoCustom, then the kind filter 3 of node 4. Properties sends Olga's
    // number 30 and -1 in place of a kind, without DoCustom. The tag goes along both times.
    EXPECT_EQ(cardCalls, (QStringList{"setid 0", "DoCustom", "SetSubID 3 tag 100", "setid 30", "SetSubID -1 tag 100"}));
}

TEST_F(PartnerList, TheFindFiltersByTheTextAsTyped)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &shown = open();
    // The names expected below are those of a filtered list, so the test stops here if the profile
    // has that option off.
    ASSERT_TRUE(Profile().FilterOnSearch);
    // The apostrophe must reach the filter as plain text and not end a quoted string, and the
    // lower case must still match "O'Brien".
    shown.DoFind(QStringLiteral("name"), QStringLiteral("o'br"), ltBeginsWith, true);
    EXPECT_EQ(names(), QStringList{"O'Brien & Sons"});
    // A new find replaces the one before: added to it, "o'br" and "TRADE" together would match no
    // partner. The empty text further down lifts the filter and brings back all eight.
    shown.DoFind(QStringLiteral("name"), QStringLiteral("TRADE"), ltContains, true);
    EXPECT_EQ(names(), QStringList{"Zenith Trade"});
    shown.DoFind(QStringLiteral("name"), QString(), ltContains, true);
    EXPECT_EQ(names().size(), 8);
}

TEST_F(PartnerList, ThePickersTagGivesTheKindOfItsAnswer)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    const std::pair<int, int> cases[]{{0, fkPartners},
                                      {TfmKAgent::EmployeesPickerTag, fkEmployees},
                                      {TfmKAgent::OwnEnterprisesPickerTag, fkOwnEnterprises}};
    for (const auto &[tag, kind] : cases)
        EXPECT_EQ(open(QDate(2024, 3, 31), tag, true).FrameKind, kind) << tag;
}

TEST_F(PartnerList, APickAnswersTheChosenPartnerButNeverAnArchivedOne)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &picker = open(QDate(2024, 3, 31), 0, true);
    EXPECT_FALSE(picker.panBottom->isVisible()) << "a picker shows the partners alone";
    // Archived rows have to be listed first, or the archived partner below would have no row to
    // select.
    picker.aShowArchived->trigger();
    QSignalSpy picked(&picker, &TdnBaseFrame::WMSelectItem);

    select({Zenith});
    picker.grdMain->setFocus();
    QTest::keyClick(picker.grdMain, Qt::Key_Return);
    EXPECT_EQ(picker.CurrentID, Zenith);
    EXPECT_EQ(picked.size(), 1);

    select({OldPartner});
    // The earlier pick left 11 in CurrentID, so -1 shows that a refused pick also clears the
    // previous answer.
    QTest::keyClick(picker.grdMain, Qt::Key_Return);
    EXPECT_EQ(picker.CurrentID, -1) << "nothing the pick window could answer";
}

TEST_F(PartnerList, AnEmptyListOffersOnlyNew)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // The only private person is archived for this test alone.
    run(QStringLiteral("update kagent set archived = 1 where kaid = %1").arg(Ivan));
    // A shared_ptr runs its deleter even for a null pointer, where a unique_ptr would not. The
    // partner is thus restored on every way out, a failed ASSERT included, and before TearDown
    // drops the administrator's connection that run needs.
    const std::shared_ptr<void> restore(nullptr, [this](void *) {
        run(QStringLiteral("update kagent set archived = 0 where kaid = %1").arg(Ivan));
    });
    TfmKAgent &persons = openOnKind(3);
    ASSERT_TRUE(names().isEmpty());
    for (QAction *action : {persons.aProperties, persons.aDel, persons.aTurnover, persons.aRecalc, persons.aRecalcAll,
                            persons.aMakeDefEnt, persons.aNewAcc, persons.aPersonNew, persons.aArchive})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(persons.aNew->isEnabled());
}

TEST_F(PartnerList, CommandsOfWindowsNotInThisBuildAreOffAndSaySo)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    TfmKAgent &all = openOnKind(1);
    // An empty list turns most commands off by itself, so there must be rows for the disabled
    // state to mean anything.
    ASSERT_FALSE(names().isEmpty());
    const QString notInBuild = GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild"));
    for (QAction *action : {all.aOrdersInfo}) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_EQ(action->toolTip(), notInBuild) << action->objectName().toStdString();
    }
    // The partner turnover is in this build.
    EXPECT_TRUE(all.aTurnover->isEnabled());
    EXPECT_NE(all.aTurnover->toolTip(), notInBuild);
}

namespace {

enum : int {
    Quiet = 50,     // no documents
    Trader = 51,    // documents before and after the working dates
    Opening = 52,   // a start balance, then a document
    LateStart = 53, // a start balance dated after most working dates
    LateOnly = 54,  // only a document after most working dates
    Fresh = 55,     // stored by a test with a start balance, no documents
};

struct BalanceSeed
{
    static SeedBuilder seed()
    {
        SeedBuilder seed;
        seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
        seed.supplier(Quiet, QStringLiteral("Quiet"));
        seed.supplier(Trader, QStringLiteral("Trader"));
        // Opening starts at -80 on 1 January; waybill 3 of 1 February takes off 20, which gives
        // the -100 expected from then on.
        seed.customer(Opening, QStringLiteral("Opening"))
            .with({{"startsaldo", -80}, {"startsaldodate", QDate(2024, 1, 1)}});
        seed.customer(LateStart, QStringLiteral("Late start"))
            .with({{"startsaldo", 40}, {"startsaldodate", QDate(2024, 5, 1)}});
        seed.customer(LateOnly, QStringLiteral("Late only"));
        // Trader's documents add up step by step: 300 from 10 February, less 120 on 15 March is
        // 180, plus the payment of 50 on 10 April is 230.
        seed.waybill(1, 1, QStringLiteral("2024-02-10 10:00"), Trader).with("summall", 300);
        seed.waybill(2, -1, QStringLiteral("2024-03-15 12:00"), Trader).with("summall", 120);
        seed.payment(1, SeedBuilder::PaymentIn, QStringLiteral("2024-04-10 09:00"), Trader, 50);
        seed.waybill(3, -1, QStringLiteral("2024-02-01 08:00"), Opening).with("summall", 20);
        seed.payment(2, SeedBuilder::PaymentOut, QStringLiteral("2024-06-01 11:00"), LateOnly, 70);
        return seed;
    }
};

using PartnerBalances = KAgentListTest<BalanceSeed>;

// The balance the list reads for all partners at once is the one the balance
// procedure answers for each of them: start balances, documents up to the end
// of the working day and none after it.
TEST_F(PartnerBalances, TheListedBalanceIsTheOneTheDatabaseAnswersForThePartner)
{
    struct Case
    {
        QDate workingDate;
        QList<std::pair<int, double>> balances;
    };
    // The dates are chosen around the seeded ones: the day before Opening's start balance, the day
    // of it, the day of Trader's first waybill, a day between documents, and one after them all,
    // when LateStart and LateOnly count at last.
    const QList<Case> cases{
        {QDate(2023, 12, 31), {{Quiet, 0}, {Trader, 0}, {Opening, 0}, {LateStart, 0}, {LateOnly, 0}}},
        {QDate(2024, 1, 1), {{Quiet, 0}, {Trader, 0}, {Opening, -80}, {LateStart, 0}, {LateOnly, 0}}},
        {QDate(2024, 2, 10), {{Quiet, 0}, {Trader, 300}, {Opening, -100}, {LateStart, 0}, {LateOnly, 0}}},
        {QDate(2024, 3, 31), {{Quiet, 0}, {Trader, 180}, {Opening, -100}, {LateStart, 0}, {LateOnly, 0}}},
        {QDate(2024, 12, 31), {{Quiet, 0}, {Trader, 230}, {Opening, -100}, {LateStart, 40}, {LateOnly, -70}}},
    };
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // Start balances and documents keep the balances from their insert on; a
    // recalculation from the first working day must come to the same.
    for (const int kaid : {Quiet, Trader, Opening, LateStart, LateOnly})
        ExecuteProvider(*admin, QStringLiteral("pKA_RecalcSaldo"),
                        {{QStringLiteral("kaid"), kaid}, {QStringLiteral("ondate"), DayEnd(QDate(2024, 1, 1))}});
    for (const Case &at : cases) {
        SCOPED_TRACE(at.workingDate.toString(Qt::ISODate).toStdString());
        // Each pass opens a new list, so this reference holds for the current pass only.
        TdnClientDataSet &rows = *open(at.workingDate).cdsMain;
        for (const auto &[kaid, expected] : at.balances) {
            SCOPED_TRACE(kaid);
            // Moves the data set to the partner's row, which the field reads below depend on;
            // without a match they would compare some other partner's balance.
            ASSERT_TRUE(rows.locate(QStringLiteral("kaid"), {kaid}));
            const auto answered = OpenProvider(*admin, QStringLiteral("pKA_GetSaldo"),
                                               {{QStringLiteral("kaid"), kaid},
                                                {QStringLiteral("ondate"), DayEnd(at.workingDate)}});
            EXPECT_EQ(answered->fieldByName(u"saldo")->asFloat(), expected);
            // Keeps a missing balance from passing for the 0 that many of the cases expect.
            EXPECT_FALSE(rows.fieldByName(u"saldo")->isNull());
            EXPECT_EQ(rows.fieldByName(u"saldo")->asFloat(), expected);
        }
    }
}

// A partner stored with a start balance has it at once: no document and no
// recalculation is needed first.
TEST_F(PartnerBalances, AStartBalanceCountsFromThePartnersInsertOn)
{
    struct Case
    {
        QDate workingDate;
        double balance;
        QString cell;
    };
    // The day before the start date, the date itself and a much later day: the 65 begins on 1
    // March, that day included, and does not change as no document follows.
    const Case cases[]{
        {QDate(2024, 2, 29), 0, QStringLiteral("0.00")},
        {QDate(2024, 3, 1), 65, QStringLiteral("65.00")},
        {QDate(2024, 12, 31), 65, QStringLiteral("65.00")},
    };
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // Goes in as plain SQL after the suite has started, so no seeding step can have prepared the
    // balance. The row stays for the rest of the suite; the other balance test finds its partners
    // by number and is not disturbed.
    run(QStringLiteral("insert into kagent (kaid, ktype, kakind, name, deleted, def, archived, startsaldo, startsaldodate) "
                       "values (%1, 0, 1, 'Fresh', 0, 0, 0, 65, '2024-03-01')")
            .arg(Fresh));
    for (const Case &at : cases) {
        SCOPED_TRACE(at.workingDate.toString(Qt::ISODate).toStdString());
        open(at.workingDate);
        EXPECT_EQ(cellOf(Fresh, "colSaldo"), at.cell);
        const auto answered =
            OpenProvider(*admin, QStringLiteral("pKA_GetSaldo"),
                         {{QStringLiteral("kaid"), Fresh}, {QStringLiteral("ondate"), DayEnd(at.workingDate)}});
        EXPECT_EQ(answered->fieldByName(u"saldo")->asFloat(), at.balance);
    }
}

} // namespace
