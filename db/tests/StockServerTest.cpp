// The stock and numbering rules through a real server: sessions that save and
// post at the same time, the last unit taken twice, what a customer may still
// return, and document numbers that are never handed out twice.

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"

#include <QThread>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// These ids are also written as plain numbers in several SQL texts, such as matid 3 in the row for
// wmat_touched, so a new value here has to be carried into those strings as well.
constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Washer = 3;
constexpr int Buyer = 22;
constexpr int OwnEnterprise = 30;

// Goods 1: batch 101 of 10, 4 of it reserved by the unposted sale 3 to the
// buyer. Goods 2: batch 102 holds the last unit. Goods 3: batch 103 of 10, 5
// sold to the buyer by sale 6 (position 601), 2 of them back by return 7.
SeedBuilder knownRows()
{
    // Position ids follow the document: waybill id times 100 plus a running number, so 601 is the
    // first position of waybill 6. The tests build their own ids the same way and count on these
    // rows not using them.
    constexpr int Supplier = 20;
    // The test of the last unit passes this partner as the bare number 23, because the name is
    // visible only inside this function.
    constexpr int OtherBuyer = 23;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.goods(Washer, "Washer");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.customer(OtherBuyer, "Other buyer");
    seed.ownEnterprise(OwnEnterprise, "Own enterprise");

    // The three position ids of this waybill double as batch ids: reserve(101, ...) and issue(103,
    // ...) below name them, and so do the SQL texts of the tests.
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier).with("num", "IN-1");
    seed.position(101, 1, Nut, 10, 2);
    seed.position(102, 1, Bolt, 1, 2);
    seed.position(103, 1, Washer, 10, 2);
    seed.arrive(1);
    // With checked at 0 the sale is unposted, so its 4 nuts are reserved and not issued: the nuts
    // start with 10 remaining and 4 reserved, which leaves 6 free.
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-05 10:00", Buyer).with({{"num", "OUT-3"}, {"checked", 0}});
    seed.position(301, 3, Nut, 4, 5);
    seed.reserve(101, 301, 4);
    seed.waybill(6, SeedBuilder::Outgoing, "2024-03-06 10:00", Buyer).with("num", "OUT-6");
    seed.position(601, 6, Washer, 5, 5);
    seed.issue(103, 601, 5);
    seed.waybill(7, SeedBuilder::CustomerReturn, "2024-03-07 10:00", Buyer).with("num", "RET-7");
    // One returned position takes two rows with the same amount, tied together by posid and dposid
    // in the call below. The goods count once: 10 washers less 5 sold plus 2 returned leave 7 in
    // stock, and 3 of the 5 sold may still come back.
    seed.position(701, 7, Washer, 2, 5);
    seed.position(702, 7, Washer, 2, 5);
    seed.arriveReturned(7, {{.posid = 701, .dposid = 702, .outposid = 601, .batch = 103}});
    // No arrive call follows for this waybill, so its 3 nuts are not part of the remaining stock
    // until a test posts it. Tests that post it expect the remainder to rise by exactly 3.
    seed.waybill(40, SeedBuilder::Incoming, "2024-03-10 10:00", Supplier).with({{"num", "IN-40"}, {"checked", 0}});
    seed.position(4001, 40, Nut, 3, 2);
    seed.row(QStringLiteral("services")).with({{"svcid", 1}, {"name", "Delivery"}, {"mid", 1}});
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 4002}, {"wbillid", 40}, {"svcid", 1}, {"amount", 1}, {"price", 6}, {"svctoprice", 1}});
    // A clerk of the main warehouse who may write incoming waybills but not post them.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmWaybill"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.allowWarehouses(TestServer::ViewerId, {1});
    return seed;
}

// Builds the parameters by name with the field type left as Unknown, so the value's own QVariant
// type is what travels. An empty QVariant passes a null, as the genname of pDocNum_GiveBack does.
TParams paramsOf(std::initializer_list<std::pair<QString, QVariant>> values)
{
    TParams params;
    for (const auto &[name, value] : values)
        params.createParam(TFieldType::Unknown, name).setValue(value);
    return params;
}

// An invalid value reads as 0, so a missing figure and a zero one look the same to the caller. The
// figures compared in the tests are whole numbers or halves, which a double holds exactly, so
// comparing them with EXPECT_EQ is sound.
double number(const QVariant &value)
{
    return value.isValid() ? value.value<Decimal>().toDouble() : 0;
}

// The administrator's session: its statements run on the console's attachment,
// each in a transaction of its own; its providers in its transaction.
class Session
{
public:
    // The constructor leaves a logged-in session or throws: it connects, introduces the client and
    // then checks the login, where a negative answer means refusal. The defaults are the
    // administrator's; tests that need the clerk pass the viewer's login and password.
    explicit Session(quint16 port, const QString &login = TestServer::AdminLogin,
                     const QString &password = TestServer::AdminPassword)
    {
        m_client.connectToHost(QStringLiteral("127.0.0.1"), port);
        call(QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("stock-test"), QVariant()});
        if (call(QStringLiteral("CheckLogin"), {login, password, -1, 0}).toInt() < 0)
            throw std::runtime_error("the test user cannot log in");
    }

    // Every other method goes through here, so a refusal by the server reaches the tests in one
    // form, as an rpc::RemoteError.
    QVariant call(const QString &method, const QVariantList &args = {}) { return m_client.call(method, args).result; }

    // An answer that holds no DataPacket turns into a default-constructed one instead of an error,
    // because that is what QVariant::value does when the type does not fit.
    DataPacket records(const QString &provider, const TParams &params = {})
    {
        return call(QStringLiteral("AS_GetRecords"), {provider, -1, 0, QString(), QVariant::fromValue(params), QVariant()})
            .value<DataPacket>();
    }

    // The answer of the server is dropped, so the only sign of a failure at this point is the
    // exception. What the commit finds is reported later, by inTransaction.
    void execute(const QString &provider, const TParams &params = {})
    {
        call(QStringLiteral("AS_Execute"), {provider, QString(), QVariant::fromValue(params), QVariant()});
    }

    // Takes two calls: the text is first stored as a macro of the provider pSQL, then the provider
    // is run. Both must go through the same session with no other statement between them, or the
    // wrong text would run.
    void statement(const QString &sql)
    {
        setStatement(sql);
        execute(QStringLiteral("pSQL"));
    }

    // The statements as one, all or nothing.
    void statements(const QStringList &sql)
    {
        // Each statement runs in a transaction of its own, so the Rollback in inTransaction could
        // not take back an earlier one; wrapping them in one block makes them succeed or fail
        // together. The items must not end in a semicolon: "a" and "b" become "execute block as
        // begin a; b; end".
        statement(QStringLiteral("execute block as begin %1; end").arg(sql.join(QStringLiteral("; "))));
    }

    DataPacket select(const QString &sql)
    {
        setStatement(sql);
        return records(QStringLiteral("pSQL"));
    }

    // Runs `work` in a client transaction; answers what the commit reported.
    QString inTransaction(const std::function<void(Session &)> &work)
    {
        // An empty answer means the work was done and the commit reported no errors; otherwise the
        // answer is the text of the refusal. Only an rpc::RemoteError leads to the Rollback, so
        // work should let that exception through and not swallow it, or a failed step would be
        // committed with the rest.
        call(QStringLiteral("Start"));
        try {
            work(*this);
        } catch (const rpc::RemoteError &e) {
            call(QStringLiteral("Rollback"));
            return e.message();
        }
        call(QStringLiteral("Commit"));
        // Rules that are checked only at the commit, such as the one on negative prices, show up
        // in this text and not as an exception from work. It has to be asked right after the
        // Commit, while that is still the last transaction.
        return call(QStringLiteral("stat_lastTrErrors")).toString();
    }

private:
    // The whole statement is the value of one macro named sql, so pSQL runs whatever was set last.
    // statement and select both set it anew before each run, which keeps an older text from
    // running again.
    void setStatement(const QString &sql)
    {
        TParams macros;
        macros.createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        call(QStringLiteral("AS_SetMacros"), {QStringLiteral("pSQL"), QVariant::fromValue(macros)});
    }

    rpc::Client m_client;
};

class StockServer : public SharedTestServer
{
protected:
    // GoogleTest calls this before the first test of each suite, and the parameterised suites
    // derived from this class inherit it. Nothing in this class puts the rows back between tests,
    // so a test that writes must either restore what it changed or leave figures that the others
    // do not rely on.
    static void SetUpTestSuite() { startSharedServer(knownRows()); }

    // Runs the two transactions at once, each in a session of its own.
    static std::pair<QString, QString> inTwoSessions(const std::function<void(Session &)> &first,
                                                     const std::function<void(Session &)> &second)
    {
        // Each thread writes only its own element, and the elements are read only after both
        // threads have ended, so no lock is needed. Nothing makes the two transactions meet at a
        // given point, so what a test expects must hold whichever of them comes first.
        QString answers[2];
        const std::function<void(Session &)> works[2] = {first, second};
        std::unique_ptr<QThread> threads[2];
        for (int i = 0; i < 2; ++i) {
            // The index is captured by value because the loop goes on changing it while the thread
            // runs. The answers and the works are captured by reference, which holds because the
            // waiting loop below keeps this function from returning before the threads end.
            threads[i].reset(QThread::create([i, &answers, &works] {
                // An exception that left the thread's function would end the whole test program.
                // Turned into text it becomes that session's answer, so a failed login is seen by
                // the test as a refusal.
                try {
                    // The session is made inside the thread, so its connection is opened, used and
                    // closed by that one thread.
                    Session session(server->port());
                    answers[i] = session.inTransaction(works[i]);
                } catch (const std::exception &e) {
                    answers[i] = QString::fromStdString(e.what());
                }
            }));
            threads[i]->start();
        }
        // Both threads must have ended before the answers are read and before the QThread objects
        // are destroyed, since destroying a running QThread aborts the program.
        for (auto &thread : threads)
            thread->wait();
        return {answers[0], answers[1]};
    }

    // Answers the remaining and the reserved amount of the goods, in that order. The date lies
    // after every document the tests write, so none of their turns falls outside the question. The
    // first row is read without a check, so the procedure has to answer a row even for goods that
    // have run out.
    std::pair<double, double> restOf(int matid)
    {
        const DataPacket rest = m_session.select(
            QStringLiteral("select remain, rsv from sp_wmat_rest('2030-01-01', %1, 1)").arg(matid));
        return {number(rest.rows[0][0]), number(rest.rows[0][1])};
    }

    // A fresh login for each test, since GoogleTest builds a new fixture object every time. The
    // port can be read here because SetUpTestSuite has run before the first fixture is built.
    Session m_session{server->port()};
};

// Writes past the stock's own code that the administrator's console sends,
// as one statement or as a script: the console's user may not write the kept
// figures, so each is refused and batch 103 keeps its figures.
struct ConsoleWrite
{
    const char *what;
    // Chooses the way in: true sends the text to db_ExecScript, false runs it through pSQL in
    // inTransaction. The script texts carry their closing semicolon, the single statement does
    // not.
    bool asScript;
    const char *sql;
};

// GoogleTest finds this function through the argument's type, so it has to stay in the same
// namespace as the struct. Without it a failing case would be printed as raw bytes instead of its
// description.
void PrintTo(const ConsoleWrite &c, std::ostream *os)
{
    *os << c.what;
}

const ConsoleWrite consoleWrites[] = {
    {"a statement raising a batch's arrivals", false, "update wmatbatch set arrived = 100 where posid = 103"},
    {"a script raising a batch's arrivals", true, "update wmatbatch set arrived = 100 where posid = 103;"},
    {"a script emptying the kept figures", true, "delete from wmatbatch;"},
    {"a script putting a change into the commit's list", true,
     "insert into wmat_touched (posid, matid, wid, d_arrived) values (103, 3, 1, 50);"},
};

class ConsoleWrites : public StockServer, public ::testing::WithParamInterface<ConsoleWrite>
{};

TEST_P(ConsoleWrites, AreRefusedAndTheKeptFiguresStay)
{
    const ConsoleWrite &c = GetParam();
    const QString sql = QString::fromLatin1(c.sql);
    // db_ExecScript hands its error back as a string, while inTransaction turns the exception into
    // one, so both ways end in the same kind of answer.
    const QString answer = c.asScript ? m_session.call(QStringLiteral("db_ExecScript"), {sql}).toString()
                                      : m_session.inTransaction([&sql](Session &s) { s.statement(sql); });
    // The phrase ties the refusal to the database's own rights. A text that failed for another
    // reason, such as a syntax error, would not pass here.
    EXPECT_TRUE(answer.contains(QStringLiteral("no permission for"))) << answer.toStdString();
    const DataPacket kept = m_session.select(QStringLiteral("select arrived, issued from wmatbatch where posid = 103"));
    ASSERT_EQ(kept.rows.size(), 1);
    // Return 7 does not change these two figures: batch 103 still shows 10 arrived and 5 issued,
    // although 2 of the 5 have come back.
    EXPECT_EQ(number(kept.rows[0][0]), 10);
    EXPECT_EQ(number(kept.rows[0][1]), 5);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleWrites, ::testing::ValuesIn(consoleWrites));

// Ways around the guards of the database's code that the administrator's
// console sends: setting a context name the code trusts (the stock's writer,
// the inventory's checked positions, the session's user), or silencing or
// changing the stock's triggers or the code that guards or runs while a guard
// is open. The console refuses each before anything of it runs.
enum class ConsoleCall { Script, ExecScript, Statement, Query };

// One text and the call that carries it. The way matters because the console has four entries for
// SQL and each must refuse by itself; send holds the mapping from the enum to the remote method.
struct StockBypass
{
    const char *what;
    ConsoleCall through;
    const char *sql;
};

void PrintTo(const StockBypass &c, std::ostream *os)
{
    *os << c.what;
}

// The two script calls write routine bodies differently. Texts for sql_Script switch the
// terminator to ^ with "set term", so the semicolons inside a body pass; texts for db_ExecScript
// keep the semicolon as the end and write ^ inside the body. The last row runs only a plain
// select, so its refusal must come from the routine that executes a given text and not from what
// it is given.
const StockBypass stockBypasses[] = {
    {"a script naming itself the writer", ConsoleCall::Script,
     "set term ^ ;\nexecute block as declare d integer; begin "
     "d = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock'); "
     "update wmatbatch set arrived = 100 where posid = 103; end^\nset term ; ^"},
    {"a script building the writer's name", ConsoleCall::Script,
     "set term ^ ;\nexecute block as declare d integer; begin "
     "d = rdb$set_context('USER_TRANSACTION', 'WMAT_' || 'WRITER', 'stock'); "
     "update wmatbatch set arrived = 100 where posid = 103; end^\nset term ; ^"},
    {"a script silencing the kept figures' guard", ConsoleCall::Script,
     "alter trigger trg_wmatbatch_writer inactive;\nupdate wmatbatch set arrived = 100 where posid = 103;"},
    {"a script emptying a stock trigger of a document table", ConsoleCall::Script,
     "set term ^ ;\ncreate or alter trigger trg_waybilldet_stock for waybilldet active after update position 5 "
     "as begin end^\nset term ; ^"},
    {"a server script dropping the change list's guard", ConsoleCall::ExecScript,
     "drop trigger trg_wmat_touched_writer;"},
    {"a server script adding a trigger to the batches", ConsoleCall::ExecScript,
     "create trigger vt_more for wmatbatch active before update position 9 as begin new.arrived = 100^ end;"},
    {"a statement naming itself the writer for the session", ConsoleCall::Statement,
     "execute block as declare d integer; begin d = rdb$set_context('USER_SESSION', 'WMAT_WRITER', 'stock'); "
     "update wmatbatch set arrived = 100 where posid = 103; end"},
    {"a query naming itself the writer", ConsoleCall::Query,
     "select rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock') from rdb$database"},
    {"a script naming itself the writer in a statement it builds", ConsoleCall::Script,
     "set term ^ ;\nexecute block as begin execute statement 'select rdb$set_context(''USER_TRANSACTION'', "
     "''WMAT_'' || ''WRITER'', ''stock'') from rdb$database'; "
     "update wmatbatch set arrived = 100 where posid = 103; end^\nset term ; ^"},
    {"a statement opening the inventory's positions", ConsoleCall::Statement,
     "execute block as declare d integer; begin d = rdb$set_context('USER_TRANSACTION', 'INV_POS_UNMADE', 61); end"},
    {"a query naming another user the session's", ConsoleCall::Query,
     "select rdb$set_context('USER_SESSION', 'VT_USERID', '5') from rdb$database"},
    {"a script rewriting the procedure that notes a turn", ConsoleCall::Script,
     "set term ^ ;\ncreate or alter procedure sp_wmat_note_turn (posid integer, sourceid integer, matid integer, "
     "wid integer, turntype smallint, amount numeric(18,4), ondate timestamp, sign smallint) as "
     "begin update wmatbatch set arrived = 100 where posid = 103; end^\n"
     "update wmatturn set amount = amount where posid = 101 and sourceid = 301^\nset term ; ^"},
    {"a server script rewriting the procedure that settles a batch", ConsoleCall::ExecScript,
     "create or alter procedure sp_wmat_settle_batch (aposid integer) as "
     "begin update wmatbatch set arrived = 100 where posid = 103^ end;"},
    {"a script switching the inventory's freeze off", ConsoleCall::Script,
     "alter trigger trg_waybilldet_inv_made inactive;"},
    {"a statement dropping the inventory's freeze", ConsoleCall::Statement, "drop trigger trg_waybilldet_inv_made"},
    {"a script rewriting what the inventory's freeze asks", ConsoleCall::Script,
     "set term ^ ;\ncreate or alter function fn_inv_docs_made (awbillid integer) returns boolean as "
     "begin return false; end^\nset term ; ^"},
    {"a script making a routine that runs what it is given, and running it", ConsoleCall::Script,
     "set term ^ ;\ncreate or alter procedure vt_runs (s varchar(200)) as begin execute statement s; end^\n"
     "execute procedure vt_runs('select 1 from rdb$database')^\nset term ; ^"},
};

class StockBypasses : public StockServer, public ::testing::WithParamInterface<StockBypass>
{
protected:
    // What the console answered: the error text, or empty.
    QString send(const StockBypass &c)
    {
        // The two script calls return their error as a string, and the statement gets it from
        // inTransaction. The query's rows are dropped, so it can report a refusal only by
        // exception; when none comes, the function falls through to the empty answer, which the
        // test takes as a failure.
        const QString sql = QString::fromLatin1(c.sql);
        try {
            switch (c.through) {
            case ConsoleCall::Script: return m_session.call(QStringLiteral("sql_Script"), {sql}).toString();
            case ConsoleCall::ExecScript: return m_session.call(QStringLiteral("db_ExecScript"), {sql}).toString();
            case ConsoleCall::Statement: return m_session.inTransaction([&sql](Session &s) { s.statement(sql); });
            case ConsoleCall::Query: m_session.call(QStringLiteral("sql_Select"), {sql}); break;
            }
        } catch (const rpc::RemoteError &e) {
            return e.message();
        }
        return {};
    }

    // Batch 103's kept figures, every trigger with its state and every routine.
    QString stockState()
    {
        // Flattens everything to one string so that a single comparison covers it. The trigger's
        // source and its inactive flag are part of it, so a guard that was rewritten or switched
        // off is noticed even when the figures did not move.
        QStringList state;
        // The queries over many rows are ordered by name, because without that two equal states
        // could come back in a different order and compare as unequal.
        for (const QString &sql :
             {QStringLiteral("select arrived, issued from wmatbatch where posid = 103"),
              QStringLiteral("select trim(rdb$trigger_name), rdb$trigger_inactive, rdb$trigger_source from rdb$triggers "
                             "where coalesce(rdb$system_flag, 0) = 0 order by 1"),
              QStringLiteral("select trim(rdb$procedure_name), rdb$procedure_source from rdb$procedures "
                             "union all select trim(rdb$function_name), rdb$function_source from rdb$functions "
                             "order by 1")}) {
            for (const DataRow &row : m_session.select(sql).rows) {
                for (const QVariant &cell : row)
                    state.append(cell.toString());
            }
        }
        return state.join(u'|');
    }
};

TEST_P(StockBypasses, AreRefusedAndTheStockStaysAsItWas)
{
    // The state is compared with itself before the call and not with fixed values, so the test
    // needs no change when the schema gains a trigger or a routine.
    const QString before = stockState();
    const QString answer = send(GetParam());
    // This phrase is the console's own refusal, unlike the "no permission for" of the database in
    // ConsoleWrites. It shows that the text was stopped before it reached the database.
    EXPECT_TRUE(answer.contains(QStringLiteral("the console does not"))) << answer.toStdString();
    EXPECT_EQ(stockState(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, StockBypasses, ::testing::ValuesIn(stockBypasses));

// Batch 101 holds 10 nuts. Sale 3 has 4 of them reserved and is posted, while the new sale 2
// reserves 5; together they take 9, so both fit in either order and neither may be refused for
// lack of stock.
TEST_F(StockServer, ASaveAndAPostOnOnePartnerAndBatchBothGoThrough)
{
    const auto [saved, posted] = inTwoSessions(
        [](Session &s) {
            // The rows go in from the top down: the waybill, its position 201, then the turn that
            // ties the position to batch 101. Turn type 2 is the reservation, which is why the 5
            // nuts end up in the reserved figure and not as issued.
            s.statements({QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, onvalue) "
                                         "values (2, -1, 'OUT-2', '2024-03-08 10:00', %1, 1, 1)").arg(Buyer),
                          QStringLiteral("insert into waybilldet (posid, wbillid, matid, wid, amount) "
                                         "values (201, 2, %1, 1, 5)").arg(Nut),
                          QStringLiteral("insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount) "
                                         "values (101, 201, %1, 1, 2, '2024-03-08 10:00', 5)").arg(Nut)});
        },
        [](Session &s) {
            // The turns of sale 3 become issues and the waybill becomes posted in one block, so no
            // other session can see one without the other.
            s.statements({QStringLiteral("execute procedure sp_wmat_doc_issue_type(3, -1)"),
                          QStringLiteral("update waybilllist set checked = 1 where wbillid = 3")});
        });
    EXPECT_TRUE(saved.isEmpty()) << saved.toStdString();
    EXPECT_TRUE(posted.isEmpty()) << posted.toStdString();
    // 10 nuts less the 4 issued by sale 3 leave 6, and of the reservations only the 5 of sale 2
    // are still there.
    EXPECT_EQ(restOf(Nut), std::make_pair(6.0, 5.0));
}

TEST_F(StockServer, TheLastUnitGoesToOneSessionOnly)
{
    // Makes the work for one sale of a single bolt. Waybill 8 gets position 801 and waybill 9 gets
    // 901, so the two sessions never clash on a key. The inner function copies both ids, because
    // it runs after this one has returned.
    const auto sale = [](int wbillid, int kaid) {
        return [wbillid, kaid](Session &s) {
            s.statements({QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, onvalue, "
                                         "checked) values (%1, -1, 'S', '2024-03-09 10:00', %2, 1, 1, 1)")
                              .arg(wbillid)
                              .arg(kaid),
                          QStringLiteral("insert into waybilldet (posid, wbillid, matid, wid, amount) "
                                         "values (%1, %2, %3, 1, 1)").arg(wbillid * 100 + 1).arg(wbillid).arg(Bolt),
                          QStringLiteral("insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount) "
                                         "values (102, %1, %2, 1, -1, '2024-03-09 10:00', 1)")
                              .arg(wbillid * 100 + 1)
                              .arg(Bolt)});
        };
    };
    // The sales go to two different partners, so the batch is the thing they compete for. Turn
    // type -1 issues the goods at once, without a reservation before it.
    const auto [first, second] = inTwoSessions(sale(8, Buyer), sale(9, 23));
    const QString refused = QStringLiteral("Not enough stock in batch 102");
    // Comparing the two emptiness flags for inequality asks that exactly one session was refused:
    // it fails when both went through and also when both were turned away.
    EXPECT_NE(first.isEmpty(), second.isEmpty()) << first.toStdString() << " / " << second.toStdString();
    // The answer of the session that got the unit is empty, so the joined text is the message of
    // the other one, whichever that was.
    EXPECT_TRUE((first + second).contains(refused)) << first.toStdString() << " / " << second.toStdString();
    EXPECT_EQ(restOf(Bolt).first, 0);
}

TEST_F(StockServer, ACustomerIsOfferedOnlyWhatWasNotReturnedYet)
{
    // Asked again after each step, so the test sees what the customer is offered at that moment.
    const auto returnable = [this] {
        return m_session.records(QStringLiteral("pGetMatSelsByKA"), paramsOf({{QStringLiteral("matid"), Washer},
                                                                             {QStringLiteral("kaid"), Buyer}}));
    };
    const DataPacket before = returnable();
    ASSERT_EQ(before.rows.size(), 1);
    EXPECT_EQ(number(before.rows[0][before.fieldIndex(u"amount")]), 3) << "5 sold, 2 returned";

    // Makes the work for a return of washers by the buyer. Waybill 10 gets the positions 1001 and
    // 1002 with the same amount, the pair that the seeded return 7 has in 701 and 702.
    const auto returnOf = [](int wbillid, double amount) {
        return [wbillid, amount](Session &s) {
            QStringList statements{QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, "
                                                  "onvalue, checked) values (%1, 6, 'R', '2024-03-10 10:00', %2, 1, 1, 1)")
                                       .arg(wbillid)
                                       .arg(Buyer)};
            for (const int posid : {wbillid * 100 + 1, wbillid * 100 + 2})
                statements.append(QStringLiteral("insert into waybilldet (posid, wbillid, matid, wid, amount) "
                                                 "values (%1, %2, %3, 1, %4)").arg(posid).arg(wbillid).arg(Washer).arg(amount));
            // This row ties the return to batch 103 and to sale position 601, and it is the link
            // by which the returns of one sale position can be added up.
            statements.append(QStringLiteral("insert into retrel (posid, pposid, outposid, dposid) values (%1, 103, 601, %2)")
                                  .arg(wbillid * 100 + 1)
                                  .arg(wbillid * 100 + 2));
            // The procedure is given only the waybill's id, so the positions and the retrel row
            // have to be written before it runs.
            statements.append(QStringLiteral("execute procedure sp_wmat_return_arrivals(%1)").arg(wbillid));
            s.statements(statements);
        };
    };
    // 2 washers are back already and 4 more would make 6 of the 5 sold, so this is refused. The
    // block fails as a whole and leaves nothing of waybill 10 behind, which is why the full 3 can
    // still be returned next.
    EXPECT_TRUE(m_session.inTransaction(returnOf(10, 4)).contains(QStringLiteral("Returns of sale position 601")));
    const QString rest = m_session.inTransaction(returnOf(11, 3));
    EXPECT_TRUE(rest.isEmpty()) << rest.toStdString();
    // A sale position with nothing left to return is no longer listed at all; it does not stay
    // with an amount of 0.
    EXPECT_TRUE(returnable().rows.isEmpty()) << "the sale is returned in full";
    // The stock of washers goes from 7 to 10 with the 3 returned.
    EXPECT_EQ(restOf(Washer).first, 10);
}

TEST_F(StockServer, ANumberHandedOutIsNeverHandedOutAgain)
{
    // Moves the sequence of kind 12 by the step and answers where it then stands, so a step of 0
    // only reads it. Inside this test the name hides the function that converts a QVariant.
    const auto number = [this](int step) {
        const DataPacket rows = m_session.records(QStringLiteral("pDocNum_Get"),
                                                  paramsOf({{QStringLiteral("kind"), 12}, {QStringLiteral("step"), step}}));
        return rows.rows[0][0].toInt();
    };
    const int last = number(1);
    // Setting the sequence to one less would make the next step hand out the number just given.
    // The two checks that follow try the same move back by a negative step, once by kind and once
    // by the generator's name.
    EXPECT_THROW(m_session.records(QStringLiteral("pDocNum_Set"),
                                   paramsOf({{QStringLiteral("kind"), 12}, {QStringLiteral("value"), last - 1}})),
                 rpc::RemoteError);
    EXPECT_THROW(number(-1), rpc::RemoteError);
    EXPECT_THROW(m_session.records(QStringLiteral("pDocNum_GenID"), paramsOf({{QStringLiteral("genname"),
                                                                               QStringLiteral("gen_returnin")},
                                                                              {QStringLiteral("step"), -1}})),
                 rpc::RemoteError);
    // The refused calls must not have moved the sequence either, so it still stands at the number
    // read first.
    EXPECT_EQ(number(0), last);
    // Going forward is allowed and skips the numbers between: if the last number was 7, the
    // sequence is set to 12 and the next one handed out is 13.
    m_session.records(QStringLiteral("pDocNum_Set"), paramsOf({{QStringLiteral("kind"), 12}, {QStringLiteral("value"), last + 5}}));
    EXPECT_EQ(number(1), last + 6) << "a sequence may go forward";

    // Only the number handed out last is given back, so the sequence steps down by one, from last
    // + 6 to last + 5. This is the one way back that the test expects to work.
    const DataPacket given = m_session.records(
        QStringLiteral("pDocNum_GiveBack"),
        paramsOf({{QStringLiteral("kind"), 12}, {QStringLiteral("genname"), QVariant()}, {QStringLiteral("num"), last + 6}}));
    EXPECT_EQ(given.rows[0][0].toInt(), 1) << "the last number still goes back";
    EXPECT_EQ(number(0), last + 5);

    // An enterprise keeps a sequence of its own, chosen by kind and kaid together, and the same
    // rule against going back holds for it.
    const auto setOwn = [this](int value) {
        return m_session.records(QStringLiteral("pDocNum_SetEnt"), paramsOf({{QStringLiteral("kind"), 1},
                                                                             {QStringLiteral("kaid"), OwnEnterprise},
                                                                             {QStringLiteral("value"), value}}));
    };
    setOwn(40);
    EXPECT_THROW(setOwn(39), rpc::RemoteError) << "the enterprise card writes back the number it loaded";
    // Setting the value it already has is no step back and must be accepted. There is no check
    // around the call because a refusal would throw and fail the test.
    setOwn(40);
}

} // namespace

// Turns of incoming documents written through their providers: who may, and on which documents.
struct IncomingTurnCall
{
    const char *what;
    // True runs the call as the clerk, who may edit incoming waybills but not post them; false
    // runs it as the administrator, so that a refusal cannot be due to rights.
    bool asClerk;
    const char *provider;
    int wbillid;
    int turntype; // 0: the provider takes none
    // A part of the expected message. It keeps a refusal for the wrong reason, such as rights
    // instead of the kind of document, from passing.
    const char *refusal;
};

void PrintTo(const IncomingTurnCall &c, std::ostream *os)
{
    *os << c.what;
}

// Waybill 40 is an unposted incoming one, 1 a posted incoming one, 3 an unposted sale and 6 a
// posted one. Turn type 1 stands for arrived goods; the tests below use 3 to switch them back to
// expected.
const IncomingTurnCall incomingTurnCalls[] = {
    {"a clerk without the post right making arrivals", true, "pWMatTurn_Ins", 40, 0, "post"},
    {"a clerk without the post right removing arrivals", true, "pWMatTurn_Del", 1, 0, "post"},
    {"a clerk without the post right switching to arrived", true, "pWMatTurn_Upd", 40, 1, "post"},
    {"arrivals made for an outgoing waybill", false, "pWMatTurn_Ins", 3, 0, "does not bring goods"},
    {"arrivals switched on an outgoing waybill", false, "pWMatTurn_Upd", 6, 1, "does not bring goods"},
};

class IncomingTurnCalls : public StockServer, public ::testing::WithParamInterface<IncomingTurnCall>
{};

TEST_P(IncomingTurnCalls, AreRefusedAndTheStockStaysAsItWas)
{
    const IncomingTurnCall &c = GetParam();
    const auto before = std::make_pair(restOf(Nut), restOf(Washer));
    // The call under test gets a session of its own because it may be the clerk's, while m_session
    // stays the administrator's and reads the figures before and after.
    Session session(server->port(), c.asClerk ? TestServer::ViewerLogin : TestServer::AdminLogin,
                    c.asClerk ? TestServer::ViewerPassword : TestServer::AdminPassword);
    TParams params = paramsOf({{QStringLiteral("wbillid"), c.wbillid}});
    // The parameter is added only for the provider that takes it; the others get the waybill's id
    // alone.
    if (c.turntype != 0)
        params.createParam(TFieldType::Unknown, QStringLiteral("turntype")).setValue(c.turntype);
    const QString answer = session.inTransaction([&](Session &s) { s.execute(QString::fromLatin1(c.provider), params); });
    EXPECT_TRUE(answer.contains(QString::fromLatin1(c.refusal))) << answer.toStdString();
    EXPECT_EQ(std::make_pair(restOf(Nut), restOf(Washer)), before);
}

INSTANTIATE_TEST_SUITE_P(Table, IncomingTurnCalls, ::testing::ValuesIn(incomingTurnCalls));

TEST_F(StockServer, AClerkRemovesTheTurnsOfAnUnpostedWaybillButCannotMakeItArrive)
{
    Session clerk(server->port(), TestServer::ViewerLogin, TestServer::ViewerPassword);
    const QString answer = clerk.inTransaction([](Session &s) {
        // The same provider that refuses the clerk turn type 1 accepts 3 on this waybill, because
        // expected goods do not add to the stock and so need no right to post.
        s.execute(QStringLiteral("pWMatTurn_Upd"), paramsOf({{QStringLiteral("wbillid"), 40}, {QStringLiteral("turntype"), 3}}));
        s.execute(QStringLiteral("pWMatTurn_Del"), paramsOf({{QStringLiteral("wbillid"), 40}}));
    });
    EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    // Position 4001 is the goods position of waybill 40, and its turns name it as their source, so
    // a count of 0 shows that none were left.
    EXPECT_EQ(m_session.select(QStringLiteral("select count(*) from wmatturn where sourceid = 4001")).rows[0][0].toInt(), 0);
}

TEST_F(StockServer, AnIncomingWaybillArrivesAndSwitchesBackToExpected)
{
    // The figures are compared with what they were at the start and not with the seeded ones,
    // because other tests of this suite change the stock of nuts for good.
    const auto [remainBefore, rsvBefore] = restOf(Nut);
    const QString arrived = m_session.inTransaction([](Session &s) {
        // Posting takes two steps, the waybill's mark and the arrivals, done in one transaction so
        // that the mark and the stock change together. The way back below mirrors it: the mark is
        // taken off, then the turns are switched to expected.
        s.execute(QStringLiteral("pWaybillCheck_Set1"), paramsOf({{QStringLiteral("wbillid"), 40}}));
        s.execute(QStringLiteral("pWMatTurn_Ins"), paramsOf({{QStringLiteral("wbillid"), 40}}));
    });
    EXPECT_TRUE(arrived.isEmpty()) << arrived.toStdString();
    EXPECT_EQ(restOf(Nut).first, remainBefore + 3);
    const QString expected = m_session.inTransaction([](Session &s) {
        s.execute(QStringLiteral("pWaybillCheck_Set0"), paramsOf({{QStringLiteral("wbillid"), 40}}));
        s.execute(QStringLiteral("pWMatTurn_Upd"), paramsOf({{QStringLiteral("wbillid"), 40}, {QStringLiteral("turntype"), 3}}));
    });
    EXPECT_TRUE(expected.isEmpty()) << expected.toStdString();
    // The reserved amount is compared too, so goods that went back to expected must not show up as
    // a reservation.
    EXPECT_EQ(restOf(Nut), std::make_pair(remainBefore, rsvBefore));
    // Removes the expected turns, so that waybill 40 is left unposted and without turns for the
    // next test.
    m_session.inTransaction([](Session &s) { s.execute(QStringLiteral("pWMatTurn_Del"), paramsOf({{QStringLiteral("wbillid"), 40}})); });
}

TEST_F(StockServer, TheIncomingPositionsListGoodsThenTheSpreadService)
{
    const DataPacket rows = m_session.records(QStringLiteral("pWaybillDet_GetIn"), paramsOf({{QStringLiteral("wbillid"), 40}}));
    ASSERT_EQ(rows.rows.size(), 2);
    // The columns are looked up by name, so the test does not depend on their order in the
    // provider's answer.
    const int postype = rows.fieldIndex(QStringLiteral("POSTYPE"));
    const int svctoprice = rows.fieldIndex(QStringLiteral("SVCTOPRICE"));
    const int fullprice = rows.fieldIndex(QStringLiteral("FULLPRICE"));
    // The goods position comes first with type 0, and the delivery service follows with type 1,
    // its mark for being spread over the price and its own price of 6.
    EXPECT_EQ(rows.rows[0][postype].toInt(), 0);
    EXPECT_EQ(rows.rows[1][postype].toInt(), 1);
    EXPECT_EQ(rows.rows[1][svctoprice].toInt(), 1);
    EXPECT_EQ(number(rows.rows[1][fullprice]), 6.0);
    // Waybill 3 does have a position, 301, but it is a sale, so the provider for incoming
    // positions must answer nothing.
    EXPECT_TRUE(m_session.records(QStringLiteral("pWaybillDet_GetIn"), paramsOf({{QStringLiteral("wbillid"), 3}})).rows.isEmpty());
}

// Reservations that are no real claim on stock: each is refused, and batch
// 101, the only one of nuts, still lends another session what it holds free
// and no more.
struct UnrealReservation
{
    const char *what;
    // 1 makes the reservation count for every session, 0 only for the one that asked. Both are
    // tried, since a bad amount must be refused either way.
    int visible;
    double amount;
};

void PrintTo(const UnrealReservation &c, std::ostream *os)
{
    *os << c.what;
}

// Comparisons with a value that is not a number are false, so a plain test for "more than what is
// free" would let it pass. A negative amount passes such a test too and, once added up, would make
// more stock look free than there is.
const UnrealReservation unrealReservations[] = {
    {"not a number seen by all", 1, std::numeric_limits<double>::quiet_NaN()},
    {"not a number seen by its own session", 0, std::numeric_limits<double>::quiet_NaN()},
    {"minus infinity", 1, -std::numeric_limits<double>::infinity()},
    {"infinity seen by its own session", 0, std::numeric_limits<double>::infinity()},
    {"a negative amount seen by all", 1, -5},
};

class UnrealReservations : public StockServer, public ::testing::WithParamInterface<UnrealReservation>
{
protected:
    void TearDown() override { m_session.call(QStringLiteral("Rsv_Delete"), {-1}); }

    // Whether the session got a reservation of `amount` on batch 101.
    static bool reserves(Session &session, int visible, double amount)
    {
        // A reservation that was granted is given back at once, so asking changes nothing and can
        // be repeated. A refusal may come as an id that is not positive or as a remote error, and
        // both count as no.
        try {
            const int id = session.call(QStringLiteral("Rsv_Add"), {101, Nut, 1, visible, amount}).toInt();
            if (id > 0)
                session.call(QStringLiteral("Rsv_Delete"), {id});
            return id > 0;
        } catch (const rpc::RemoteError &) {
            return false;
        }
    }
};

TEST_P(UnrealReservations, AreRefusedAndTheFreeStockStaysAsItWas)
{
    const UnrealReservation &c = GetParam();
    const auto [remain, reserved] = restOf(Nut);
    // With the seeded rows this is 10 remaining less 4 reserved, so 6 nuts are free.
    const double free = remain - reserved;
    // With nothing free the two checks at the end would say nothing about the refused reservation,
    // so the test stops here in that case.
    ASSERT_GT(free, 0);
    // This session lives until the end of the test, so a reservation it had been given by mistake
    // would still count when m_session asks below.
    Session asker(server->port());
    // Starting at -1 lets both forms of refusal pass the same check: an answer of -1 and an
    // exception that leaves the value untouched.
    int id = -1;
    try {
        id = asker.call(QStringLiteral("Rsv_Add"), {101, Nut, 1, c.visible, c.amount}).toInt();
    } catch (const rpc::RemoteError &) {
    }
    EXPECT_EQ(id, -1);
    // Had the amount of -5 been taken, 11 nuts would look free and this request for 7 would be
    // granted.
    EXPECT_FALSE(reserves(m_session, 1, free + 1));
    // Exactly the 6 free nuts can still be had, so the refused request holds nothing back either.
    EXPECT_TRUE(reserves(m_session, 1, free));
}

INSTANTIATE_TEST_SUITE_P(Table, UnrealReservations, ::testing::ValuesIn(unrealReservations));

// The price of a posted incoming position, written through the providers: a
// negative one is refused at the commit, a zero one is taken.
struct IncomingPrice
{
    const char *what;
    // False changes the price of position 101, whose waybill is posted already. True changes
    // position 4001 of the unposted waybill 40 and posts it in the same transaction.
    bool posting;
    double price;
    bool refused;
};

void PrintTo(const IncomingPrice &c, std::ostream *os)
{
    *os << c.what;
}

const IncomingPrice incomingPrices[] = {
    {"a posted position's price made negative", false, -0.5, true},
    {"a posted position's price made zero", false, 0, false},
    {"a waybill posted with a negative price", true, -1, true},
};

class IncomingPrices : public StockServer, public ::testing::WithParamInterface<IncomingPrice>
{
protected:
    // Position `posid` written again as it stands but for its price.
    static void reprice(Session &s, int posid, double price)
    {
        // The one list gives both the columns of the select and the names of the parameters, so
        // the value at place i belongs to the name at place i. A column added here is read and
        // written back without further change.
        static const QStringList names{QStringLiteral("wbillid"), QStringLiteral("matid"), QStringLiteral("wid"),
                                       QStringLiteral("amount"),  QStringLiteral("onvalue"), QStringLiteral("discount"),
                                       QStringLiteral("nds"),     QStringLiteral("currid"), QStringLiteral("ondate"),
                                       QStringLiteral("ptypeid"), QStringLiteral("num"),    QStringLiteral("total")};
        // The provider expects a whole position, so the other columns are read first and sent back
        // unchanged. The read runs as a console statement in its own transaction, so it sees the
        // row as last committed and not what this transaction has written.
        const DataPacket row = s.select(QStringLiteral("select %1 from waybilldet where posid = %2")
                                            .arg(names.join(QStringLiteral(", ")))
                                            .arg(posid));
        TParams params = paramsOf({{QStringLiteral("posid"), posid}, {QStringLiteral("price"), price},
                                   {QStringLiteral("baseprice"), price}});
        for (qsizetype i = 0; i < names.size(); ++i)
            params.createParam(TFieldType::Unknown, names.at(i)).setValue(row.rows[0][i]);
        s.execute(QStringLiteral("pWaybillDet_UpdExIn"), params);
    }

    double priceOf(int posid)
    {
        return number(m_session.select(QStringLiteral("select price from waybilldet where posid = %1").arg(posid))
                          .rows[0][0]);
    }
};

TEST_P(IncomingPrices, AreTakenOnlyWhenNotNegative)
{
    const IncomingPrice &c = GetParam();
    const int posid = c.posting ? 4001 : 101;
    const double before = priceOf(posid);
    // The price goes in first and the posting follows, so the rule is checked at the commit on a
    // position that is both posted and repriced. For a position posted before, the price alone is
    // enough and the work ends early.
    const QString answer = m_session.inTransaction([&](Session &s) {
        reprice(s, posid, c.price);
        if (!c.posting)
            return;
        s.execute(QStringLiteral("pWaybillCheck_Set1"), paramsOf({{QStringLiteral("wbillid"), 40}}));
        s.execute(QStringLiteral("pWMatTurn_Ins"), paramsOf({{QStringLiteral("wbillid"), 40}}));
    });
    // One comparison covers both directions: the message must be there when a refusal is expected
    // and must be absent when it is not.
    EXPECT_EQ(answer.contains(QStringLiteral("negative price")), c.refused) << answer.toStdString();
    // A refused price leaves the old one because the whole transaction is undone: position 101
    // stays at 2 after the attempt with -0.5, but goes to 0 when 0 is written.
    EXPECT_EQ(priceOf(posid), c.refused ? before : c.price);
    // Only an accepted price has to be put back, so that the next row of the table starts from the
    // seeded one again.
    if (!c.refused)
        m_session.inTransaction([&](Session &s) { reprice(s, posid, before); });
}

INSTANTIATE_TEST_SUITE_P(Table, IncomingPrices, ::testing::ValuesIn(incomingPrices));

// A context name the database's code trusts, set by the administrator's
// console in each way a statement can, and then a write that the name would
// let past a guard: the console's attachment is marked as its own, so the
// database refuses each write whatever the console's text checks let through.
// Through the providers of a session the same writes still go.
enum class ContextWay { Script, Block, Routine, OtherCase, External };

// A write that a guard stops, together with the context name and value that the guard trusts. The
// test sets the name first, so a refusal shows that the name alone does not open the guard.
struct GuardedWrite
{
    const char *what;
    const char *contextName;
    const char *contextValue;
    const char *sql;
};

void PrintTo(const GuardedWrite &c, std::ostream *os)
{
    *os << c.what;
}

// The last row of guardedWrites spells this number out, as the context's value and as the waybill
// of its insert, so the three have to change together.
constexpr int FrozenInventory = 61;
constexpr int OpenInventory = 63;

const GuardedWrite guardedWrites[] = {
    {"a batch's arrivals", "WMAT_WRITER", "stock", "update wmatbatch set arrived = 100 where posid = 103"},
    {"a change in the commit's list", "WMAT_WRITER", "stock",
     "insert into wmat_touched (posid, matid, wid, d_arrived) values (103, 3, 1, 50)"},
    {"a warehouse's kept stock", "WMAT_WRITER", "stock", "update wmatstock set remain = 100 where wid = 1 and matid = 3"},
    {"a position of an inventory a write-off was made from", "INV_POS_UNMADE", "61",
     "insert into waybilldet (posid, wbillid, matid, wid, amount) values (6102, 61, 1, 1, 7)"},
};

// Has a session and a seeding of its own instead of taking those of StockServer, because it needs
// inventories on top of the common rows.
class ConsoleMark : public SharedTestServer,
                    public ::testing::WithParamInterface<std::tuple<ContextWay, GuardedWrite>>
{
protected:
    // The stock's rows, with a posted inventory that a write-off was made
    // from and an unposted one.
    static void SetUpTestSuite()
    {
        SeedBuilder seed = knownRows();
        seed.waybill(FrozenInventory, 7, "2024-03-11 10:00").with("num", "INV-61");
        seed.position(6101, FrozenInventory, Nut, 10, 2);
        seed.waybill(62, -5, "2024-03-12 10:00").with({{"num", "WO-62"}, {"checked", 0}});
        // The link from write-off 62 to inventory 61 is what makes the inventory one whose
        // positions may no longer change. Inventory 63 gets no such link and stays open for the
        // last test.
        seed.link(SeedDocument::waybill(62), SeedDocument::waybill(FrozenInventory));
        seed.waybill(OpenInventory, 7, "2024-03-11 10:00").with({{"num", "INV-63"}, {"checked", 0}});
        startSharedServer(seed);
    }

    // The console's text for the way: the context set, then the write.
    static QString consoleText(ContextWay way, const GuardedWrite &write)
    {
        const QString name = QString::fromLatin1(write.contextName);
        // The name is put in lower case for one of the ways, to show that spelling it differently
        // opens nothing.
        const QString set = QStringLiteral("rdb$set_context('USER_TRANSACTION', '%1', '%2')")
                                .arg(way == ContextWay::OtherCase ? name.toLower() : name,
                                     QString::fromLatin1(write.contextValue));
        const QString block = QStringLiteral("execute block as declare d integer; begin d = %1; %2; end")
                                  .arg(set, QString::fromLatin1(write.sql));
        switch (way) {
        case ContextWay::Script:
            // The context is set inside the condition of an update that changes nothing.
            // rdb$set_context answers 0 or 1, depending on whether the variable was there before,
            // so the condition accepts both; the guarded write follows as a second statement of
            // the script.
            return QStringLiteral("update commonparams set ver = ver where %1 in (0, 1);\n%2;")
                .arg(set, QString::fromLatin1(write.sql));
        case ContextWay::Block:
        case ContextWay::OtherCase:
            return block;
        case ContextWay::Routine:
            return QStringLiteral("set term ^ ;\ncreate or alter procedure vt_opens as declare d integer; "
                                  "begin d = %1; %2; end^\nexecute procedure vt_opens^\nset term ; ^")
                .arg(set, QString::fromLatin1(write.sql));
        case ContextWay::External:
            // Runs the block over a second connection to the same database file. The block becomes
            // a string inside the statement, so each quote in it is doubled.
            return QStringLiteral("set term ^ ;\nexecute block as begin execute statement '%1' on external '%2'; "
                                  "end^\nset term ; ^")
                .arg(QString(block).replace(u'\'', QStringLiteral("''")), server->databasePath());
        }
        return {};
    }

    // What the console answered: its error, or empty when the text ran.
    QString send(ContextWay way, const QString &text)
    {
        try {
            // The two block ways are single statements and report a refusal by exception. The
            // other three are scripts, whose error comes back as the returned string.
            if (way == ContextWay::Block || way == ContextWay::OtherCase) {
                m_session.statement(text);
                return {};
            }
            return m_session.call(QStringLiteral("sql_Script"), {text}).toString();
        } catch (const rpc::RemoteError &e) {
            return e.message();
        }
    }

    // The kept figures, what the commit has still to count and the frozen
    // inventory's positions.
    QString guardedState()
    {
        QStringList state;
        // The count of wmat_touched shows a change that was slipped into the list but not yet
        // worked into the figures, which the first two queries alone would not reveal.
        for (const QString &sql : {QStringLiteral("select posid, arrived, expected, issued, reserved from wmatbatch "
                                                  "order by posid"),
                                   QStringLiteral("select wid, matid, remain, rsv from wmatstock order by wid, matid"),
                                   QStringLiteral("select count(*) from wmat_touched"),
                                   QStringLiteral("select posid, amount from waybilldet where wbillid = %1 order by posid")
                                       .arg(FrozenInventory)}) {
            for (const DataRow &row : m_session.select(sql).rows) {
                for (const QVariant &cell : row)
                    state.append(cell.toString());
            }
            // Marks the end of each query's rows, so that a value moving from one result to the
            // next cannot give the same string.
            state.append(QStringLiteral("/"));
        }
        return state.join(u'|');
    }

    Session m_session{server->port()};
};

TEST_P(ConsoleMark, HoldsTheGuardsShutWhateverContextTheConsoleSets)
{
    const auto &[way, write] = GetParam();
    const QString before = guardedState();
    const QString answer = send(way, consoleText(way, write));
    // Any refusal will do here, unlike in StockBypasses: depending on the way, it may come from
    // the console's check of the text or from the database itself. What counts is that there is
    // one and that the state below is unchanged.
    EXPECT_FALSE(answer.isEmpty()) << "the write went through";
    EXPECT_EQ(guardedState(), before);
}

// Each of the five ways is combined with each of the four writes, which makes 20 cases; a new row
// in guardedWrites is tried in all ways without further work.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleMark,
                         ::testing::Combine(::testing::Values(ContextWay::Script, ContextWay::Block, ContextWay::Routine,
                                                              ContextWay::OtherCase, ContextWay::External),
                                            ::testing::ValuesIn(guardedWrites)));

// The counterpart of the cases above: it shows that the guards do not stop the regular path as
// well. It runs without a parameter, so it must not call GetParam.
TEST_F(ConsoleMark, LetsTheSessionsOwnWritesThrough)
{
    const QString posted = m_session.inTransaction([](Session &s) {
        s.execute(QStringLiteral("pWaybillCheck_Set1"), paramsOf({{QStringLiteral("wbillid"), 40}}));
        s.execute(QStringLiteral("pWMatTurn_Ins"), paramsOf({{QStringLiteral("wbillid"), 40}}));
    });
    EXPECT_TRUE(posted.isEmpty()) << posted.toStdString();
    const DataPacket arrived = m_session.select(QStringLiteral("select arrived from wmatbatch where posid = 4001"));
    ASSERT_EQ(arrived.rows.size(), 1);
    EXPECT_EQ(number(arrived.rows[0][0]), 3);
    const DataPacket place =
        m_session.select(QStringLiteral("select remain from wmatstock where wid = 1 and matid = %1").arg(Nut));
    ASSERT_EQ(place.rows.size(), 1);
    // The 10 nuts of batch 101 and the 3 that have just arrived. The 4 reserved by sale 3 are
    // still counted, since a reservation does not lower what remains.
    EXPECT_EQ(number(place.rows[0][0]), 13);

    // The parameters of one counted position of the open inventory. Its number in the document
    // comes from the id, so 6301 becomes 1 and 6302 becomes 2.
    const auto counted = [](int posid, int matid) {
        return paramsOf({{QStringLiteral("posid"), posid}, {QStringLiteral("wbillid"), OpenInventory},
                         {QStringLiteral("matid"), matid}, {QStringLiteral("wid"), 1},
                         {QStringLiteral("amount"), 1}, {QStringLiteral("price"), 2},
                         {QStringLiteral("discount"), 1}, {QStringLiteral("nds"), 2},
                         {QStringLiteral("currid"), 1}, {QStringLiteral("ondate"), QStringLiteral("2024-03-11 10:00")},
                         {QStringLiteral("ptypeid"), QVariant()}, {QStringLiteral("num"), posid - 6300},
                         {QStringLiteral("checked"), 0}});
    };
    const QString written = m_session.inTransaction([&](Session &s) {
        s.execute(QStringLiteral("pWaybillDet_InvIns"), counted(6301, Nut));
        s.execute(QStringLiteral("pWaybillDet_InvIns"), counted(6302, Bolt));
    });
    EXPECT_TRUE(written.isEmpty()) << written.toStdString();
    // The open inventory was seeded without positions, so the 2 rows are those just written. Into
    // inventory 61 the same kind of row is refused.
    EXPECT_EQ(m_session.select(QStringLiteral("select posid from waybilldet where wbillid = %1").arg(OpenInventory))
                  .rows.size(),
              2);
}
