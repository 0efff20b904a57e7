// Inputs sent through the protocol to end the server, move its sequences or
// bend its parameters: each is refused, the server goes on and nothing changed.

#include "common/ReservationList.h"
#include "db/format/ProviderHeader.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/WireCalls.h"

#include <gtest/gtest.h>
#include <cmath>
#include <optional>

namespace {

using rpc::ErrorCategory;

// Both limits go into the server's settings before it starts, and the tests at the end derive
// their sizes from them. Changing one changes what those tests send or expect.
constexpr int ConsoleByteLimit = 100000;
constexpr int RequestMemoryMiB = 8;

// "select 1+1+...+1": `terms` more ones, a chain the engine compiles recursively.
QString sumOfOnes(int terms)
{
    // The sum has one more 1 than `terms`, so sumOfOnes(3) is 1+1+1+1 and answers 4. Each term
    // adds two characters to the text.
    return QStringLiteral("select 1%1 from rdb$database").arg(QStringLiteral("+1").repeated(terms));
}

// The tests of this suite share one server, so rows, routines and the position of gen_wbin left by
// one test are there for the next. Tests compare a sequence with a value they read themselves, not
// with a fixed number.
class InputBounds : public WithSharedTestServer<>
{
protected:
    static void SetUpTestSuite()
    {
        // The settings are written between creating the server and starting it, so it already runs
        // with the small limits when the first test logs in.
        server = new TestServer;
        server->setIniValue(QStringLiteral("ConsoleByteLimit"), QString::number(ConsoleByteLimit));
        server->setIniValue(QStringLiteral("RequestMemoryMiB"), QString::number(RequestMemoryMiB));
        server->start();
    }

    static std::unique_ptr<rpc::Client> admin()
    {
        return wire::logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, -1, QStringLiteral("bounds"));
    }
    static std::unique_ptr<rpc::Client> viewer()
    {
        return wire::logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword, -1, QStringLiteral("bounds"));
    }

    // Sets the condition as macro m of the session, then reads the provider's rows with it. The
    // result is the refusal of the read, or empty when the read succeeded. Only the read is caught
    // here: an error raised by AS_SetMacros leaves this helper as an exception.
    static std::optional<rpc::RemoteError> readWithCondition(rpc::Client &c, const QString &condition)
    {
        TParams macros;
        macros.createParam(TFieldType::String, QStringLiteral("m")).setValue(condition);
        c.call(QStringLiteral("AS_SetMacros"), {QStringLiteral("pTestItems_List"), QVariant::fromValue(macros)});
        return wire::refusal(c, QStringLiteral("AS_GetRecords"),
                             {QStringLiteral("pTestItems_List"), -1, 0, QString(), QVariant(), QVariant()});
    }

    // Checks the process and then a full round trip over a new login, so a server that still runs
    // but no longer takes sessions fails too. The ASSERT leaves only this helper, and the calling
    // test goes on.
    static void expectServerServes()
    {
        ASSERT_TRUE(server->isRunning());
        EXPECT_EQ(wire::scalar(*admin(), QStringLiteral("select 7 from rdb$database")).toInt(), 7);
    }

    // A step of 0 reads the sequence without moving it. Firebird sequences stand outside
    // transactions, so a step made by a query that was later rolled back would still show here.
    static qint64 sequenceValue(rpc::Client &c)
    {
        return wire::scalar(c, QStringLiteral("select gen_id(gen_wbin, 0) from rdb$database")).toLongLong();
    }

    // Table and condition are pasted into the text as they are, so pass only fixed names and
    // conditions written in the test.
    static qint64 countOf(rpc::Client &c, const QString &table, const QString &where)
    {
        return wire::scalar(c, QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toLongLong();
    }
};


TEST_F(InputBounds, LongAndDeepConditionsAreRefusedAndTheServerGoesOn)
{
    struct Case
    {
        const char *name;
        QString condition;
    };
    // The cases differ widely in size. The first has about 250,000 characters, the last only about
    // 250, but each of its 40 levels opens both a not and a parenthesis. A check of length alone
    // would not tell these shapes apart.
    const Case cases[] = {
        {"25,000 terms", QStringLiteral("and %1 id = 1").arg(QStringLiteral("id = 1 or ").repeated(25000))},
        {"deep parentheses", QStringLiteral("%1 id = 1 %2").arg(QStringLiteral("(").repeated(5000), QStringLiteral(")").repeated(5000))},
        {"a chain of not", QStringLiteral("and %1 id = 1").arg(QStringLiteral("not ").repeated(3000))},
        {"parentheses and not", QStringLiteral("%1 id = 1 %2").arg(QStringLiteral("not (").repeated(40), QStringLiteral(")").repeated(40))},
    };
    // One session sends all the cases, so each refusal must also leave it able to set and read the
    // next condition.
    auto v = viewer();
    for (const Case &c : cases) {
        const std::optional<rpc::RemoteError> refused = readWithCondition(*v, c.condition);
        // The category is read through the optional, so an empty one has to end the test here.
        ASSERT_TRUE(refused) << c.name;
        EXPECT_EQ(refused->category(), ErrorCategory::BadArguments) << c.name;
    }
    expectServerServes();
}

TEST_F(InputBounds, MalformedListsOfReservationsAreRefused)
{
    struct Case
    {
        const char *name;
        QVariant reservations;
    };
    // A packed reservation is three integers of 4 bytes, one byte of visibility and 8 bytes of
    // amount, 21 in all. Packed lists can be joined by simply appending their bytes.
    const QByteArray claim = packReservations({{1, 1, 1, 0, -1.5}});
    // Changes one byte in a list of two reservations. With an offset of claim.size() or more the
    // damage falls in the second, so the first is well-formed and the list must still be refused
    // as a whole.
    const auto withByte = [&claim](qsizetype at, char byte) {
        QByteArray bytes = claim + claim;
        bytes[at] = byte;
        return bytes;
    };
    // The visibility is the byte after three integers, the amount the eight after it.
    const Case cases[] = {
        {"a list of values", QVariantList{1, 1, 1, 0, -1.5}},
        {"a reservation cut short", claim + claim.left(claim.size() - 1)},
        {"a visibility beyond the two", withByte(claim.size() + 12, 2)},
        {"an amount that is no number", claim + packReservations({{1, 1, 1, 0, std::nan("")}})},
    };
    auto a = admin();
    // In the cases of packed bytes the fault comes after a good first reservation. A reader that
    // applied entries while still parsing would have taken that one before noticing the fault.
    for (const Case &c : cases) {
        const std::optional<rpc::RemoteError> refused =
            wire::refusal(*a, QStringLiteral("Rsv_AddScopedList"), {1, c.reservations});
        ASSERT_TRUE(refused) << c.name;
        EXPECT_EQ(refused->category(), ErrorCategory::BadArguments) << c.name;
    }
    // The same two copies without damage are accepted with one result each, which shows that the
    // refusals above come from the changed bytes and not from sending two equal reservations.
    EXPECT_EQ(wire::call(*a, QStringLiteral("Rsv_AddScopedList"), {1, claim + claim}).toList().size(), 2)
        << "a well-formed list is taken";
    expectServerServes();
}

TEST_F(InputBounds, TheLongestConditionTakenRuns)
{
    // As many terms as the length allows reach the engine and are answered.
    QString condition = QStringLiteral("and (id = 1");
    // Each round adds 10 characters and starts only below the limit less 20. The text therefore
    // ends more than 10 below the limit before the closing parenthesis, and stays under it with
    // that one added.
    while (condition.size() + 20 < MaxMacroLength)
        condition += QStringLiteral(" or id = 1");
    condition += u')';
    auto v = viewer();
    // An empty optional means that the read ran through the engine without an error.
    EXPECT_FALSE(readWithCondition(*v, condition));
    expectServerServes();
}

TEST_F(InputBounds, LongAndDeepConsoleTextsAreRefusedAndTheServerGoesOn)
{
    struct Case
    {
        const char *name;
        const char *method;
        QString text;
    };
    // A thousand nested parentheses make only a short text, so this case tests depth where the
    // sums of ones test length.
    const QString deepQuery = QStringLiteral("select %1 1 %2 from rdb$database")
                                  .arg(QStringLiteral("(").repeated(1000), QStringLiteral(")").repeated(1000));
    // Half a mebi of terms at two characters each already makes 1 MiB before the rest of the
    // query. The script repeats a line of 50 characters 25,000 times, 1,250,000 in all, and its
    // condition 1 = 0 matches no row.
    const Case cases[] = {
        {"a 1 MiB query", "sql_Select", sumOfOnes(512 * 1024)},
        {"a chain of 30,000 terms", "sql_Select", sumOfOnes(30000)},
        {"deep parentheses", "sql_Select", deepQuery},
        {"a script over 1 MiB", "sql_Script",
         QStringLiteral("update vt_test_items set name = name where 1 = 0;\n").repeated(25000)},
        {"a script statement of 30,000 terms", "sql_Script",
         QStringLiteral("update vt_test_items set price = 1") + QStringLiteral("+1").repeated(30000)},
    };
    auto a = admin();
    for (const Case &c : cases) {
        const QString method = QString::fromLatin1(c.method);
        // A fault may come back as a refused call, or the call may return and leave its error to
        // be asked for afterwards. Either counts here, so this test looks for a message and not
        // for a category.
        std::optional<rpc::RemoteError> refused = wire::refusal(*a, method, {c.text});
        const QString error = refused ? refused->message() : wire::lastError(*a);
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    expectServerServes();
}

TEST_F(InputBounds, AConsoleQueryWithinTheBoundsRuns)
{
    auto a = admin();
    // Nine thousand terms after the first 1 add up to 9001. The value shows that the whole chain
    // was evaluated, while the chain of 30,000 terms in the test before is turned down.
    const DataPacket rows = a->call(QStringLiteral("sql_Select"), {sumOfOnes(9000)}).result.value<DataPacket>();
    // Taking the first row of an empty list is undefined, so the row count is asserted first.
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows.first().value(0).toInt(), 9001);
}

TEST_F(InputBounds, TheConsoleMovesNoSequenceWhateverHidesTheCall)
{
    const QString hidden[] = {
        QStringLiteral("select gen_id(gen_wbin, 1000) from rdb$database"),
        QStringLiteral("select gen_id(gen_wbin, -1000) from rdb$database"),
        QStringLiteral("SELECT Gen_Id ( \"GEN_WBIN\" , 5 ) FROM rdb$database"),
        QStringLiteral("select gen_id/* a comment */(gen_wbin, 1) from rdb$database"),
        QStringLiteral("select gen_id\n\t(gen_wbin, 1) from rdb$database"),
        QStringLiteral("select next value for gen_wbin from rdb$database"),
        QStringLiteral("select NEXT/**/VALUE -- a comment\n FOR \"GEN_WBIN\" from rdb$database"),
        QStringLiteral("select '--', gen_id(gen_wbin, 1) from rdb$database"),
        QStringLiteral("select '/*', gen_id(gen_wbin, 1), '*/' from rdb$database"),
        QStringLiteral("select q'{'}', gen_id(gen_wbin, 1) from rdb$database"),
        QStringLiteral("select \"RDB$DB_KEY\", gen_id(gen_wbin, 1) from rdb$database"),
        QStringLiteral("with s as (select gen_id(gen_wbin, 1) as g from rdb$database) select g from s"),
        QStringLiteral("select (select next value for gen_wbin from rdb$database) from rdb$database"),
    };
    auto a = admin();
    // Read once before the loop and once after it. A single query that got through with a step
    // would leave the two values apart, even if its answer was an error.
    const qint64 before = sequenceValue(*a);
    for (const QString &query : hidden) {
        const std::optional<rpc::RemoteError> refused = wire::refusal(*a, QStringLiteral("sql_Select"), {query});
        ASSERT_TRUE(refused) << query.toStdString();
        // The category separates a forbidden call from a text beyond the bounds, which is refused
        // as BadArguments.
        EXPECT_EQ(refused->category(), ErrorCategory::AccessDenied) << query.toStdString();
    }
    EXPECT_EQ(sequenceValue(*a), before);
}

TEST_F(InputBounds, WordsOfASequenceCallInLiteralsAndNamesDoNotStopAQuery)
{
    // The counterpart of the hidden calls: the same words inside a literal, a comment, a q-literal
    // and a quoted alias. Looking for the words in the raw text would refuse all four, though none
    // of them touches the sequence.
    const QString harmless[] = {
        QStringLiteral("select 'gen_id(gen_wbin, 1)' from rdb$database"),
        QStringLiteral("select 1 /* next value for gen_wbin */ from rdb$database"),
        QStringLiteral("select q'{next value for gen_wbin}' from rdb$database"),
        QStringLiteral("select 1 as \"GEN_ID\" from rdb$database"),
    };
    auto a = admin();
    for (const QString &query : harmless)
        EXPECT_EQ(a->call(QStringLiteral("sql_Select"), {query}).result.value<DataPacket>().rows.size(), 1)
            << query.toStdString();
}

// Routines that move gen_wbin when run: directly, through one another, or
// through a statement built at run time. Each is made on its own, in order.
const char *const SequenceMovingRoutines[] = {
    "create or alter procedure vt_seq_direct returns (n bigint) as begin n = gen_id(gen_wbin, 1000); suspend; end",
    "create or alter procedure vt_seq_caller returns (n bigint) as begin select n from vt_seq_direct into :n; suspend; end",
    "create or alter procedure vt_seq_outer returns (n bigint) as begin for select n from vt_seq_caller into :n do suspend; end",
    "create or alter function vt_seq_next returns bigint as begin return next value for gen_wbin; end",
    "create or alter procedure \"Vt Seq Quoted\" returns (n bigint) as begin n = vt_seq_next(); suspend; end",
    ("create or alter procedure vt_seq_dynamic (s varchar(80)) returns (n bigint) as "
     "begin execute statement s into :n; suspend; end"),
    "create or alter package vt_seq_pkg as begin function step returns bigint; end",
    "recreate package body vt_seq_pkg as begin function step returns bigint as begin return gen_id(gen_wbin, 1); end end",
};

// Runs one routine definition as a console script. The terminator is switched to ^ first, because
// the semicolons inside the body would otherwise cut it into pieces, and is switched back at the
// end. An empty answer means no error. The body must not contain ^ itself.
void runConsoleScript(rpc::Client &c, const QString &body)
{
    const QString text = QStringLiteral("set term ^ ;\n%1^\nset term ; ^").arg(body);
    EXPECT_EQ(c.call(QStringLiteral("sql_Script"), {text}).result.toString(), QString()) << body.toStdString();
}

TEST_F(InputBounds, TheConsoleRunsNoRoutineThatMayMoveASequence)
{
    auto a = admin();
    // The order matters: vt_seq_caller selects from vt_seq_direct and vt_seq_outer from
    // vt_seq_caller, so each must exist before the next is made. The definitions create or
    // replace, so running them again on the shared server does no harm.
    for (const char *routine : SequenceMovingRoutines)
        runConsoleScript(*a, QString::fromUtf8(routine));
    struct Case
    {
        const char *query;
        const char *routine;  // as the refusal names it
    };
    // The refusal names the routine the query calls, not the one further down that moves the
    // sequence: vt_seq_outer reaches gen_wbin only through two others and is still the one named.
    // Unquoted names are folded to capitals, quoted ones keep their letters, and a packaged
    // function is reported under its package. vt_seq_dynamic has no sequence call in its body, so
    // the ability to run a statement from text is enough to refuse it.
    const Case cases[] = {
        {"select * from sp_docnum_step(0, 1000)", "SP_DOCNUM_STEP"},
        {"select * from SP_DOCNUM_STEP(0, 1000)", "SP_DOCNUM_STEP"},
        {"select * from \"SP_DOCNUM_STEP\"(0, 1000)", "SP_DOCNUM_STEP"},
        {"select * from sp_docnum_change('GEN_WBIN', 0, 1000)", "SP_DOCNUM_CHANGE"},
        {"select n from vt_seq_direct", "VT_SEQ_DIRECT"},
        {"select n from vt_seq_caller", "VT_SEQ_CALLER"},
        {"select n from vt_seq_outer", "VT_SEQ_OUTER"},
        {"select (select n from /* a comment */ Vt_Seq_Outer) from rdb$database", "VT_SEQ_OUTER"},
        {"select vt_seq_next() from rdb$database", "VT_SEQ_NEXT"},
        {"select n from \"Vt Seq Quoted\"", "Vt Seq Quoted"},
        {"select n from vt_seq_dynamic('select gen_id(gen_wbin, 1000) from rdb$database')", "VT_SEQ_DYNAMIC"},
        {"select vt_seq_pkg.step() from rdb$database", "VT_SEQ_PKG"},
        {"with s as (select n from vt_seq_direct) select n from s", "VT_SEQ_DIRECT"},
    };
    // Read after the routines are made and before any is called, so that the comparison at the end
    // covers the calls alone.
    const qint64 before = sequenceValue(*a);
    for (const Case &c : cases) {
        const std::optional<rpc::RemoteError> refused =
            wire::refusal(*a, QStringLiteral("sql_Select"), {QString::fromUtf8(c.query)});
        ASSERT_TRUE(refused) << c.query;
        EXPECT_EQ(refused->category(), ErrorCategory::AccessDenied) << c.query;
        EXPECT_TRUE(refused->message().contains(QString::fromUtf8(c.routine))) << refused->message().toStdString();
    }
    EXPECT_EQ(sequenceValue(*a), before);
    expectServerServes();
}

TEST_F(InputBounds, RoutinesThatOnlyReadRunInTheConsole)
{
    // The first query calls a routine and is allowed, so calling a procedure is not in itself a
    // reason to refuse. The others carry the name of a routine only in a literal, a comment or a
    // quoted alias.
    const char *const harmless[] = {
        "select seqname from sp_docnum_kindname(0)",
        "select 'sp_docnum_step(0, 1000)' from rdb$database",
        "select 1 /* vt_seq_direct */ from rdb$database",
        "select 1 as \"sp_docnum_step\" from rdb$database",
    };
    auto a = admin();
    // Made here again so that vt_seq_direct exists even when this test runs alone. Without it the
    // name in the comment would match no routine, and that case would show nothing.
    runConsoleScript(*a, QString::fromUtf8(SequenceMovingRoutines[0]));
    for (const char *query : harmless)
        EXPECT_EQ(a->call(QStringLiteral("sql_Select"), {QString::fromUtf8(query)}).result.value<DataPacket>().rows.size(), 1)
            << query;
}

TEST_F(InputBounds, ARoutineChangedToMoveASequenceIsRefusedAtOnce)
{
    auto a = admin();
    // The routine first only returns 7 and may run. The query is then sent a second time, word for
    // word, after the body has changed.
    runConsoleScript(*a, QStringLiteral("create or alter procedure vt_seq_changed returns (n bigint) as "
                                        "begin n = 7; suspend; end"));
    const QString query = QStringLiteral("select n from vt_seq_changed");
    // Reading by value() gives an empty cell when no row came back, so a missing answer shows as 0
    // instead of 7 and does not end the test program.
    EXPECT_EQ(a->call(QStringLiteral("sql_Select"), {query}).result.value<DataPacket>().rows.value(0).value(0).toInt(), 7);
    // Name and query text stay the same and only the body differs. A judgement remembered from the
    // first run, under either of them, would let the step of 1000 through.
    runConsoleScript(*a, QStringLiteral("create or alter procedure vt_seq_changed returns (n bigint) as "
                                        "begin n = gen_id(gen_wbin, 1000); suspend; end"));
    const qint64 before = sequenceValue(*a);
    const std::optional<rpc::RemoteError> refused = wire::refusal(*a, QStringLiteral("sql_Select"), {query});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->category(), ErrorCategory::AccessDenied);
    EXPECT_EQ(sequenceValue(*a), before);
}

TEST_F(InputBounds, TheConsoleAnswerIsCappedInBytes)
{
    auto a = admin();
    // Each row is 8000 characters wide, so at most 12 rows (96,000) fit into the limit of 100,000
    // and a 13th would pass it. The system table rdb$types has many more rows than that.
    const rpc::Answer answer = a->call(QStringLiteral("sql_Select"),
                                       {QStringLiteral("select lpad('', 8000, 'x') as wide from rdb$types")});
    const DataPacket rows = answer.result.value<DataPacket>();
    // The first out value tells whether the answer was cut. The rows that fitted are still
    // delivered, so a client has to look at this flag to know that some are missing.
    EXPECT_TRUE(answer.out.value(0).toBool()) << "capped";
    EXPECT_GT(rows.rows.size(), 0);
    EXPECT_LE(rows.rows.size() * 8000, ConsoleByteLimit);
    // A small answer must come back whole and without the flag.
    const rpc::Answer small = a->call(QStringLiteral("sql_Select"), {QStringLiteral("select first 3 rdb$type from rdb$types")});
    EXPECT_FALSE(small.out.value(0).toBool());
    EXPECT_EQ(small.result.value<DataPacket>().rows.size(), 3);
}

TEST_F(InputBounds, AnIntegerParameterTakesOnlyAnInteger)
{
    // Each would hit a row if rounded or read as 1: item 9005 or 1, warehouse 9001.
    struct Case
    {
        const char *provider;
        // Null for a provider that takes no table name. The loop then sends the id alone.
        const char *table;
        QVariant id;
    };
    // With halves rounded up, 9004.5 would become item 9005 and 9000.5 warehouse 9001. The texts
    // begin with the digits of an existing key, and true could be read as 1.
    const Case cases[] = {
        {"pTestItems_Del", nullptr, QVariant(9004.5)},
        {"pTestItems_Del", nullptr, QVariant::fromValue(Decimal(90045, 1))},
        {"pTestItems_Del", nullptr, QVariant(QStringLiteral("9005 "))},
        {"pTestItems_Del", nullptr, QVariant(QStringLiteral("9005abc"))},
        {"pTestItems_Del", nullptr, QVariant(true)},
        {"pDeleteData", "warehouse", QVariant(9000.5)},
        {"pDeleteData", "warehouse", QVariant(QStringLiteral("9001.0"))},
    };
    auto a = admin();
    // The rows must exist, or a wrongly accepted id would delete nothing and go unnoticed. Item 1
    // may already be there from the test data, hence update or insert for that one.
    wire::script(*a, QStringLiteral("insert into vt_test_items (id, name) values (9005, 'kept');"
                                    "update or insert into vt_test_items (id, name) values (1, 'first') matching (id);"
                                    "insert into warehouse (wid, name) values (9001, 'kept')"));
    for (const Case &c : cases) {
        TParams params;
        if (c.table)
            params.createParam(TFieldType::String, QStringLiteral("tablename")).setValue(QString::fromLatin1(c.table));
        // The parameter is declared without a type, so the value arrives as the kind it is, a
        // double, a decimal, a text or a boolean.
        params.createParam(TFieldType::Unknown, QStringLiteral("id")).setValue(c.id);
        EXPECT_TRUE(wire::refusal(*a, QStringLiteral("AS_Execute"),
                            {QString::fromLatin1(c.provider), QString(), QVariant::fromValue(params), QVariant()}))
            << c.provider << " " << c.id.toString().toStdString();
    }
    // Besides each call being refused, the rows that a rounded or shortened id would have hit are
    // still there.
    EXPECT_EQ(countOf(*a, QStringLiteral("vt_test_items"), QStringLiteral("id = 9005")), 1);
    EXPECT_EQ(countOf(*a, QStringLiteral("vt_test_items"), QStringLiteral("id = 1")), 1);
    EXPECT_EQ(countOf(*a, QStringLiteral("warehouse"), QStringLiteral("wid = 9001")), 1);

    // A text of digits only and a double without a fraction are whole integers and are taken. The
    // row is put back after each deletion, so the second form also has something to delete and the
    // count of 0 means something.
    for (const QVariant &id : {QVariant(QStringLiteral("9005")), QVariant(9005.0)}) {
        TParams item;
        item.createParam(TFieldType::Unknown, QStringLiteral("id")).setValue(id);
        a->call(QStringLiteral("AS_Execute"), {QStringLiteral("pTestItems_Del"), QString(), QVariant::fromValue(item), QVariant()});
        EXPECT_EQ(countOf(*a, QStringLiteral("vt_test_items"), QStringLiteral("id = 9005")), 0) << id.toString().toStdString();
        wire::script(*a, QStringLiteral("insert into vt_test_items (id, name) values (9005, 'kept')"));
    }
}

TEST_F(InputBounds, ARequestThatWouldCostManyTimesItsSizeIsRefusedAndTheSessionGoesOn)
{
    // More values than any request may carry outside a data packet, each
    // of bytes enough for the frame to carry them all.
    QVariantList manyValues;
    // The number is padded to 12 digits, so each value has 18 characters.
    for (int i = 0; i < 70000; ++i)
        manyValues.append(QStringLiteral("value %1").arg(i, 12, 10, QLatin1Char('0')));
    // A packet is not held to the count of plain values, but here its 300,000 rows carry one
    // character each. The text is small, while every row becomes a list with a value of its own
    // once it is unpacked.
    DataPacket shortTexts;
    shortTexts.fields.append(FieldDef{QStringLiteral("name"), TFieldType::String, 1});
    for (int i = 0; i < 300000; ++i)
        shortTexts.rows.append(DataRow{QStringLiteral("x")});
    struct Case
    {
        const char *name;
        QVariantList args;
    };
    // The last case has three arguments where the other two have four, and it carries the long
    // list as well.
    const Case cases[] = {
        {"seventy thousand values", {QStringLiteral("pTestItems_Ins"), QString(), manyValues, QVariant()}},
        {"a packet of short texts", {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(shortTexts), QVariant()}},
        {"a wrong argument count", {QStringLiteral("pTestItems_Ins"), QString(), manyValues}},
    };
    auto v = viewer();
    for (const Case &c : cases) {
        const std::optional<rpc::RemoteError> refused = wire::refusal(*v, QStringLiteral("AS_Execute"), c.args);
        ASSERT_TRUE(refused) << c.name;
        EXPECT_EQ(refused->category(), ErrorCategory::BadArguments) << c.name << ": " << refused->message().toStdString();
        // The same session then reads with an empty condition, so a refused request may neither
        // close the connection nor leave it out of step.
        EXPECT_FALSE(readWithCondition(*v, QString())) << c.name << ": the session goes on";
    }
}

TEST_F(InputBounds, AFrameBeyondTheServersRoomForRequestsIsRefused)
{
    auto v = viewer();
    // Twice its size passes the server's room for requests.
    const QString wide(RequestMemoryMiB * 1024 * 1024 / 2 + 1024, u'x');
    // The text has 4,195,328 characters, and twice that is 2048 more than the 8 MiB of room. Any
    // exception is accepted, since the call may end in a refusal or in a lost connection.
    EXPECT_ANY_THROW(v->call(QStringLiteral("stat_lastError"), {wide}));
    // The check uses a new login because the first session may not have survived. It can only read
    // if the room taken for the large frame is free again.
    auto next = viewer();
    EXPECT_FALSE(readWithCondition(*next, QString())) << "its room was given back";
}

} // namespace
