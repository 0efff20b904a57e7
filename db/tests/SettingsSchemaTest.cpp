// The behaviour of the settings, tree, operation-log and maintenance parts of
// the business database: log triggers and their switches, server-stored trees,
// profiles, and the procedures the server runs for maintenance.

#include "TemplateDatabase.h"

#include "db/tables/TableKeys.h"
#include "platform/fb/FbError.h"

#include <functional>

namespace {

// Builds the named parameter set for one statement out of a braced list, so a call can write its
// values in place. The names go in without the colon they have in the SQL: {"id", 7} fills :id.
TParams params(std::initializer_list<std::pair<QString, QVariant>> values)
{
    TParams result;
    for (const auto &[name, value] : values) {
        TParam param(name);
        param.setValue(value);
        result.add(param);
    }
    return result;
}

// The database's message for a statement that must fail, empty when it ran.
QString failureOf(const std::function<void()> &statement)
{
    // Only database errors are turned into a message; any other exception passes through and fails
    // the test. Since a statement that ran gives an empty string, a check that the result contains
    // some text also fails when the statement was wrongly accepted.
    try {
        statement();
    } catch (const fb::Error &error) {
        return error.message();
    }
    return {};
}

// Shared helpers of the fixtures below: short forms for running a statement and reading a number,
// and the switch to an application user that the log triggers need.
class SchemaTest : public TemplateDatabase
{
protected:
    void exec(const QString &sql, const TParams &values = {}) { run(sql, values); }

    int count(const QString &sql, const TParams &values = {}) { return value(sql, values).toInt(); }

    // Makes the attachment act for that application user, as the server does
    // after login, with every key given to it as the server gives a block.
    void actAs(int userId)
    {
        // The variable belongs to the attachment's session, so setting it once covers the later
        // statements on that attachment. It is passed as a string because context variables hold
        // text.
        exec(QStringLiteral("select rdb$set_context('USER_SESSION', 'VT_USERID', :id) from rdb$database"),
             params({{"id", QString::number(userId)}}));
        // A key counts under its own counter name if it has one, otherwise under "table.key". The
        // block from 1 to 2147483647 spans the positive 32-bit range, so ids written out in the
        // tests, such as 101 or 501, fall inside it. Matching on counter and firstid lets the same
        // counter come up again without a duplicate row.
        for (const TableKey &key : TableKeys()) {
            const QString counter = key.counter.isEmpty() ? key.table + u'.' + key.key : key.counter;
            exec(QStringLiteral("update or insert into keyblocks (counter, firstid, lastid) "
                                "values (:counter, 1, 2147483647) matching (counter, firstid)"),
                 params({{"counter", counter}}));
        }
    }
};

// ---------------------------------------------------------------- operation log

class OperationLog : public SchemaTest
{
protected:
    // The user has to exist before the attachment acts for it. Log rows are then expected to carry
    // its sysname, USER7, and not its name, clerk.
    void SetUp() override
    {
        SchemaTest::SetUp();
        exec(QStringLiteral("insert into users (userid, name, sysname) values (7, 'clerk', 'USER7')"));
        actAs(7);
    }

    // The log rows of one table in the order of their operation numbers. The tests read the
    // columns by position (0 opcode, 2 id, 3 classname, 6 dataafter), so changing the select list
    // means changing them too.
    DataPacket logRows(int tabid)
    {
        return run(QStringLiteral("select opcode, username, id, classname, docnum, databefore, dataafter "
                                  "from operlog where tabid = :tabid order by opid"),
                   params({{"tabid", tabid}}));
    }

    int logCount() { return count(QStringLiteral("select count(*) from operlog")); }
};

// Follows one measure through its life. The insert has no data before and the delete none after,
// while docnum holds the name the record has at that moment: Kilogram for the insert, Kilo for the
// update and still Kilo for the delete.
TEST_F(OperationLog, EveryChangeWritesOneRowWithItsAuthorAndTheDataBeforeAndAfter)
{
    exec(QStringLiteral("insert into measures (mid, name, shortname) values (101, 'Kilogram', 'kg')"));
    exec(QStringLiteral("update measures set name = 'Kilo' where mid = 101"));
    exec(QStringLiteral("delete from measures where mid = 101"));

    const DataPacket rows = logRows(1);
    ASSERT_EQ(rows.rows.size(), 3);
    const QList<DataRow> expected{
        {QStringLiteral("I"), QStringLiteral("USER7"), 101, QStringLiteral("TfmMeasures"), QStringLiteral("Kilogram"),
         QVariant(), QStringLiteral("kg;Kilogram")},
        {QStringLiteral("U"), QStringLiteral("USER7"), 101, QStringLiteral("TfmMeasures"), QStringLiteral("Kilo"),
         QStringLiteral("kg;Kilogram"), QStringLiteral("kg;Kilo")},
        {QStringLiteral("D"), QStringLiteral("USER7"), 101, QStringLiteral("TfmMeasures"), QStringLiteral("Kilo"),
         QStringLiteral("kg;Kilo"), QVariant()},
    };
    EXPECT_EQ(rows.rows, expected);
}

// The currency card writes the currency with every rate it saves.
TEST_F(OperationLog, ARateIsLoggedAsAChangeOfItsCurrencyWithTheRateBeforeAndAfter)
{
    exec(QStringLiteral("insert into currency (currid, name, shortname) values (101, 'Dollar', 'USD')"));
    exec(QStringLiteral("insert into currencyrate (rateid, currid, ondate, onvalue) values (501, 101, '2024-05-14', 41.5)"));
    // Writes the name the currency already has, so it must leave no row: the five statements here
    // give four log rows.
    exec(QStringLiteral("update currency set name = 'Dollar' where currid = 101"));
    exec(QStringLiteral("update currencyrate set onvalue = 42 where rateid = 501"));
    exec(QStringLiteral("delete from currencyrate where rateid = 501"));

    // Each expected row has the currency's id 101, not the rate's 501, because rates have no log
    // entries of their own. Only the opcode and the two data lists differ from row to row.
    const auto row = [](const char *opcode, const QVariant &before, const QVariant &after) {
        return DataRow{QString::fromLatin1(opcode), QStringLiteral("USER7"), 101, QStringLiteral("TfmCurrency"),
                       QStringLiteral("Dollar"), before, after};
    };
    // The data list without a rate, which is also what must remain once the rate is deleted. With
    // a rate, its date and its value to eight decimals are appended, so 41.5 reads 41.50000000.
    const QString plain = QStringLiteral("USD;Dollar");
    const QString first = QStringLiteral("USD;Dollar;2024-05-14;41.50000000");
    const QString second = QStringLiteral("USD;Dollar;2024-05-14;42.00000000");
    EXPECT_EQ(logRows(2).rows, (QList<DataRow>{row("I", QVariant(), plain), row("U", plain, first),
                                                row("U", first, second), row("U", second, plain)}))
        << "a write of the currency that changed nothing is no operation";
}

// The single U comes from adding the rate. Deleting the currency takes its rate with it, and that
// must not add a second U before the D.
TEST_F(OperationLog, ACurrencyDeletedWithItsRatesIsOneDeletion)
{
    exec(QStringLiteral("insert into currency (currid, name, shortname) values (101, 'Dollar', 'USD')"));
    exec(QStringLiteral("insert into currencyrate (rateid, currid, ondate, onvalue) values (501, 101, '2024-05-14', 41.5)"));
    exec(QStringLiteral("delete from currency where currid = 101"));

    QStringList opcodes;
    for (const DataRow &row : logRows(2).rows)
        opcodes.append(row.at(0).toString());
    EXPECT_EQ(opcodes, (QStringList{"I", "U", "D"}));
}

TEST_F(OperationLog, SwitchedOffTableWritesNothingWhileOthersGoOn)
{
    // An i_state of 1 means off and 0 means on. Table 1 of the log is measures and table 8 is
    // countries, so the first must stay empty while the second gets its row.
    exec(QStringLiteral("update operlogswitch set i_state = 1 where tablename = 'MEASURES'"));

    exec(QStringLiteral("insert into measures (mid, name, shortname) values (101, 'Kilogram', 'kg')"));
    exec(QStringLiteral("insert into countries (cid, name, shortname) values (101, 'Chile', 'CL')"));

    EXPECT_EQ(logRows(1).rows.size(), 0);
    EXPECT_EQ(logRows(8).rows.size(), 1);
}

TEST_F(OperationLog, SwitchingEveryTableOffStopsTheLog)
{
    exec(QStringLiteral("update operlogswitch set i_state = 1"));

    exec(QStringLiteral("insert into measures (mid, name, shortname) values (101, 'Kilogram', 'kg')"));
    exec(QStringLiteral("insert into countries (cid, name, shortname) values (101, 'Chile', 'CL')"));
    exec(QStringLiteral("insert into kagent (kaid, ktype, name) values (101, 1, 'Acme')"));

    // This counts the whole log, not one table's rows, so it also requires that a new database and
    // the user added in SetUp leave nothing there.
    EXPECT_EQ(logCount(), 0);
}

// The list is compared as a whole, so a table that gains or loses a switch must be added or
// removed here. CURRENCYRATE is absent because its changes are logged under CURRENCY.
TEST_F(OperationLog, EverySwitchStartsOnAndNamesItsTableInUpperCase)
{
    const DataPacket rows = run(QStringLiteral("select tablename, i_state from operlogswitch order by tablename"));
    QStringList names;
    for (const DataRow &row : rows.rows) {
        names.append(row[0].toString());
        EXPECT_EQ(row[1].toInt(), 0) << row[0].toString().toStdString();
    }
    EXPECT_EQ(names, (QStringList{"ACCOUNTTYPE", "BANKS", "COUNTRIES", "CURRENCY", "KAGENT", "MATERIALS", "MATGROUP",
                                  "MEASURES", "PAYDOC", "PRICETYPES", "TAXWB", "WAREHOUSE", "WAYBILLLIST"}));
}

// The journals' functions are those of the navigation tree a new database
// starts with: customer orders 64 (group type -16), supplier orders 65 (16),
// incoming waybills 14.
TEST_F(OperationLog, RowNamesTheFunctionOfTheJournalThatShowsTheRecord)
{
    exec(QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate) values (101, 16, 'S1', '2024-05-03')"));
    exec(QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate) values (102, -16, 'C1', '2024-05-03')"));
    exec(QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate) values (103, 1, 'I1', '2024-05-03')"));

    // Table 24 of the log is waybilllist. The condition id > 100 keeps the check to the three
    // documents added here, and the order by id fixes the sequence of the expected pairs.
    const DataPacket rows = run(QStringLiteral("select id, funid from operlog where tabid = 24 and id > 100 order by id"));
    EXPECT_EQ(rows.rows, (QList<DataRow>{{101, 65}, {102, 64}, {103, 14}}));
}

// One case of the log's data layout: the statements to run and what the last one must leave in the
// log. The test compares the record id with 101, so the last statement must use that id.
struct LoggedRecord
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    QStringList statements;  // the last one writes the record whose log row is checked
    int tabid;
    const char *classname;
    const char *dataAfter;
};

// GoogleTest finds this by the argument's type and prints the case by name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const LoggedRecord &record, std::ostream *out)
{
    *out << record.name;
}

// The semicolon in the name is deliberate test data: it also separates the values of a data list,
// so the log must write the name as "Acme, Ltd" to keep the places countable. This constant and
// the next must stay above loggedRecords, which copies them while it is initialised.
const QString acme = QStringLiteral("insert into kagent (kaid, ktype, name) values (101, 1, 'Acme; Ltd')");
const QString hryvnia = QStringLiteral("insert into currency (currid, name, shortname) values (101, 'Hryvnia', 'UAH')");

// Sums are written with four decimals (1234.5 as 1234.5000) and times are cut to the minute. A
// missing number or partner becomes "-" and a missing sum 0.0000, so no place is ever dropped. The
// document type also decides the class name: waybill type -1 gives TfmWaybillOut and 4 gives
// TfmWaybillMov; payment type -2 gives TfmPayDoc and -3 gives TfmMoneyMove.
const LoggedRecord loggedRecords[] = {
    {"Goods",
     {QStringLiteral("insert into measures (mid, name, shortname) values (101, 'Box', 'bx')"),
      QStringLiteral("insert into materials (matid, name, artikul, mid) values (101, 'Bolt M6', 'B-6', 101)")},
     6, "TfmMaterials", "B-6;Bolt M6"},
    {"Currency", {hryvnia}, 2, "TfmCurrency", "UAH;Hryvnia"},
    {"PriceType",
     {QStringLiteral("insert into pricetypes (ptypeid, name, onvalue) values (101, 'Retail', 12.5)")},
     31, "TfmPriceTypes", "Retail;12.5000"},
    {"OutgoingWaybill",
     {acme, QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, summall) "
                           "values (101, -1, 'A-7', '2024-05-03 14:30:00', 101, 1234.5)")},
     24, "TfmWaybillOut", "A-7;2024-05-03 14:30;-1;1234.5000;Acme, Ltd"},
    {"MovementWithoutNumberPartnerOrSum",
     {QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate) values (101, 4, '', '2024-05-03')")},
     24, "TfmWaybillMov", "-;2024-05-03 00:00;4;0.0000;-"},
    {"ChargePayment",
     {acme, hryvnia,
      QStringLiteral("insert into paydoc (paydocid, doctype, docnum, ondate, kaid, ptypeid, currid, onvalue, total) "
                     "values (101, -2, 'P-1', '2024-01-02 09:15:00', 101, 1, 101, 1, 10.5)")},
     27, "TfmPayDoc", "P-1;2024-01-02 09:15;-2;10.5000;Acme, Ltd"},
    {"MoneyMovement",
     {hryvnia,
      QStringLiteral("insert into paydoc (paydocid, doctype, docnum, ondate, ptypeid, currid, onvalue, total) "
                     "values (101, -3, 'M-1', '2024-01-02', 1, 101, 1, 5)")},
     27, "TfmMoneyMove", "M-1;2024-01-02 00:00;-3;5.0000;-"},
    {"TaxWaybill",
     {acme, QStringLiteral("insert into taxwb (twbid, num, ondate, kaid, summall) "
                           "values (101, 'T-1', '2024-01-03', 101, 99)")},
     33, "TfmTaxWB", "T-1;2024-01-03 00:00;99.0000;Acme, Ltd"},
    {"Partner", {acme}, 5, "TfmKAgent", "Acme, Ltd"},
    {"Warehouse", {QStringLiteral("insert into warehouse (wid, name) values (101, 'Main')")}, 4, "TfmWhouse", "Main"},
};

// Taking OperationLog as a base gives every case its own database with user 7 already acting.
class OperationLogLayout : public OperationLog, public ::testing::WithParamInterface<LoggedRecord>
{
};

TEST_P(OperationLogLayout, DataListHoldsTheValuesInTheirPlaces)
{
    const LoggedRecord &record = GetParam();
    for (const QString &statement : record.statements)
        exec(statement);

    // Reads only the log of the checked table, so rows written by the preparing statements for
    // other tables, such as the partner a waybill needs, do not get in the way.
    const DataPacket rows = logRows(record.tabid);
    ASSERT_FALSE(rows.rows.isEmpty());
    const DataRow &last = rows.rows.last();
    EXPECT_EQ(last[0].toString(), QStringLiteral("I"));
    EXPECT_EQ(last[2].toInt(), 101);
    EXPECT_EQ(last[3].toString(), QString::fromLatin1(record.classname));
    EXPECT_EQ(last[6].toString(), QString::fromUtf8(record.dataAfter));
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, OperationLogLayout, ::testing::ValuesIn(loggedRecords),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- server-stored trees

class ServerTrees : public SchemaTest
{
protected:
    // Adds a node and returns the id the database gave it. A parentid of 0 asks for a root. A
    // refusal by the database comes out as an exception, which failureOf can catch.
    int insertNode(int treeid, int parentid, const char *name)
    {
        const DataPacket answer =
            run(QStringLiteral("insert into customtree (treeid, ownertype, name, parentid, pos, data) "
                               "values (:treeid, 1001, :name, :parentid, null, 0) returning id"),
                params({{"treeid", treeid}, {"name", QString::fromLatin1(name)}, {"parentid", parentid}}));
        return answer.rows.value(0).value(0).toInt();
    }

    // Puts one value in each of the four value tables, so every node treated this way adds four to
    // what values() returns.
    void addValues(int nodeId)
    {
        const TParams node = params({{"node", nodeId}});
        exec(QStringLiteral("insert into ctint (ctnodeid, ownerid, cid, data) values (:node, 5, 0, 1)"), node);
        exec(QStringLiteral("insert into ctnumeric (ctnodeid, ownerid, cid, data) values (:node, 5, 0, 1.5)"), node);
        exec(QStringLiteral("insert into ctdouble (ctnodeid, ownerid, cid, data) values (:node, 5, 0, 2.5)"), node);
        exec(QStringLiteral("insert into cttext (ctnodeid, ownerid, cid, data) values (:node, 5, 0, 'x')"), node);
    }

    int values()
    {
        return count(QStringLiteral("select (select count(*) from ctint) + (select count(*) from ctnumeric) "
                                    "+ (select count(*) from ctdouble) + (select count(*) from cttext) "
                                    "from rdb$database"));
    }
};

// Four nodes start with 16 values. Deleting Tools must take Drills along, two levels below the
// root, and leave the root and Paint with 4 values each, hence 8.
TEST_F(ServerTrees, DeletingANodeDeletesItsSubtreeAndAllTheirValues)
{
    const int root = insertNode(1, 0, "WebShop_Groups_1");
    const int group = insertNode(1, root, "Tools");
    const int subgroup = insertNode(1, group, "Drills");
    const int sibling = insertNode(1, root, "Paint");
    for (const int node : {root, group, subgroup, sibling})
        addValues(node);

    exec(QStringLiteral("delete from customtree where id = :id"), params({{"id", group}}));

    const DataPacket nodes = run(QStringLiteral("select id from customtree order by id"));
    EXPECT_EQ(nodes.rows, (QList<DataRow>{{root}, {sibling}}));
    EXPECT_EQ(values(), 8);
}

// insertNode passes 0 as the parent, and the stored column must be null, which is read back as an
// invalid QVariant.
TEST_F(ServerTrees, RootIsStoredWithoutParent)
{
    const int root = insertNode(1, 0, "WebShopsLangList");

    EXPECT_FALSE(value(QStringLiteral("select parentid from customtree where id = :id"), params({{"id", root}}))
                     .isValid());
}

// Covers three refusals: a second root in tree 1, a node of tree 2 placed under a node of tree 1,
// and a loop made by putting B under its own child C. Tree 2 gets a root first, so the foreign
// parent is what is wrong with the stray node.
TEST_F(ServerTrees, TreeKeepsOneRootAndParentsOfItsOwnWithoutCycles)
{
    const int root = insertNode(1, 0, "A");
    const int child = insertNode(1, root, "B");
    const int grandchild = insertNode(1, child, "C");
    insertNode(2, 0, "Other");

    EXPECT_TRUE(failureOf([&] { insertNode(1, 0, "Second root"); }).contains(QStringLiteral("already has a root")));
    EXPECT_TRUE(failureOf([&] { insertNode(2, child, "Stray"); }).contains(QStringLiteral("another tree")));
    EXPECT_TRUE(failureOf([&] {
                    exec(QStringLiteral("update customtree set parentid = :p where id = :id"),
                         params({{"p", grandchild}, {"id", child}}));
                }).contains(QStringLiteral("own ancestor")));
}

// Rows copied with ids of their own must not collide with ids generated later. Node 500 pushes the
// next node id past 500, and tree 40 pushes the next tree number past 40. Value 900 is stored in
// cttext, yet the next id in ctint must also exceed 900, so the two tables cannot number
// independently.
TEST_F(ServerTrees, CopiedIdsMoveTheSequencesPastThem)
{
    exec(QStringLiteral("insert into customtree (id, treeid, ownertype, name) values (500, 40, 1001, 'Copied')"));
    exec(QStringLiteral("insert into cttext (id, ctnodeid, ownerid, data) values (900, 500, 1, 'x')"));

    EXPECT_GT(insertNode(41, 0, "New"), 500);
    EXPECT_GT(value(QStringLiteral("select next value for gen_customtree_treeid from rdb$database")).toInt(), 40);
    EXPECT_GT(value(QStringLiteral("insert into ctint (ctnodeid, ownerid, data) values (500, 1, 1) returning id"))
                  .toInt(),
              900);
}

// ---------------------------------------------------------------- settings

class Settings : public SchemaTest
{
};

// The pair {0, 0} is the profile a new database already has. Adding user 7 must create {7, 7}
// without a separate statement, and deleting the user must remove it again, leaving one.
TEST_F(Settings, EveryUserHasAProfileKeyedByTheUserId)
{
    exec(QStringLiteral("insert into users (userid, name, sysname) values (7, 'clerk', 'USER7')"));

    const DataPacket rows = run(QStringLiteral("select profid, userid from profiles order by profid"));
    EXPECT_EQ(rows.rows, (QList<DataRow>{{0, 0}, {7, 7}}));

    exec(QStringLiteral("delete from users where userid = 7"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from profiles")), 1);
}

TEST_F(Settings, EnterpriseParametersKeepExactlyOneRow)
{
    EXPECT_EQ(count(QStringLiteral("select count(*) from entparams")), 1);
    EXPECT_FALSE(failureOf([&] { exec(QStringLiteral("insert into entparams (name) values ('Second')")); }).isEmpty());

    // The rule forbids a second row, not replacing the only one, so deleting and inserting again
    // must work.
    exec(QStringLiteral("delete from entparams"));
    exec(QStringLiteral("insert into entparams (name, ndspayer) values ('Acme', 1)"));
    // The length 4 is given explicitly because the data holds a zero byte, where a plain string
    // literal would end after "BM". The logo must come back with all four bytes.
    exec(QStringLiteral("update entparams set logo = :logo"), params({{"logo", QByteArray("BM\x00\x01", 4)}}));
    EXPECT_EQ(value(QStringLiteral("select logo from entparams")), QVariant(QByteArray("BM\x00\x01", 4)));
}

// A top node here names itself as parent, which must be accepted. Nodes 1, 2 and 3 form a chain,
// so giving node 1 the parent 3 would close the loop 1, 3, 2, 1 and must be refused.
TEST_F(Settings, NavigationNodeCannotBecomeItsOwnAncestor)
{
    exec(QStringLiteral("insert into usertree (treeid, id, pid) values (2, 1, 1)"));
    exec(QStringLiteral("insert into usertree (treeid, id, pid) values (2, 2, 1)"));
    exec(QStringLiteral("insert into usertree (treeid, id, pid) values (2, 3, 2)"));

    EXPECT_TRUE(failureOf([&] { exec(QStringLiteral("update usertree set pid = 3 where treeid = 2 and id = 1")); })
                    .contains(QStringLiteral("own ancestor")));
    // Moving node 3 up from node 2 to node 1 makes no loop and must go through; an error here
    // would be thrown and fail the test.
    exec(QStringLiteral("update usertree set pid = 1 where treeid = 2 and id = 3"));

    // Nodes 2 and 3 must go with the top node, so the whole tree ends up empty.
    exec(QStringLiteral("delete from usertree where treeid = 2 and id = 1"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from usertree where treeid = 2")), 0);
}

// ---------------------------------------------------------------- maintenance procedures

class AdminProcedures : public SchemaTest
{
protected:
    // The name must be given in upper case, as Firebird stores names that were created without
    // quotes.
    bool tableExists(const QString &name)
    {
        return count(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :name"),
                     params({{"name", name}}))
               > 0;
    }
};

class DropTableNames : public AdminProcedures, public ::testing::WithParamInterface<const char *>
{
};

// The name travels as a parameter, so its odd characters reach the procedure as plain data and
// cannot change the calling statement. Besides the message, the USERS table must still be there
// afterwards.
TEST_P(DropTableNames, RefusesWhatIsNotAPlainTableName)
{
    const QString failure = failureOf([&] {
        exec(QStringLiteral("execute procedure sp_drop_table(:name)"), params({{"name", QString::fromUtf8(GetParam())}}));
    });
    EXPECT_TRUE(failure.contains(QStringLiteral("Not a plain table name"))) << failure.toStdString();
    EXPECT_TRUE(tableExists(QStringLiteral("USERS")));
}

// Each value departs from a plain name in its own way: extra SQL, a quote, a space, a leading
// digit, a dollar sign, nothing at all, too many characters, a letter outside ASCII. No name
// generator is given, since such texts cannot serve as test names, so the cases are numbered.
INSTANTIATE_TEST_SUITE_P(Names, DropTableNames,
                         ::testing::Values("users; delete from users", "users\"", "a b", "1users", "rdb$relations",
                                           "", "a_name_that_is_longer_than_any_table", "tabla_ñ"));

TEST_F(AdminProcedures, DropTableDropsAnExistingTableAndIgnoresAMissingOne)
{
    exec(QStringLiteral("create table ext_kagent (kaid integer)"));

    exec(QStringLiteral("execute procedure sp_drop_table('ext_kagent')"));
    // The second call finds the table already gone and must pass without an error. The name is
    // given in lower case both times, though the catalogue holds it in upper case.
    exec(QStringLiteral("execute procedure sp_drop_table('ext_kagent')"));

    EXPECT_FALSE(tableExists(QStringLiteral("EXT_KAGENT")));
}

// Checks the two texts a table copy is made from: column definitions for the new table and a
// select list for filling it. The computed column DOUBLED must be missing from both, as it cannot
// be written to, and NOT NULL is not carried over.
TEST_F(AdminProcedures, ExtractDdlGivesColumnsThatRebuildAndReloadTheTable)
{
    exec(QStringLiteral("create table sample (id integer not null, name varchar(40), code char(3), "
                        "price numeric(18,4), rate double precision, ondate timestamp, note blob sub_type text, "
                        "doubled computed by (id * 2))"));
    exec(QStringLiteral("insert into sample (id, name, code, price, ondate) values (1, '', 'AB', 2.5, "
                        "'2024-05-03 10:00:00')"));

    const DataPacket rows = run(QStringLiteral("select * from sp_extract_tddl('sample')"));
    ASSERT_EQ(rows.rows.size(), 1);
    const QString ddl = rows.rows[0][1].toString();
    const QString cols = rows.rows[0][2].toString();
    EXPECT_EQ(ddl, QStringLiteral("ID INTEGER, NAME VARCHAR(40), CODE CHAR(3), PRICE NUMERIC(18,4), "
                                  "RATE DOUBLE PRECISION, ONDATE TIMESTAMP, NOTE BLOB SUB_TYPE 1"));
    // Character columns are wrapped in nullif, so empty strings turn into nulls on the way to the
    // copy; the other columns are taken as they are.
    EXPECT_EQ(cols, QStringLiteral("ID, nullif(NAME,''), nullif(CODE,''), PRICE, RATE, ONDATE, NOTE"));

    exec(QStringLiteral("create table sample_copy (%1)").arg(ddl));
    // The insert names no columns, so it works only while the select list has the same columns in
    // the same order as the definitions.
    exec(QStringLiteral("insert into sample_copy select %1 from sample").arg(cols));
    const DataPacket copied = run(QStringLiteral("select id, name, code, price from sample_copy"));
    ASSERT_EQ(copied.rows.size(), 1);
    EXPECT_EQ(copied.rows[0][0].toInt(), 1);
    // The sample's name was an empty string and arrives as null. CODE is CHAR(3), so AB comes back
    // padded with a space and is trimmed before it is compared.
    EXPECT_FALSE(copied.rows[0][1].isValid());
    EXPECT_EQ(copied.rows[0][2].toString().trimmed(), QStringLiteral("AB"));
}

// Unlike sp_drop_table, which passes over a missing table, this procedure must fail with a
// message.
TEST_F(AdminProcedures, ExtractDdlRefusesAnUnknownTable)
{
    EXPECT_TRUE(failureOf([&] { run(QStringLiteral("select * from sp_extract_tddl('no_such_table')")); })
                    .contains(QStringLiteral("No such table")));
}

TEST_F(AdminProcedures, UpdateStatRecomputesIndexSelectivity)
{
    // The index is created while the table is empty, and Firebird does not refresh its selectivity
    // as rows arrive, so the figure checked below has to come from the procedure.
    exec(QStringLiteral("create table scratch (id integer not null, constraint pk_scratch primary key (id))"));
    for (int id = 1; id <= 10; ++id)
        exec(QStringLiteral("insert into scratch (id) values (:id)"), params({{"id", id}}));

    exec(QStringLiteral("execute procedure sp_update_stat"));

    // Selectivity is one divided by the number of distinct keys: ten different ids give 1/10 =
    // 0.1. The small tolerance allows for floating-point rounding.
    EXPECT_NEAR(value(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = 'PK_SCRATCH'"))
                    .toDouble(),
                0.1, 1e-6);
}

} // namespace
