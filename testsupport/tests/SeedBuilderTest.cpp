// The seed builder: the literals it writes, what it refuses, and seeds that a
// copy of the test template database takes, read back as the rows they meant.

#include "testsupport/seed/SeedBuilder.h"
#include "testsupport/TestServer.h"

#include "platform/data/Decimal.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>

namespace {

// Checks the seed builder in two stages. The literal and row tests need no database: they compare
// the SQL text of `statements()`, or expect `std::invalid_argument`. The template tests fill a
// `SeedBuilder`, pass its script to `run()`, then read single rows back with `rowOf()` and compare
// them with what the calls meant. `run()` must therefore come before the first `rowOf()`. Each
// test has its own builder and its own fixture, so ids may repeat between tests.
struct LiteralCase
{
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters and digits, as googletest demands.
    const char *name;
    // The type held in the variant matters as much as the value: `true` and `-42` reach the
    // builder through the same parameter.
    QVariant value;
    const char *literal;
};

// googletest finds this overload by the argument's type and uses it to show the parameter; without
// it a failing case would be printed as raw bytes.
void PrintTo(const LiteralCase &c, std::ostream *os)
{
    *os << c.name;
}

class SeedLiterals : public ::testing::TestWithParam<LiteralCase>
{
};

TEST_P(SeedLiterals, AreWrittenByTheValuesType)
{
    SeedBuilder seed;
    seed.row(QStringLiteral("t")).with(QStringLiteral("c"), GetParam().value);
    // Comparing with a one-element list also proves that one row makes one statement, without a
    // terminator. For -42 the expected text is `insert into t (c) values (-42)`.
    EXPECT_EQ(seed.statements(), QStringList{QStringLiteral("insert into t (c) values (%1)")
                                                 .arg(QString::fromUtf8(GetParam().literal))});
}

// Several values are picked for their edges. 9007199254740993 is 2^53 + 1, which a double can't
// hold, so a detour through floating point would change its last digit. `Decimal(-12345, 3)` is an
// unscaled number and a scale, giving -12.345. Empty text must stay `''` and not turn into null. A
// time shows its milliseconds when it has some: 09:05:00 against 09:05:07.250.
INSTANTIATE_TEST_SUITE_P(
    Table, SeedLiterals,
    ::testing::Values(LiteralCase{"Null", QVariant(), "null"}, LiteralCase{"True", true, "1"},
                      LiteralCase{"False", false, "0"}, LiteralCase{"Integer", -42, "-42"},
                      LiteralCase{"LargeInteger", qlonglong(9007199254740993), "9007199254740993"},
                      LiteralCase{"Fraction", 0.1, "0.1"}, LiteralCase{"Money", 1500.25, "1500.25"},
                      LiteralCase{"Decimal", QVariant::fromValue(Decimal(-12345, 3)), "-12.345"},
                      LiteralCase{"Text", QStringLiteral("Main st 1"), "'Main st 1'"},
                      LiteralCase{"QuotesAreDoubled", QStringLiteral("it's '; drop table t; --"),
                                  "'it''s ''; drop table t; --'"},
                      LiteralCase{"EmptyText", QStringLiteral(""), "''"},
                      LiteralCase{"Date", QDate(2024, 3, 1), "'2024-03-01'"},
                      LiteralCase{"DateTime", QDateTime(QDate(2024, 3, 1), QTime(9, 5)), "'2024-03-01 09:05:00'"},
                      LiteralCase{"Milliseconds", QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7, 250)),
                                  "'2024-03-01 09:05:07.250'"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SeedRows, ALaterValueReplacesTheDefault)
{
    SeedBuilder seed;
    // The default is written as `name` and the override as `NAME`: columns match without regard to
    // case, and the value is replaced in place. Otherwise the insert would list the column twice,
    // and the database would refuse it.
    seed.warehouse(2, QStringLiteral("Cold store")).with(QStringLiteral("NAME"), QStringLiteral("Dock"));
    EXPECT_EQ(seed.statements(), QStringList{QStringLiteral("insert into warehouse (wid, name) values (2, 'Dock')")});
}

TEST(SeedRows, RefuseNamesAndValuesThatAreNoLiteral)
{
    SeedBuilder seed;
    EXPECT_THROW(seed.row(QStringLiteral("t; drop table users")), std::invalid_argument);
    // The builder is used again after the refusal above, so a throwing `row()` must leave it fit
    // for further rows.
    SeedRow &row = seed.row(QStringLiteral("t"));
    EXPECT_THROW(row.with(QStringLiteral("c) values (1); --"), 1), std::invalid_argument);
    // NaN is a double like the fractions that are accepted, but SQL has no literal for it, so the
    // type alone can't decide.
    EXPECT_THROW(row.with(QStringLiteral("c"), std::nan("")), std::invalid_argument);
    // Qt converts a string list of exactly one item to a string, so this case shows that being
    // convertible to text is not enough to be accepted.
    EXPECT_THROW(row.with(QStringLiteral("c"), QStringList{QStringLiteral("a")}), std::invalid_argument);
}

// A copy of the test template, as a test server makes it; the server never starts.
class SeedOnTemplate : public ::testing::Test
{
protected:
    void run(const SeedBuilder &seed) { m_server.runScript(seed.script()); }

    // Reads over a connection of its own, so it sees only what the script has committed. Queries
    // must yield exactly one row, which is why the tests fold several rows into one with
    // `list(...)`. The locals go in reverse order, the transaction before its attachment.
    DataRow rowOf(const QString &sql)
    {
        fb::ConnectParams params;
        params.database = m_server.databasePath();
        fb::Attachment database = fb::Attachment::attach(params);
        fb::Transaction transaction(database);
        const DataPacket result = fb::Statement(transaction, sql).execute({});
        // An `ASSERT_` macro can't be used in a function that returns a value, so a wrong count is
        // recorded and the code goes on; `value(0)` then gives an empty row instead of reading
        // past the end. The SQL is added because this line is the same for all callers.
        EXPECT_EQ(result.rows.size(), 1) << sql.toStdString();
        return result.rows.value(0);
    }

private:
    // googletest constructs the fixture anew for each test, so each one has its own server object
    // and database.
    TestServer m_server;
};

TEST_F(SeedOnTemplate, DocumentsAndStockTakeTheirDefaultsFromTheSeed)
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(2, QStringLiteral("Dollar"), QStringLiteral("USD"));
    // The rates get no id here; the check below expects 1 and 2, in the order of the calls. The
    // day may be given as text or as a `QDate`.
    seed.rate(2, QStringLiteral("2024-03-01"), 40);
    seed.rate(2, QDate(2024, 3, 10), 41.5);
    // An id other than 1, so that finding 3 in the goods' row proves it came from this measure and
    // not from a fixed default.
    seed.measure(3, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goodsGroup(1, QStringLiteral("Hardware"));
    seed.goodsGroup(2, QStringLiteral("Fasteners"), 1);
    seed.goods(1, QStringLiteral("Nut"), 2);
    seed.supplier(20, QStringLiteral("Supplier"));
    seed.customer(21, QStringLiteral("Buyer"));
    // The foreign currency and its rate are set on the document alone; position 101 must pick both
    // up from there.
    seed.waybill(1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 10:00"), 20)
        .with({{QStringLiteral("currid"), 2}, {QStringLiteral("onvalue"), 40}});
    seed.position(101, 1, 1, 10, 2.5);
    seed.arrive(1);
    // Overrides the posted state that documents get by default; position 102 is reserved below,
    // not issued.
    seed.waybill(2, SeedBuilder::Outgoing, QStringLiteral("2024-03-05 12:00"), 21).with(QStringLiteral("checked"), 0);
    seed.position(102, 2, 1, 4, 150);
    seed.reserve(101, 102, 4);
    seed.waybill(3, SeedBuilder::Outgoing, QStringLiteral("2024-03-06 08:30"), 21);
    seed.position(103, 3, 1, 1.5, 150);
    seed.issue(101, 103, 1.5);
    seed.payment(1, SeedBuilder::PaymentIn, QStringLiteral("2024-03-07"), 21, 100);
    run(seed);

    // The inner select sorts the rows before `list` joins them, and the cast fixes the number of
    // decimals, so that 40 reads as 40.0.
    EXPECT_EQ(rowOf(QStringLiteral("select list(rateid || ':' || cast(onvalue as numeric(9,1)), ' ') "
                                   "from (select rateid, onvalue from currencyrate order by rateid)")),
              DataRow{QStringLiteral("1:40.0 2:41.5")});
    EXPECT_EQ(rowOf(QStringLiteral("select g.pid, m.mid, m.grpid from matgroup g, materials m "
                                   "where g.grpid = 1 and m.matid = 1")),
              (DataRow{1, 3, 2}))
        << "a top group names itself; goods in the seed's measure";
    EXPECT_EQ(rowOf(QStringLiteral("select ktype, kakind from kagent where kaid = 21")), (DataRow{0, 1}));
    EXPECT_EQ(rowOf(QStringLiteral("select list(d.posid || ':' || d.currid || ':' || cast(d.onvalue as integer) "
                                   "|| ':' || d.wid || ':' || w.checked, ' ') from waybilldet d "
                                   "join waybilllist w on w.wbillid = d.wbillid")),
              DataRow{QStringLiteral("101:2:40:1:1 102:1:1:1:0 103:1:1:1:1")})
        << "positions in their document's currency at the main warehouse; documents posted unless told";
    // The batch of position 101 arrived with 10. Issuing 1.5 and reserving 4 are kept in separate
    // columns, and neither lowers the arrived amount. `Decimal(15, 1)` is 1.5.
    EXPECT_EQ(rowOf(QStringLiteral("select arrived, issued, reserved from wmatbatch where posid = 101")),
              (DataRow{QVariant::fromValue(Decimal(10, 0)), QVariant::fromValue(Decimal(15, 1)),
                       QVariant::fromValue(Decimal(4, 0))}));
    // The turn belongs to the reservation for position 102, so it carries the time of document 2,
    // 5 March at 12:00, and not that of the batch it draws on.
    EXPECT_EQ(rowOf(QStringLiteral("select ondate from wmatturn where sourceid = 102")),
              DataRow{QDateTime(QDate(2024, 3, 5), QTime(12, 0))})
        << "dated with the document of the position";
    EXPECT_EQ(rowOf(QStringLiteral("select currid, ptypeid, cast(onvalue as integer), checked from paydoc")),
              (DataRow{1, 1, 1, 1}));
}

TEST_F(SeedOnTemplate, APostedReturnBringsTheSoldGoodsBackAsBatchesOfItsOwnDate)
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(1, QStringLiteral("Nut"));
    seed.warehouse(2, QStringLiteral("Shop"));
    seed.supplier(20, QStringLiteral("Supplier"));
    seed.customer(21, QStringLiteral("Buyer"));
    seed.waybill(1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 10:00"), 20);
    seed.position(101, 1, 1, 10, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, QStringLiteral("2024-03-02 10:00"), 21);
    seed.position(201, 2, 1, 5, 3);
    seed.issue(101, 201, 5);
    seed.waybill(3, SeedBuilder::CustomerReturn, QStringLiteral("2024-03-03 10:00"), 21);
    // Return lines come in pairs of equal amount: 301 with 302 for 2 pieces, 303 with 304 for 1.
    // The second of each pair is the position that the returned batch is entered under.
    seed.position(301, 3, 1, 2, 3);
    seed.position(302, 3, 1, 2, 3);
    seed.position(303, 3, 1, 1, 3);
    seed.position(304, 3, 1, 1, 3);
    // Both pairs point at the same sale 201 and the same source batch 101, so one sale can be
    // returned in several lines. Together they bring back 3 of the 5 pieces sold.
    seed.arriveReturned(3, {{.posid = 301, .dposid = 302, .outposid = 201, .batch = 101},
                            {.posid = 303, .dposid = 304, .outposid = 201, .batch = 101}});
    seed.waybill(4, SeedBuilder::Movement, QStringLiteral("2024-03-04 10:00")).with(QStringLiteral("checked"), 0);
    seed.movementWarehouses(4, 1, 2);
    run(seed);

    EXPECT_EQ(rowOf(QStringLiteral("select list(posid || '>' || dposid || ':' || outposid || ':' || pposid, ' ') "
                                   "from (select * from retrel order by posid)")),
              DataRow{QStringLiteral("301>302:201:101 303>304:201:101")});
    // The filter leaves out the original batch 101. The new batches appear under 302 and 304, at
    // warehouse 1 although the seed also adds warehouse 2.
    EXPECT_EQ(rowOf(QStringLiteral("select list(posid || ':' || cast(arrived as integer) || ':' || wid, ' ') "
                                   "from (select * from wmatbatch where posid > 300 order by posid)")),
              DataRow{QStringLiteral("302:2:1 304:1:1")})
        << "each line's goods come back under its arrival position";
    // Equal minimum and maximum prove that all turns of both batches carry the return's own time,
    // not the sale's or the first arrival's.
    EXPECT_EQ(rowOf(QStringLiteral("select min(ondate), max(ondate) from wmatturn where posid in (302, 304)")),
              (DataRow{QDateTime(QDate(2024, 3, 3), QTime(10, 0)), QDateTime(QDate(2024, 3, 3), QTime(10, 0))}));
    // Still 5, not 5 - 3 = 2: the return makes new batches and leaves the issue from the old one
    // alone.
    EXPECT_EQ(rowOf(QStringLiteral("select issued from wmatbatch where posid = 101")),
              DataRow{QVariant::fromValue(Decimal(5, 0))})
        << "the sale stays as it was";
    EXPECT_EQ(rowOf(QStringLiteral("select sourcewid, destwid from waybillmove where wbillid = 4")), (DataRow{1, 2}));
}

TEST_F(SeedOnTemplate, CatalogueRowsTakeTheirPlacesInTheirTrees)
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.tax(1, QStringLiteral("Excise"), 5);
    seed.goods(1, QStringLiteral("Nut"));
    seed.goods(2, QStringLiteral("Bolt"));
    seed.goods(3, QStringLiteral("Tool kit")).with(QStringLiteral("typeid"), 1);
    // The arguments are the bundle, the place in it, the part and the quantity: 4 of goods 1 come
    // first, 2.5 of goods 2 second.
    seed.bundlePart(3, 1, 1, 4);
    seed.bundlePart(3, 2, 2, 2.5);
    seed.cardGroup(3, QStringLiteral("Club"));
    seed.customer(21, QStringLiteral("Buyer"));
    seed.discountCard(1, QStringLiteral("A-1"), 21).with(QStringLiteral("grpid"), 3);
    // Partner 0 stands for none and must reach the table as null, which the last check reads back.
    seed.payment(7, SeedBuilder::Charge, QStringLiteral("2024-03-07"), 0, 50);
    run(seed);

    EXPECT_EQ(rowOf(QStringLiteral("select name, cast(onvalue as integer) from taxes where taxid = 1")),
              (DataRow{QStringLiteral("Excise"), 5}));
    // The seed passes no key for a line, so counting distinct `kitid` values checks that the two
    // lines got different ones.
    EXPECT_EQ(rowOf(QStringLiteral("select list(pos || ':' || matid || ':' || cast(quantity as numeric(9,1)), ' '), "
                                   "count(distinct kitid) from (select * from matkits where bundleid = 3 order by pos)")),
              (DataRow{QStringLiteral("1:1:4.0 2:2:2.5"), 2}))
        << "each line of the bundle under a key of its own";
    EXPECT_EQ(rowOf(QStringLiteral("select g.pid, c.grpid from disccardgrp g join disccards c on c.grpid = g.grpid")),
              (DataRow{3, 3}))
        << "a top group names itself";
    EXPECT_EQ(rowOf(QStringLiteral("select kaid, total from paydoc where paydocid = 7")),
              (DataRow{QVariant(), QVariant::fromValue(Decimal(50, 0))}))
        << "a payment without a partner";
}

TEST_F(SeedOnTemplate, PartnersKeepTheirDetailsTextsAndLinks)
{
    // Holds what could break a script apart: a quote that ends a literal, a semicolon that ends a
    // statement, a caret, which Firebird scripts often use as their other terminator, and letters
    // outside ASCII.
    const QString name = QStringLiteral("O'Brien; Ковальчук ^ \"Ltd\"");
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(1, QStringLiteral("Bolt"));
    seed.ownEnterprise(101, name).with({{QStringLiteral("def"), 1}, {QStringLiteral("startsaldo"), 1500.25}});
    seed.privatePerson(103, QStringLiteral("Private Buyer")).with(QStringLiteral("birthdate"), QDate(1980, 5, 17));
    seed.address(12, 101, SeedBuilder::LegalAddress, QStringLiteral("Kyiv"), QStringLiteral("Main st 1"));
    seed.contactPerson(41, 101, QStringLiteral("Ivan Director")).with(QStringLiteral("jobtype"), 0);
    seed.identityDocument(103, QStringLiteral("AB"), QStringLiteral("123456"));
    seed.bank(1, QStringLiteral("First Bank"), QStringLiteral("300001"));
    seed.account(31, 101, 1, QStringLiteral("26001"));
    seed.cashDesk(1, QStringLiteral("Main desk"));
    // A contract is named by its number, not by an id; the line and the links below refer to it by
    // the same text, which must therefore match exactly.
    seed.contract(QStringLiteral("C-1"), SeedBuilder::CustomerContract, QStringLiteral("2024-02-01"), 103);
    seed.contractLine(1, QStringLiteral("C-1"), 1, 10, 100);
    seed.waybill(72, SeedBuilder::Outgoing, QStringLiteral("2024-03-01 10:00"), 103);
    seed.link(SeedDocument::waybill(72), SeedDocument::contract(QStringLiteral("C-1")));
    seed.payment(51, SeedBuilder::PaymentIn, QStringLiteral("2024-03-05"), 103, 200)
        .with({{QStringLiteral("ptypeid"), 2}, {QStringLiteral("accid"), 31}});
    seed.link(SeedDocument::payment(51), SeedDocument::contract(QStringLiteral("C-1")));
    run(seed);

    // `Decimal(15002500, 4)` is 1500.2500, the seeded 1500.25 at four decimals.
    EXPECT_EQ(rowOf(QStringLiteral("select name, ktype, def, startsaldo from kagent where kaid = 101")),
              (DataRow{name, 3, 1, QVariant::fromValue(Decimal(15002500, 4))}));
    EXPECT_EQ(rowOf(QStringLiteral("select c.currid, d.currid, d.docid - c.docid from contracts c "
                                   "join contrdet d on d.docid = c.docid")),
              (DataRow{1, 1, 0}));
    // The first document given to `link()` lands in `docid` and the second in `rdocid`. The count
    // of 2 is one link from the waybill and one from the payment.
    EXPECT_EQ(rowOf(QStringLiteral("select count(*) from docsrel r join contracts c on c.docid = r.rdocid "
                                   "where r.docid in ((select docid from waybilllist where wbillid = 72), "
                                   "(select docid from paydoc where paydocid = 51))")),
              DataRow{2});
}

TEST_F(SeedOnTemplate, RightsAreGrantedByClassNameAndReplaced)
{
    SeedBuilder seed;
    seed.user(40, QStringLiteral("clerk")).with(QStringLiteral("fullname"), QStringLiteral("Shop Clerk"));
    seed.warehouse(2, QStringLiteral("Second"));
    seed.grant(40, QStringLiteral("TfmWaybillIn"), SeedBuilder::View | SeedBuilder::Insert);
    // A second grant on the same class replaces the first: the result is modify and post alone,
    // not the union of all four rights.
    seed.grant(40, QStringLiteral("TfmWaybillIn"), SeedBuilder::Modify | SeedBuilder::Post);
    seed.grant(40, QStringLiteral("f_ShowPrices"), SeedBuilder::View);
    // This user is not made by the seed but comes with the template, already holding a right on
    // this class.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmTestItems"), SeedBuilder::Delete);
    seed.allowWarehouses(40, {1, 2});
    run(seed);

    // Each right is one digit, in the order view, insert, modify, delete, post, so modify with
    // post reads 00101. Rows are sorted by function id, not by the order of the grants.
    const QString rights = QStringLiteral(
        "select list(f.classname || ':' || a.canview || a.caninsert || a.canmodify || a.candelete || a.canpost, ' ') "
        "from (select * from useraccess where userid = %1 order by funid) a join functions f on f.funid = a.funid");
    EXPECT_EQ(rowOf(rights.arg(40)), DataRow{QStringLiteral("f_ShowPrices:10000 TfmWaybillIn:00101")});
    EXPECT_EQ(rowOf(rights.arg(TestServer::ViewerId)), DataRow{QStringLiteral("TfmTestItems:00010")})
        << "the template's right replaced";
    // Two grants by the same class name must share one function row.
    EXPECT_EQ(rowOf(QStringLiteral("select count(*) from functions where classname = 'TfmWaybillIn'")), DataRow{1});
    EXPECT_EQ(rowOf(QStringLiteral("select list(wid) from useraccesswh where userid = 40")),
              DataRow{QStringLiteral("1,2")});
    // The seed gave only the id and two names; `sysname` is derived from the id, 40 giving USER40.
    EXPECT_EQ(rowOf(QStringLiteral("select sysname, fullname from users where userid = 40")),
              (DataRow{QStringLiteral("USER40"), QStringLiteral("Shop Clerk")}));
}

} // namespace
