// Document numbers from the database's sequences through a real server:
// reserving, reading, setting and giving back, the own enterprises' sequences,
// sessions that reserve at the same time, and the default numbers of lists.

#include "core/data/ProviderCalls.h"
#include "core/rules/DocNumbering.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QSet>
#include <QThread>
#include <exception>
#include <ostream>
#include <gtest/gtest.h>

namespace {

// These ids reappear as the endings of sequence names, such as gen_ent_wbout10, so changing one
// means changing the names in the seed and in the tests.
constexpr int OwnNorth = 10;
constexpr int OwnSouth = 11;
constexpr int NotOwn = 12;
constexpr int OwnEast = 13;

// Own enterprises North (numbers its outgoing waybills itself, not its
// accounts), South (no numbering rows) and East (numbers its customer orders
// itself); the customer is no own enterprise. Default numbers: incoming
// waybills up to 12, outgoing 3, movements 20, accounts 9, supplier contracts 5;
// none of the others.
SeedBuilder knownRowsDocNumberingServer()
{
    SeedBuilder seed;
    seed.ownEnterprise(OwnNorth, "Own North");
    seed.ownEnterprise(OwnSouth, "Own South");
    seed.customer(NotOwn, "Customer");
    seed.ownEnterprise(OwnEast, "Own East");
    seed.enterpriseNumbering(OwnNorth, SeedBuilder::Outgoing, "gen_ent_wbout10", "N-", "/W");
    // The row exists but has autonum 0, so North's accounts must still step the common gen_ao,
    // without the NA- prefix.
    seed.enterpriseNumbering(OwnNorth, SeedBuilder::Invoice, "gen_ent_accout10", "NA-", "").with("autonum", 0);
    seed.enterpriseNumbering(OwnEast, SeedBuilder::CustomerOrder, "gen_ent_ordout13", "E", "o");
    // Writes the same number as text and as default number.
    const auto numbered = [&seed](int wbillid, int wtype, const char *ondate, int defnum) {
        seed.waybill(wbillid, wtype, ondate).with({{"num", QString::number(defnum)}, {"defnum", defnum}});
    };
    numbered(1, SeedBuilder::Incoming, "2024-01-01", 7);
    numbered(2, SeedBuilder::Incoming, "2024-01-02", 12);
    numbered(3, SeedBuilder::Outgoing, "2024-01-02", 3);
    numbered(4, SeedBuilder::Movement, "2024-01-03", 20);
    numbered(5, SeedBuilder::Invoice, "2024-01-03", 9);
    // Has neither a numeric text nor a default number, so the next default number of its type is
    // expected to be 1.
    seed.waybill(6, SeedBuilder::OpeningBalance, "2024-01-04").with("num", "no number");
    // The larger default number is stored first, so taking the last stored contract would give 3
    // and not the expected 6.
    seed.contract("C-5", SeedBuilder::SupplierContract, "2024-01-01").with("defnum", 5);
    seed.contract("C-2", SeedBuilder::SupplierContract, "2024-01-01").with("defnum", 2);
    return seed;
}

// The position in this list is the kind's number: kindValues() and the tests index by it. It has
// 19 names for kinds 0 to 18, so a new kind needs its sequence here at the matching place.
const QStringList kindSequences{
    QStringLiteral("gen_wbin"),     QStringLiteral("gen_wbout"),    QStringLiteral("gen_wbmove"),
    QStringLiteral("gen_pdin"),     QStringLiteral("gen_pdout"),    QStringLiteral("gen_taxwb"),
    QStringLiteral("gen_ao"),       QStringLiteral("gen_wbrest"),   QStringLiteral("gen_writeoff"),
    QStringLiteral("gen_pdcharge"), QStringLiteral("gen_inv"),      QStringLiteral("gen_returnout"),
    QStringLiteral("gen_returnin"), QStringLiteral("gen_contrin"),  QStringLiteral("gen_controut"),
    QStringLiteral("gen_warranty"), QStringLiteral("gen_invoice"),  QStringLiteral("gen_orderin"),
    QStringLiteral("gen_orderout"),
};

// Statements the administrator runs through the server while it works.
std::unique_ptr<TdnClientDataSet> adminStatement(TdnSocketConnection &admin, const QString &sql)
{
    // The provider's text is the macro itself. The statement comes back unopened, and the caller
    // chooses open() for a query or execute() for a change.
    auto statement = dataSet(admin, QStringLiteral("pSQL"));
    statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
    return statement;
}

// Reads the first column of the first row, so the query has to return one.
QVariant scalar(TdnSocketConnection &admin, const QString &sql)
{
    const auto statement = adminStatement(admin, sql);
    statement->open();
    return statement->field(0)->value();
}

// The tests of a suite share one server and its database, and what one test steps or stores stays
// for the next. Tests therefore read a counter first and compare with that value, or use a kind no
// other test of the suite touches. Only the administrator's session is new for each test.
class DocNumberingServer : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRowsDocNumberingServer()); }
    void SetUp() override { m_admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }
    TdnSocketConnection &admin() { return *m_admin; }

    qlonglong sequenceValue(const QString &name) const
    {
        // Stepping a sequence by 0 reads it without changing it, and rdb$database supplies exactly
        // one row.
        return scalar(*m_admin, QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(name)).toLongLong();
    }
    // The values of every kind's sequence, in kind order.
    QList<qlonglong> kindValues() const
    {
        QStringList reads;
        for (const QString &name : kindSequences)
            reads.append(QStringLiteral("gen_id(%1, 0)").arg(name));
        // One statement reads all the sequences, so its columns come back in the order of
        // kindSequences.
        const auto statement =
            adminStatement(*m_admin, QStringLiteral("select %1 from rdb$database").arg(reads.join(u',')));
        statement->open();
        QList<qlonglong> values;
        for (int i = 0; i < statement->fieldCount(); ++i)
            values.append(statement->field(i)->asLargeInt());
        return values;
    }
    // The system table keeps unquoted names in upper case and the comparison is exact, so `name`
    // must be given in upper case.
    bool sequenceExists(const QString &name) const
    {
        return scalar(*m_admin,
                      QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = '%1'").arg(name))
                   .toInt()
               == 1;
    }

    std::unique_ptr<TdnSocketConnection> m_admin;
};

class KindSequences : public DocNumberingServer, public ::testing::WithParamInterface<int>
{};

TEST_P(KindSequences, ReservingStepsTheKindsOwnSequenceOnly)
{
    const int kind = GetParam();
    const QList<qlonglong> before = kindValues();
    const int number = GetDocNum(admin(), kind, 1);
    EXPECT_EQ(number, before.at(kind) + 1);
    EXPECT_EQ(GetDocNum(admin(), kind, 0), number) << "reading changes nothing";
    QList<qlonglong> expected = before;
    // Comparing the whole list also catches a step of some other kind's sequence.
    expected[kind] = number;
    EXPECT_EQ(kindValues(), expected);
}

// The end of the range is exclusive, so the last kind tested is DocNumKindCount - 1.
INSTANTIATE_TEST_SUITE_P(EveryKind, KindSequences, ::testing::Range(0, DocNumKindCount));

TEST_F(DocNumberingServer, ASetCounterHandsOutTheNextNumber)
{
    SetDocNum(admin(), dnkWaybillIn, 41);
    EXPECT_EQ(GetDocNum(admin(), dnkWaybillIn, 0), 41);
    EXPECT_EQ(GetDocNum(admin(), dnkWaybillIn, 1), 42);
    // 5 lies below the 42 already handed out. The 43 that follows shows that the refused call left
    // the counter where it was.
    EXPECT_THROW(SetDocNum(admin(), dnkWaybillIn, 5), rpc::RemoteError) << "numbers handed out stay so";
    EXPECT_EQ(GetDocNum(admin(), dnkWaybillIn, 1), 43);
    EXPECT_EQ(sequenceValue(QStringLiteral("gen_wbin")), 43);
}

TEST_F(DocNumberingServer, TheServerRefusesWhatTheClientRefusesToo)
{
    const qlonglong contracts = sequenceValue(QStringLiteral("gen_contrin"));
    // Calls the provider directly, so it is the server's own check that has to refuse.
    auto set = dataSet(*m_admin, QStringLiteral("pDocNum_Set"));
    set->params().createParam(TFieldType::Integer, QStringLiteral("kind")).setValue(int(dnkContractIn));
    set->params().createParam(TFieldType::Integer, QStringLiteral("value")).setValue(100);
    EXPECT_THROW(set->execute(), rpc::RemoteError);
    EXPECT_EQ(sequenceValue(QStringLiteral("gen_contrin")), contracts);
    auto step = dataSet(*m_admin, QStringLiteral("pDocNum_Get"));
    // One past the last kind, which is 18.
    step->params().createParam(TFieldType::Integer, QStringLiteral("kind")).setValue(19);
    step->params().createParam(TFieldType::Integer, QStringLiteral("step")).setValue(1);
    EXPECT_THROW(step->open(), rpc::RemoteError);
}

TEST_F(DocNumberingServer, NamedSequencesAreTheKindsInAnyLetterCase)
{
    // Names and kinds are mixed on purpose: a step made under any spelling has to show when the
    // counter is read by kind.
    const int last = GetDocNum(admin(), dnkAccountOut, 0);
    EXPECT_EQ(Gen_ID(admin(), QStringLiteral("gen_ao"), 1), last + 1);
    EXPECT_EQ(Gen_ID(admin(), QStringLiteral("GEN_AO"), 1), last + 2);
    EXPECT_EQ(Gen_ID(admin(), QStringLiteral("Gen_Ao"), 0), last + 2);
    EXPECT_EQ(GetDocNum(admin(), dnkAccountOut, 0), last + 2);
}

TEST_F(DocNumberingServer, OtherSequenceNamesAreRefusedAndNothingIsMade)
{
    const qlonglong documents = sequenceValue(QStringLiteral("gen_docid"));
    // Near misses of valid names: a sequence that is no document counter, a customer's id (12), an
    // unknown id (99), a leading zero, enterprise 0, a kind without an enterprise sequence, and a
    // missing id.
    for (const QString &name : {QStringLiteral("gen_docid"), QStringLiteral("gen_wmatturn_id"),
                                QStringLiteral("gen_ent_wbout12"), QStringLiteral("gen_ent_wbout99"),
                                QStringLiteral("gen_ent_wbout010"), QStringLiteral("gen_ent_wbout0"),
                                QStringLiteral("gen_ent_wbmove10"), QStringLiteral("gen_ent_wbout"),
                                QStringLiteral("rdb_database")}) {
        EXPECT_THROW(Gen_ID(admin(), name, 1), rpc::RemoteError) << name.toStdString();
    }
    EXPECT_EQ(sequenceValue(QStringLiteral("gen_docid")), documents);
    // A refusal must come before the sequence is created, or these two would be left in the
    // database.
    EXPECT_FALSE(sequenceExists(QStringLiteral("GEN_ENT_WBOUT12")));
    EXPECT_FALSE(sequenceExists(QStringLiteral("GEN_ENT_WBOUT99")));
}

TEST_F(DocNumberingServer, ANumberGoesBackOnlyWhileItIsTheLast)
{
    const int number = GetDocNum(admin(), dnkPayDocIn, 1);
    EXPECT_TRUE(GiveBackDocNum(admin(), dnkPayDocIn, QString(), number));
    EXPECT_EQ(GetDocNum(admin(), dnkPayDocIn, 0), number - 1);

    // Draws the number just given back once more, so `mine` equals `number`.
    const int mine = GetDocNum(admin(), dnkPayDocIn, 1);
    const auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    const int theirs = GetDocNum(*other, dnkPayDocIn, 1);
    EXPECT_EQ(theirs, mine + 1);
    // The other session has drawn a later number, and stepping back now would let that one be
    // handed out again.
    EXPECT_FALSE(GiveBackDocNum(admin(), dnkPayDocIn, QString(), mine));
    EXPECT_EQ(GetDocNum(admin(), dnkPayDocIn, 0), theirs) << "a gap stays";
    EXPECT_FALSE(GiveBackDocNum(admin(), dnkPayDocIn, QString(), theirs + 1)) << "a number not handed out yet";
    // Once the later number is returned, the counter stands at `mine`, which is the last number
    // again.
    EXPECT_TRUE(GiveBackDocNum(*other, dnkPayDocIn, QString(), theirs));
    EXPECT_EQ(GetDocNum(admin(), dnkPayDocIn, 0), mine);
}

TEST_F(DocNumberingServer, ANumberOfAnEnterpriseGoesBackToItsOwnSequence)
{
    QString genName;
    QString prefix;
    QString suffix;
    // The suffix comes before the prefix in this call. All three strings are filled in by it, and
    // genName then tells GiveBackDocNum which sequence to step back.
    const int number = GetDocNumEx(admin(), dnkWaybillOut, 1, OwnNorth, genName, suffix, prefix);
    const int common = GetDocNum(admin(), dnkWaybillOut, 0);
    EXPECT_TRUE(GiveBackDocNum(admin(), dnkWaybillOut, genName, number));
    EXPECT_EQ(Gen_ID(admin(), genName, 0), number - 1);
    EXPECT_EQ(GetDocNum(admin(), dnkWaybillOut, 0), common);
}

// A number reserved by the administrator's session and given back after
// `between` ran: by the session `between` answers, and given back or not.
class GiveBacks;
struct GiveBackCase
{
    const char *what;
    int kind;
    int entID;  // 0: the kind's own sequence
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get all
    // they need from the fixture and the number.
    TdnSocketConnection &(*between)(GiveBacks &, int number);
    bool givenBack;
};

// googletest finds this by overload and prints the text for the parameter in its messages.
void PrintTo(const GiveBackCase &c, std::ostream *os)
{
    *os << c.what;
}

// Runs one case of the table: step() reserves and later reads the counter, while storeWaybill()
// and other() are the tools for what happens in between.
class GiveBacks : public DocNumberingServer, public ::testing::WithParamInterface<GiveBackCase>
{
public:
    using DocNumberingServer::admin;

    // Stores waybill `wbillid` of `wtype` with number text `num`, default
    // number `defnum` and enterprise `entID` (0: none); answers the
    // administrator's session, which gives the number back.
    TdnSocketConnection &storeWaybill(int wbillid, int wtype, const QString &num, int defnum, int entID)
    {
        // nullif turns a 0 for the default number or the enterprise into NULL, so the row carries
        // none.
        adminStatement(admin(), QStringLiteral("insert into waybilllist (wbillid, wtype, num, defnum, ondate, entid) "
                                               "values (%1, %2, '%3', nullif(%4, 0), current_timestamp, nullif(%5, 0))")
                                    .arg(wbillid)
                                    .arg(wtype)
                                    .arg(num)
                                    .arg(defnum)
                                    .arg(entID))
            ->execute();
        return admin();
    }

    // Logged in at first use and then kept, so within one test every call answers the same
    // session.
    TdnSocketConnection &other()
    {
        if (!m_other)
            m_other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        return *m_other;
    }

    // The number sequence's value after a reservation (step 1) or a read (step 0).
    int step(int step)
    {
        // Only an enterprise case fills m_genName. Otherwise it stays empty, which makes
        // GiveBackDocNum work on the kind's own sequence.
        const GiveBackCase &c = GetParam();
        if (c.entID == 0)
            return GetDocNum(admin(), c.kind, step);
        QString prefix;
        QString suffix;
        return GetDocNumEx(admin(), c.kind, step, c.entID, m_genName, suffix, prefix);
    }

    QString m_genName;

private:
    std::unique_ptr<TdnSocketConnection> m_other;
};

TdnSocketConnection &nothingBetween(GiveBacks &t, int)
{
    return t.admin();
}

// Stored waybills stay in the shared database, so each case that stores one needs a wbillid of its
// own. The last field tells whether the give-back must succeed.
const GiveBackCase giveBackCases[] = {
    {"a number nothing carries goes back", dnkWaybillIn, 0, nothingBetween, true},
    {"a number a stored document carries stays used", dnkWaybillIn, 0,
     [](GiveBacks &t, int number) -> TdnSocketConnection & {
         return t.storeWaybill(801, 1, QString::number(number), 0, 0);
     },
     false},
    {"a number a stored document carries as its default number stays used", dnkReturnIn, 0,
     [](GiveBacks &t, int number) -> TdnSocketConnection & { return t.storeWaybill(802, 6, QStringLiteral("R"), number, 0); },
     false},
    {"a number an opening balance carries stays used, whatever its default number", dnkWaybillRest, 0,
     [](GiveBacks &t, int number) -> TdnSocketConnection & {
         return t.storeWaybill(804, 5, QString::number(number), 1, 0);
     },
     false},
    {"a number carried by a document of another kind goes back", dnkReturnIn, 0,
     [](GiveBacks &t, int number) -> TdnSocketConnection & {
         return t.storeWaybill(805, 5, QString::number(number), 0, 0);
     },
     true},
    {"an enterprise's number carried between its prefix and suffix stays used", dnkWaybillOut, OwnNorth,
     [](GiveBacks &t, int number) -> TdnSocketConnection & {
         // The text has to match North's seeded prefix and suffix: number 5 is stored as N-5/W and
         // must still be recognised as 5.
         return t.storeWaybill(803, -1, QStringLiteral("N-%1/W").arg(number), 0, OwnNorth);
     },
     false},
    {"a number goes back only from the session it was handed to", dnkOrderIn, 0,
     [](GiveBacks &t, int) -> TdnSocketConnection & { return t.other(); }, false},
    {"a number given back twice, drawn again by another session in between, stays that session's", dnkOrderIn, 0,
     [](GiveBacks &t, int number) -> TdnSocketConnection & {
         // The first give-back succeeds and the other session draws the same number. The
         // administrator's second attempt must then fail, although the number is the last one and
         // no document carries it.
         EXPECT_TRUE(GiveBackDocNum(t.admin(), dnkOrderIn, QString(), number));
         EXPECT_EQ(GetDocNum(t.other(), dnkOrderIn, 1), number);
         return t.admin();
     },
     false},
};

TEST_P(GiveBacks, TheCounterStepsBackOnlyFromANumberItsSessionHoldsAndNoDocumentCarries)
{
    const GiveBackCase &c = GetParam();
    const int number = step(1);
    TdnSocketConnection &giver = c.between(*this, number);
    // step(1) must have run before this line, since it fills m_genName for the enterprise case.
    EXPECT_EQ(GiveBackDocNum(giver, c.kind, m_genName, number), c.givenBack);
    // After reserving 8, the counter must read 7 if the number went back and 8 if it stayed used.
    EXPECT_EQ(step(0), c.givenBack ? number - 1 : number);
}

INSTANTIATE_TEST_SUITE_P(Table, GiveBacks, ::testing::ValuesIn(giveBackCases));

// Each session keeps what it was given; no number may be given twice.
struct Handed
{
    QList<int> numbers;
    std::exception_ptr failure;
};

// A session of its own on a thread of its own, started at once.
template<typename Work>
std::unique_ptr<QThread> inSession(quint16 port, Handed &handed, Work work)
{
    // The result is captured by reference and must outlive the thread; the port and the work are
    // copied. The caller has to wait for the returned thread before letting it go, because
    // destroying a running QThread ends the program.
    std::unique_ptr<QThread> thread(QThread::create([port, &handed, work] {
        try {
            // Created inside the thread, so the connection belongs to the thread that uses it.
            auto connection = std::make_unique<TdnSocketConnection>();
            connection->setHost(QStringLiteral("127.0.0.1"));
            connection->setPort(port);
            connection->setDBConnectAtOnce(false);
            connection->setConnected(true);
            // A refused login shows as a negative result, so it is turned into an exception to
            // reach the test like any other failure.
            if (connection->login(TestServer::AdminLogin, TestServer::AdminPassword, -1, 0) < 0)
                throw std::runtime_error("login failed");
            work(*connection, handed.numbers);
        } catch (...) {
            // An exception leaving the thread function would end the whole program, so it is kept
            // for the test to check.
            handed.failure = std::current_exception();
        }
    }));
    thread->start();
    return thread;
}

TEST_F(DocNumberingServer, SessionsReservingAtOnceNeverGetTheSameNumber)
{
    constexpr int Rounds = 100;
    const int before = GetDocNum(admin(), dnkWarranty, 0);
    const auto reserve = [](TdnSocketConnection &connection, QList<int> &numbers) {
        for (int i = 0; i < Rounds; ++i)
            numbers.append(GetDocNum(connection, dnkWarranty, 1));
    };
    Handed first;
    Handed second;
    const auto a = inSession(server->port(), first, reserve);
    const auto b = inSession(server->port(), second, reserve);
    // Both waits come before the first ASSERT, which returns from the test on failure and would
    // destroy a thread still running.
    a->wait();
    b->wait();
    ASSERT_FALSE(first.failure);
    ASSERT_FALSE(second.failure);
    QSet<int> all(first.numbers.cbegin(), first.numbers.cend());
    all.unite(QSet<int>(second.numbers.cbegin(), second.numbers.cend()));
    // The set reaches 200 only if no number repeats within a session or between the two.
    EXPECT_EQ(all.size(), 2 * Rounds);
    // The counter moved by exactly 200, so no number was skipped either.
    EXPECT_EQ(GetDocNum(admin(), dnkWarranty, 0), before + 2 * Rounds);
}

TEST_F(DocNumberingServer, AGiveBackNeverUndoesAnotherSessionsReservation)
{
    constexpr int Rounds = 300;
    const auto reserve = [](TdnSocketConnection &connection, QList<int> &numbers) {
        for (int i = 0; i < Rounds; ++i)
            numbers.append(GetDocNum(connection, dnkOrderIn, 1));
    };
    // Cancels every document it opens: the numbers it could not give back stay its own.
    const auto cancel = [](TdnSocketConnection &connection, QList<int> &numbers) {
        for (int i = 0; i < Rounds; ++i) {
            const int number = GetDocNum(connection, dnkOrderIn, 1);
            // A number given back may rightly go to the other session next, so only those that
            // could not be returned are remembered and compared.
            if (!GiveBackDocNum(connection, dnkOrderIn, QString(), number))
                numbers.append(number);
        }
    };
    Handed kept;
    Handed cancelled;
    const auto a = inSession(server->port(), kept, reserve);
    const auto b = inSession(server->port(), cancelled, cancel);
    a->wait();
    b->wait();
    ASSERT_FALSE(kept.failure);
    ASSERT_FALSE(cancelled.failure);
    QSet<int> held(kept.numbers.cbegin(), kept.numbers.cend());
    EXPECT_EQ(held.size(), Rounds);
    for (const int number : cancelled.numbers)
        EXPECT_FALSE(held.contains(number)) << number << " was handed out twice";
    // Not an exact value: the cancelling session may have left gaps above the largest number kept.
    // The counter must just never fall below a number still in use.
    EXPECT_GE(GetDocNum(admin(), dnkOrderIn, 0), *std::max_element(kept.numbers.cbegin(), kept.numbers.cend()));
}

TEST_F(DocNumberingServer, AnEnterprisesSequenceIsMadeOnFirstUse)
{
    // Holds only while no other test of this suite numbers East's customer orders.
    ASSERT_FALSE(sequenceExists(QStringLiteral("GEN_ENT_ORDOUT13")));
    const int common = GetDocNum(admin(), dnkOrderOut, 0);
    QString genName;
    // Filled beforehand to show that the enterprise's own texts replace what the caller passed in.
    QString prefix = QStringLiteral("profile-");
    QString suffix = QStringLiteral("-profile");
    // A sequence made by this call starts at 0, so the first number is 1.
    EXPECT_EQ(GetDocNumEx(admin(), dnkOrderOut, 1, OwnEast, genName, suffix, prefix), 1);
    // The name was seeded in lower case and comes back in upper case.
    EXPECT_EQ(genName, u"GEN_ENT_ORDOUT13");
    EXPECT_EQ(prefix, u"E");
    EXPECT_EQ(suffix, u"o");
    EXPECT_TRUE(sequenceExists(QStringLiteral("GEN_ENT_ORDOUT13")));
    EXPECT_EQ(GetDocNumEx(admin(), dnkOrderOut, 1, OwnEast, genName, suffix, prefix), 2);
    EXPECT_EQ(GetDocNum(admin(), dnkOrderOut, 0), common) << "the common counter stays";
}

// Which counter GetDocNumEx steps for an enterprise and a kind.
struct EntCase
{
    int kind;
    int entID;
    QString stepped;  // a kind's sequence, or the enterprise's
    bool enterpriseTexts;
};

void PrintTo(const EntCase &c, std::ostream *os)
{
    *os << "kind " << c.kind << " of enterprise " << c.entID;
}

class EnterpriseNumbering : public DocNumberingServer, public ::testing::WithParamInterface<EntCase>
{};

TEST_P(EnterpriseNumbering, StepsOneCounterOnce)
{
    const EntCase &c = GetParam();
    const QString own = QStringLiteral("GEN_ENT_WBOUT10");
    // Without this read the sequence might not exist yet, and sequenceValue() would fail on its
    // name.
    Gen_ID(admin(), own, 0);  // made now, so that its value can be compared
    const QList<qlonglong> kindsBefore = kindValues();
    const qlonglong ownBefore = sequenceValue(own);
    QString genName;
    QString prefix = QStringLiteral("P");
    QString suffix = QStringLiteral("S");
    const int number = GetDocNumEx(admin(), c.kind, 1, c.entID, genName, suffix, prefix);

    const bool ownStepped = c.stepped == own;
    QList<qlonglong> kindsExpected = kindsBefore;
    // Just one entry goes up by 1, so a step of both the common and the enterprise's counter would
    // fail the comparison.
    if (!ownStepped)
        kindsExpected[kindSequences.indexOf(c.stepped)] += 1;
    EXPECT_EQ(kindValues(), kindsExpected);
    EXPECT_EQ(sequenceValue(own), ownBefore + (ownStepped ? 1 : 0));
    EXPECT_EQ(number, ownStepped ? ownBefore + 1 : kindsExpected.at(kindSequences.indexOf(c.stepped)));
    if (c.enterpriseTexts) {
        EXPECT_EQ(genName, own);
        EXPECT_EQ(prefix, u"N-");
        EXPECT_EQ(suffix, u"/W");
    } else {
        // When the common counter is used, the caller's prefix and suffix must come through
        // unchanged.
        EXPECT_TRUE(genName.isEmpty());
        EXPECT_EQ(prefix, u"P");
        EXPECT_EQ(suffix, u"S");
    }
}

// Covers numbering of its own, a row with autonum 0, an enterprise without rows, a kind the
// enterprise has no row for, and ids below 1 that stand for no enterprise.
INSTANTIATE_TEST_SUITE_P(
    Table, EnterpriseNumbering,
    ::testing::Values(EntCase{dnkWaybillOut, OwnNorth, QStringLiteral("GEN_ENT_WBOUT10"), true},
                      EntCase{dnkAccountOut, OwnNorth, QStringLiteral("gen_ao"), false},
                      EntCase{dnkWaybillOut, OwnSouth, QStringLiteral("gen_wbout"), false},
                      EntCase{dnkWaybillMove, OwnNorth, QStringLiteral("gen_wbmove"), false},
                      EntCase{dnkWaybillOut, 0, QStringLiteral("gen_wbout"), false},
                      EntCase{dnkWaybillOut, -4, QStringLiteral("gen_wbout"), false}));

TEST_F(DocNumberingServer, ThePartnerEditorSetsUpAnEnterprisesNumbering)
{
    // Rows left by an earlier run of this test would break the count of one below. The same
    // statement runs again at the end, so South has no numbering rows afterwards.
    auto removeRows = dataSet(*m_admin, QStringLiteral("pEntExParams_Del"));
    removeRows->params().createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(OwnSouth);
    removeRows->execute();
    // Sets the counter before any numbering row exists; the name it returns is what the row then
    // stores to connect the enterprise with its sequence.
    const QString genName = SetEntDocNum(admin(), dnkInvoice, OwnSouth, 41);
    EXPECT_EQ(genName, u"GEN_ENT_INV11");
    auto addRow = dataSet(*m_admin, QStringLiteral("pEntExParams_Ins"));
    TParams &row = addRow->params();
    row.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(OwnSouth);
    row.createParam(TFieldType::Integer, QStringLiteral("wtype")).setValue(-9);
    row.createParam(TFieldType::Integer, QStringLiteral("autonum")).setValue(1);
    row.createParam(TFieldType::String, QStringLiteral("gen")).setValue(genName);
    row.createParam(TFieldType::String, QStringLiteral("preffix")).setValue(QStringLiteral("T-"));
    row.createParam(TFieldType::String, QStringLiteral("suffix")).setValue(QString());
    addRow->execute();

    auto rows = dataSet(*m_admin, QStringLiteral("pEntExParams_Get"));
    rows->params().createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(OwnSouth);
    rows->open();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->fieldByName(u"gen")->asString(), genName);

    QString gen;
    QString prefix;
    QString suffix;
    // The counter was set to 41, so the first number drawn through the new row is 42.
    EXPECT_EQ(GetDocNumEx(admin(), dnkInvoice, 1, OwnSouth, gen, suffix, prefix), 42);
    EXPECT_EQ(prefix, u"T-");
    EXPECT_THROW(SetEntDocNum(admin(), dnkInvoice, NotOwn, 1), rpc::RemoteError) << "not an own enterprise";
    removeRows->execute();
}

struct DefNumCase
{
    int docType;
    int next;
};

void PrintTo(const DefNumCase &c, std::ostream *os)
{
    *os << "document type " << c.docType;
}

class NextDefaultNumbers : public DocNumberingServer, public ::testing::WithParamInterface<DefNumCase>
{};

TEST_P(NextDefaultNumbers, FollowTheLargestStoredOne)
{
    EXPECT_EQ(GetNextDefNum(admin(), GetParam().docType), GetParam().next);
}

// Each expected value is the largest stored default number of the type plus 1: incoming waybills
// have 7 and 12, hence 13, and supplier contracts 5 and 2, hence 6. A type with no default number
// stored starts at 1.
INSTANTIATE_TEST_SUITE_P(Table, NextDefaultNumbers,
                         ::testing::Values(DefNumCase{1, 13}, DefNumCase{-1, 4}, DefNumCase{4, 21}, DefNumCase{5, 1},
                                           DefNumCase{6, 10}, DefNumCase{3, 1}, DefNumCase{2, 6},
                                           DefNumCase{-2, 1}));

} // namespace
