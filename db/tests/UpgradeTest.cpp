// Databases that earlier builds made, upgraded by the server's own upgrade
// steps and the code of the build through a real server, then held against a
// database made from the template today: the same schema, the same navigation
// rows, and the stock that their turns make. A change of the schema's tables
// without its upgrade step fails here.

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "testsupport/WireCalls.h"
#include "VtVersion.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace wire;

const QString ProgramVersion = QStringLiteral(VT_VERSION);
// Every database of a build before the upgrade steps carries it.
const QString EarlyBuildsVersion = QStringLiteral("3.0.0");
// A version between: its stock view takes fewer parameters than today's, a
// partner's start balance was kept only from its first change, and what a
// document's payments paid was worked out on every read.
const QString IntermediateVersion = QStringLiteral("3.0.34");

// The databases the build made of the fixtures' schemas.
QString fixtureDatabase(const char *schema)
{
    return QStringLiteral(VT_UPGRADE_DATABASES "/%1.gdb").arg(QString::fromLatin1(schema));
}

// What the comparison reads of a schema, one line an object, by name and
// definition: names the database gives by itself (RDB$..., INTEG_...) and ids
// are left out.
struct SchemaQuery
{
    QString kind;
    QString sql;
};

// A name, or nothing when the database made it up.
QString ownName(const QString &column)
{
    return QStringLiteral("iif(%1 starting with 'RDB$', '', trim(%1))").arg(column);
}

QList<SchemaQuery> schemaQueries()
{
    const QString type = QStringLiteral("f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_length, "
                                        "f.rdb$field_precision, f.rdb$field_scale, f.rdb$character_length, "
                                        "f.rdb$character_set_id");
    const QString segments = QStringLiteral(
        "(select list(trim(s.rdb$field_name), ',') from (select s.rdb$field_name from rdb$index_segments s "
        "  where s.rdb$index_name = %1 order by s.rdb$field_position) s)");
    return {
        {QStringLiteral("character set"), QStringLiteral("select rdb$character_set_name from rdb$database")},
        {QStringLiteral("domain"),
         QStringLiteral("select trim(f.rdb$field_name), %1, f.rdb$collation_id, coalesce(f.rdb$null_flag, 0), "
                        "f.rdb$default_source, f.rdb$validation_source from rdb$fields f "
                        "where coalesce(f.rdb$system_flag, 0) = 0 and f.rdb$field_name not starting with 'RDB$'")
             .arg(type)},
        {QStringLiteral("relation"),
         QStringLiteral("select trim(r.rdb$relation_name), r.rdb$relation_type, r.rdb$view_source, r.rdb$external_file "
                        "from rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0")},
        {QStringLiteral("column"),
         QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), %1, %2, "
                        "coalesce(rf.rdb$collation_id, f.rdb$collation_id), coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0), "
                        "coalesce(rf.rdb$default_source, f.rdb$default_source), f.rdb$computed_source "
                        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                        "where coalesce(rf.rdb$system_flag, 0) = 0")
             .arg(ownName(QStringLiteral("rf.rdb$field_source")), type)},
        {QStringLiteral("index"),
         QStringLiteral("select trim(i.rdb$relation_name), %1, coalesce(i.rdb$unique_flag, 0), "
                        "coalesce(i.rdb$index_type, 0), coalesce(i.rdb$index_inactive, 0), i.rdb$expression_source, %2, "
                        "(select trim(r.rdb$relation_name) from rdb$indices r where r.rdb$index_name = i.rdb$foreign_key) "
                        "from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0")
             .arg(ownName(QStringLiteral("i.rdb$index_name")), segments.arg(QStringLiteral("i.rdb$index_name")))},
        {QStringLiteral("constraint"),
         QStringLiteral("select trim(c.rdb$relation_name), "
                        "iif(c.rdb$constraint_name starting with 'INTEG_', '', trim(c.rdb$constraint_name)), "
                        "trim(c.rdb$constraint_type), %1, %2, trim(r.rdb$update_rule), trim(r.rdb$delete_rule), "
                        "(select first 1 t.rdb$trigger_source from rdb$check_constraints cc "
                        "  join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name "
                        "  where cc.rdb$constraint_name = c.rdb$constraint_name) "
                        "from rdb$relation_constraints c "
                        "left join rdb$ref_constraints r on r.rdb$constraint_name = c.rdb$constraint_name "
                        "where c.rdb$constraint_type <> 'NOT NULL'")
             .arg(ownName(QStringLiteral("c.rdb$index_name")), segments.arg(QStringLiteral("c.rdb$index_name")))},
        {QStringLiteral("trigger"),
         QStringLiteral("select trim(t.rdb$trigger_name), trim(t.rdb$relation_name), t.rdb$trigger_type, "
                        "t.rdb$trigger_sequence, coalesce(t.rdb$trigger_inactive, 0), t.rdb$trigger_source "
                        "from rdb$triggers t where coalesce(t.rdb$system_flag, 0) = 0 "
                        "and not exists (select 1 from rdb$check_constraints c "
                        "                where c.rdb$trigger_name = t.rdb$trigger_name)")},
        {QStringLiteral("procedure"),
         QStringLiteral("select trim(p.rdb$procedure_name), p.rdb$procedure_type, p.rdb$procedure_source "
                        "from rdb$procedures p where coalesce(p.rdb$system_flag, 0) = 0")},
        {QStringLiteral("procedure parameter"),
         QStringLiteral("select trim(p.rdb$procedure_name), p.rdb$parameter_type, p.rdb$parameter_number, "
                        "trim(p.rdb$parameter_name), %1, %2, coalesce(p.rdb$null_flag, 0), p.rdb$default_source, "
                        "p.rdb$parameter_mechanism "
                        "from rdb$procedure_parameters p join rdb$fields f on f.rdb$field_name = p.rdb$field_source "
                        "where coalesce(p.rdb$system_flag, 0) = 0")
             .arg(ownName(QStringLiteral("p.rdb$field_source")), type)},
        {QStringLiteral("function"),
         QStringLiteral("select trim(fn.rdb$function_name), fn.rdb$return_argument, fn.rdb$deterministic_flag, "
                        "fn.rdb$function_source from rdb$functions fn where coalesce(fn.rdb$system_flag, 0) = 0")},
        {QStringLiteral("function argument"),
         QStringLiteral("select trim(a.rdb$function_name), a.rdb$argument_position, trim(a.rdb$argument_name), %1, %2, "
                        "coalesce(a.rdb$null_flag, 0), a.rdb$default_source, a.rdb$argument_mechanism "
                        "from rdb$function_arguments a join rdb$fields f on f.rdb$field_name = a.rdb$field_source "
                        "where coalesce(a.rdb$system_flag, 0) = 0")
             .arg(ownName(QStringLiteral("a.rdb$field_source")), type)},
        {QStringLiteral("sequence"),
         QStringLiteral("select trim(g.rdb$generator_name) from rdb$generators g "
                        "where coalesce(g.rdb$system_flag, 0) = 0")},
        {QStringLiteral("exception"),
         QStringLiteral("select trim(e.rdb$exception_name), e.rdb$message from rdb$exceptions e "
                        "where coalesce(e.rdb$system_flag, 0) = 0")},
    };
}

// The rows of the navigation tree, its functions and their names.
QList<SchemaQuery> navigationQueries()
{
    QList<SchemaQuery> queries;
    for (const QString &table : {QStringLiteral("functions"), QStringLiteral("functionnames"),
                                 QStringLiteral("usertree"), QStringLiteral("usertreenames")})
        queries.append({table, QStringLiteral("select * from ") + table});
    return queries;
}

// A node of the navigation tree whose English caption the administrator changed.
constexpr int RenamedNode = 20;
const QString RenamedCaption = QStringLiteral("Paperwork");
// The function of the stock view, on which the user of stock_rows.sql is given a right.
constexpr int StockViewFunction = 36;
// The Spanish caption of the stock root as the first builds with the tree had it.
constexpr int StockRoot = 40;
const QString FirstStockCaption = QStringLiteral("Existencias");

// The stock that the rows of stock_rows.sql make: what their turns come to.
constexpr int Nails = 1;
constexpr int Screws = 2;
constexpr int Store = 11;
constexpr int Shop = 12;
constexpr const char *Today = "2030-01-01";

struct RestCase
{
    const char *ondate;
    int matid;
    int wid;
    double remain;
    double rsv;
};

const RestCase Rests[] = {
    {"2024-03-01 12:00", Nails, Store, 10, 3},  // the first receipt, and the reservation whatever its date
    {"2024-03-02 12:00", Nails, Store, 14, 3},  // both receipts, before the sale
    {Today, Nails, Store, 8, 3},                // after the sale of six
    {Today, Screws, Shop, 5, 0},
};

struct BatchCase
{
    int posid;
    double remain;
    double rsv;
};

const BatchCase NailBatches[] = {{11, 4, 0}, {21, 4, 3}};

struct ViewCase
{
    int wid;
    int matid;
    double remain;
    double rsv;
    double avgprice;
};

// Four nails at 2.5 and four at 0.1 dollars, the dollar at 40: 26 for eight.
const ViewCase ViewRows[] = {{Store, Nails, 8, 3, 3.25}, {Shop, Screws, 5, 0, 4}};

// What the documents of stock_rows.sql ship and their own dates: the sales'
// ids, kept in the days of their todate before, move into shipdocid, and the
// order keeps its end date.
struct ShippedCase
{
    int wbillid;
    int shipdocid;  // 0 for none
    const char *todate;
};

const ShippedCase Shipped[] = {{3, 5, "none"}, {4, 6, "none"}, {5, 0, "none"}, {6, 0, "2024-04-30"}};

QString textOf(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("null") : value.toString().simplified();
}

// The lines of one list that the other lacks, both ways, for a failure's message.
std::string differences(const QStringList &expected, const QStringList &actual)
{
    const QSet<QString> expectedLines(expected.cbegin(), expected.cend());
    const QSet<QString> actualLines(actual.cbegin(), actual.cend());
    QStringList missing = QSet<QString>(expectedLines).subtract(actualLines).values();
    QStringList extra = QSet<QString>(actualLines).subtract(expectedLines).values();
    missing.sort();
    extra.sort();
    return QStringLiteral("only in the template:\n  %1\nonly in the upgraded database:\n  %2")
        .arg(missing.join(QStringLiteral("\n  ")), extra.join(QStringLiteral("\n  ")))
        .toStdString();
}

class DatabaseUpgrade : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        Template = server->addDatabase(QStringLiteral("template.gdb"), QStringLiteral("Today's template"),
                                       QDir(TestServer::stageDir()).filePath(QStringLiteral("server/emptydb.gdb")));
        Oldest = server->addDatabase(QStringLiteral("oldest.gdb"), QStringLiteral("Oldest schema with rows"),
                                     fixtureDatabase("oldest_schema"));
        LastBuild = server->addDatabase(QStringLiteral("lastbuild.gdb"), QStringLiteral("Schema of the last build"),
                                        fixtureDatabase("last_early_schema"));
        Intermediate = server->addDatabase(QStringLiteral("intermediate.gdb"), QStringLiteral("Intermediate schema"),
                                           fixtureDatabase("schema_3_0_34"));
        StartBalances = server->addDatabase(QStringLiteral("startbalances.gdb"), QStringLiteral("Start balances not kept"),
                                            fixtureDatabase("schema_3_0_34"));
        PaidFigures = server->addDatabase(QStringLiteral("paidfigures.gdb"), QStringLiteral("Paid figures not kept"),
                                          fixtureDatabase("schema_3_0_34"));
        FailsOnce = server->addDatabase(QStringLiteral("failsonce.gdb"), QStringLiteral("Upgrade failing once"),
                                        fixtureDatabase("schema_3_0_34"));
        TooOld = server->addDatabase(QStringLiteral("tooold.gdb"), QStringLiteral("Before stock kept per batch"),
                                     databaseBeforeBatches());
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // A database of the first day's builds as far as the upgrade looks: a
    // version, accounts, and no batches.
    static QString databaseBeforeBatches()
    {
        static QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("before-batches.gdb"));
        fb::ConnectParams params;
        params.database = path;
        fb::Attachment database = fb::Attachment::create(params);
        fb::runScript(database, QStringLiteral(
                                    "create table commonparams (ver varchar(16) not null);"
                                    "insert into commonparams (ver) values ('3.0.0');"
                                    "create table users (userid integer not null primary key, name varchar(24) not null, "
                                    "  fullname varchar(128), pass varchar(128));"
                                    "insert into users (userid, name, fullname) values (0, 'admin', 'Administrator');"));
        database.detach();
        return path;
    }

    static std::unique_ptr<rpc::Client> admin(int dbid)
    {
        return logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, dbid, QStringLiteral("upgrade-test"));
    }

    static void upgrade(rpc::Client &c, const QString &version)
    {
        ASSERT_EQ(call(c, QStringLiteral("db_DoUpdate"), {version}).toInt(), 0) << lastError(c).toStdString();
        EXPECT_EQ(call(c, QStringLiteral("db_CheckVersion"), {version}).toString(), version);
    }

    // One line a row: its kind, then its values.
    static QStringList linesOf(rpc::Client &c, const QList<SchemaQuery> &queries)
    {
        QStringList lines;
        for (const SchemaQuery &query : queries) {
            for (const QVariantList &row : select(c, query.sql).rows) {
                QStringList values{query.kind};
                for (const QVariant &value : row)
                    values.append(textOf(value));
                lines.append(values.join(QStringLiteral(" | ")));
            }
        }
        lines.sort();
        return lines;
    }

    static QStringList templateNavigation()
    {
        auto c = admin(Template);
        return linesOf(*c, navigationQueries());
    }

    void expectTheTemplatesSchema(rpc::Client &c)
    {
        auto original = admin(Template);
        const QStringList expected = linesOf(*original, schemaQueries());
        const QStringList actual = linesOf(c, schemaQueries());
        EXPECT_TRUE(actual == expected) << differences(expected, actual);
        EXPECT_EQ(scalar(c, QStringLiteral("select ver from commonparams")).toString(),
                  scalar(*original, QStringLiteral("select ver from commonparams")).toString())
            << "the template carries the program's version";
        EXPECT_EQ(scalar(c, QStringLiteral("select ver from commonparams")).toString(), ProgramVersion);
    }

    // The kept figures of every batch are the sums of its turns, it is open
    // while it holds anything, and it has its position's purchase price and
    // rate. The kept stock of every place is what its open batches hold: zero
    // once they are used up. Then the stock of the rows is read through every
    // procedure.
    void expectTheStockOfTheTurns(rpc::Client &c)
    {
        EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from wmatturn")).toInt(), 5);
        EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from wmatbatch")).toInt(), 3);
        const DataPacket wrong = select(
            c, QStringLiteral(
                   "select coalesce(s.posid, b.posid) from "
                   "(select posid, max(matid) matid, max(wid) wid, sum(iif(turntype = 1, amount, 0)) arrived, "
                   "   sum(iif(turntype = 3, amount, 0)) expected, sum(iif(turntype = -1, amount, 0)) issued, "
                   "   sum(iif(turntype in (2, -16), amount, 0)) reserved from wmatturn group by posid) s "
                   "full join wmatbatch b on b.posid = s.posid "
                   "left join waybilldet d on d.posid = b.posid "
                   "where s.arrived is distinct from b.arrived or s.expected is distinct from b.expected "
                   "   or s.issued is distinct from b.issued or s.reserved is distinct from b.reserved "
                   "   or b.matid is distinct from s.matid or b.wid is distinct from s.wid "
                   "   or b.openmatid is distinct from iif(b.arrived + b.expected - b.issued <> 0 or b.reserved <> 0, "
                   "                                       b.matid, null) "
                   "   or b.price is distinct from d.price or b.onvalue is distinct from d.onvalue"));
        EXPECT_TRUE(wrong.rows.isEmpty()) << "batch " << textOf(wrong.rows.value(0).value(0)).toStdString()
                                          << " does not keep what its turns and position say";
        const DataPacket unkept = select(
            c, QStringLiteral(
                   "select coalesce(s.wid, b.openwid), coalesce(s.matid, b.matid) from wmatstock s "
                   "full join (select openwid, matid, sum(iif(expected > 0, 0, arrived - issued)) remain, "
                   "   sum(iif(expected > 0, 0, reserved)) rsv, sum(iif(expected > 0, arrived + expected - issued, 0)) "
                   "   ordered, sum(iif(expected > 0, reserved, 0)) orsv "
                   "   from wmatbatch where openwid is not null group by openwid, matid) b "
                   "on b.openwid = s.wid and b.matid = s.matid "
                   "where s.remain is distinct from coalesce(b.remain, 0) or s.rsv is distinct from coalesce(b.rsv, 0) "
                   "   or s.ordered is distinct from coalesce(b.ordered, 0) "
                   "   or s.orsv is distinct from coalesce(b.orsv, 0)"));
        EXPECT_TRUE(unkept.rows.isEmpty()) << "the stock of goods " << textOf(unkept.rows.value(0).value(1)).toStdString()
                                           << " at warehouse " << textOf(unkept.rows.value(0).value(0)).toStdString()
                                           << " is not kept as its open batches hold it";
        EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from wmat_grprules "
                                           "where grpid = 0 and prices is not distinct from fn_mat_price_rules(0, 0)"))
                      .toInt(),
                  1)
            << "the price types' rules are kept";

        for (const RestCase &rest : Rests) {
            const DataPacket rows =
                select(c, QStringLiteral("select cast(remain as double precision), cast(rsv as double precision) "
                                         "from sp_wmat_rest('%1', %2, %3)")
                              .arg(QString::fromLatin1(rest.ondate))
                              .arg(rest.matid)
                              .arg(rest.wid));
            ASSERT_EQ(rows.rows.size(), 1) << rest.ondate;
            EXPECT_DOUBLE_EQ(rows.rows[0][0].toDouble(), rest.remain) << rest.ondate << " goods " << rest.matid;
            EXPECT_DOUBLE_EQ(rows.rows[0][1].toDouble(), rest.rsv) << rest.ondate << " goods " << rest.matid;
        }

        const DataPacket batches =
            select(c, QStringLiteral("select posid, cast(remain as double precision), cast(rsv as double precision) "
                                     "from sp_wmat_batches('%1', %2, -1) order by posid")
                          .arg(QString::fromLatin1(Today))
                          .arg(Nails));
        ASSERT_EQ(batches.rows.size(), qsizetype(std::size(NailBatches)));
        for (qsizetype i = 0; i < batches.rows.size(); ++i) {
            EXPECT_EQ(batches.rows[i][0].toInt(), NailBatches[i].posid);
            EXPECT_DOUBLE_EQ(batches.rows[i][1].toDouble(), NailBatches[i].remain) << NailBatches[i].posid;
            EXPECT_DOUBLE_EQ(batches.rows[i][2].toDouble(), NailBatches[i].rsv) << NailBatches[i].posid;
        }

        for (const ViewCase &view : ViewRows) {
            const DataPacket rows =
                select(c, QStringLiteral("select matid, cast(remain as double precision), "
                                         "cast(rsv as double precision), avgprice "
                                         "from sp_wmat_view('%1', 0, %2, 0, 0, 0, '', 0)")
                              .arg(QString::fromLatin1(Today))
                              .arg(view.wid));
            ASSERT_EQ(rows.rows.size(), 1) << "warehouse " << view.wid;
            EXPECT_EQ(rows.rows[0][0].toInt(), view.matid);
            EXPECT_DOUBLE_EQ(rows.rows[0][1].toDouble(), view.remain);
            EXPECT_DOUBLE_EQ(rows.rows[0][2].toDouble(), view.rsv);
            EXPECT_NEAR(rows.rows[0][3].toDouble(), view.avgprice, 1e-9);
        }
    }

    // The schema of the template, its navigation rows as `navigation` has them,
    // and the rows of stock_rows.sql.
    void expectTheTemplateWithTheRows(rpc::Client &c, const QStringList &navigation)
    {
        expectTheTemplatesSchema(c);
        const QStringList upgraded = linesOf(c, navigationQueries());
        EXPECT_TRUE(upgraded == navigation) << differences(navigation, upgraded);
        expectTheStockOfTheTurns(c);
        expectTheUserAndTheDocuments(c);
    }

    static void writeStockRows(rpc::Client &c)
    {
        script(c, scriptFile(QStringLiteral(VT_UPGRADE_FIXTURES "/stock_rows.sql")));
    }

    void expectTheUserAndTheDocuments(rpc::Client &c)
    {
        EXPECT_EQ(scalar(c, QStringLiteral("select fullname from users where userid = 7")).toString(), "Store clerk");
        EXPECT_EQ(scalar(c, QStringLiteral("select list(wid) from useraccesswh where userid = 7")).toString(), "11");
        EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from profiles where userid = 7")).toInt(), 1);
        EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from waybilllist where wbillid between 1 and 6")).toInt(), 6);
        EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from waybilldet")).toInt(), 5);
        for (const ShippedCase &document : Shipped) {
            const DataPacket row = select(
                c, QStringLiteral("select coalesce(shipdocid, 0), coalesce(cast(cast(todate as date) as varchar(10)), "
                                  "'none') from waybilllist where wbillid = %1")
                       .arg(document.wbillid));
            ASSERT_EQ(row.rows.size(), 1) << "document " << document.wbillid;
            EXPECT_EQ(row.rows[0][0].toInt(), document.shipdocid) << "document " << document.wbillid;
            EXPECT_EQ(row.rows[0][1].toString(), QString::fromLatin1(document.todate)) << "document " << document.wbillid;
        }
    }

    static inline TestServer *server = nullptr;
    static inline int Template = 0;
    static inline int Oldest = 0;
    static inline int LastBuild = 0;
    static inline int Intermediate = 0;
    static inline int StartBalances = 0;
    static inline int PaidFigures = 0;
    static inline int FailsOnce = 0;
    static inline int TooOld = 0;
};

TEST_F(DatabaseUpgrade, TheOldestDatabaseGetsTheTemplatesSchemaAndKeepsItsRows)
{
    auto c = admin(Oldest);
    ASSERT_EQ(call(*c, QStringLiteral("db_CheckVersion"), {ProgramVersion}).toString(), EarlyBuildsVersion);
    writeStockRows(*c);

    upgrade(*c, ProgramVersion);

    expectTheTemplateWithTheRows(*c, templateNavigation());
}

// The databases of the last build before the upgrade steps have much of the
// baseline already, and carry the same version as the oldest: the upgrade
// adds nothing twice and keeps the rights and the captions the administrator
// gave, while a caption of the first builds with the tree becomes today's.
TEST_F(DatabaseUpgrade, ADatabaseOfTheLastEarlyBuildKeepsItsRowsAndItsCaptions)
{
    auto c = admin(LastBuild);
    ASSERT_EQ(call(*c, QStringLiteral("db_CheckVersion"), {ProgramVersion}).toString(), EarlyBuildsVersion);
    writeStockRows(*c);
    script(*c, QStringLiteral("update usertreenames set name = '%1' where treeid = 1 and id = %2 and langid = 1;"
                              "update usertreenames set name = '%3' where treeid = 1 and id = %4 and langid = 4;"
                              "insert into useraccess (userid, funid, canview) values (7, %5, 1)")
                   .arg(RenamedCaption)
                   .arg(RenamedNode)
                   .arg(FirstStockCaption)
                   .arg(StockRoot)
                   .arg(StockViewFunction));

    upgrade(*c, ProgramVersion);

    QStringList navigation = templateNavigation();
    const QString renamedRow = QStringLiteral("usertreenames | 1 | %1 | 1 | ").arg(RenamedNode);
    for (QString &row : navigation) {
        if (row.startsWith(renamedRow))
            row = renamedRow + RenamedCaption;
    }
    navigation.sort();
    expectTheTemplateWithTheRows(*c, navigation);
    EXPECT_EQ(scalar(*c, QStringLiteral("select list(funid) from useraccess where userid = 7 and canview = 1")).toString(),
              QString::number(StockViewFunction));
}

// A database of a version between has older code: its stock view takes fewer
// parameters than today's, and the administrator added a procedure that reads
// it. The upgrade makes the build's code in their place, and the procedure
// that the build does not make is gone.
TEST_F(DatabaseUpgrade, ADatabaseWhoseCodeTakesOtherParametersGetsTheBuildsCode)
{
    auto c = admin(Intermediate);
    ASSERT_EQ(call(*c, QStringLiteral("db_CheckVersion"), {ProgramVersion}).toString(), IntermediateVersion);
    const QString stockViewParameters = QStringLiteral("select count(*) from rdb$procedure_parameters "
                                                       "where rdb$procedure_name = 'SP_WMAT_VIEW' and rdb$parameter_type = 0");
    ASSERT_LT(scalar(*c, stockViewParameters).toInt(), scalar(*admin(Template), stockViewParameters).toInt());
    writeStockRows(*c);
    script(*c, QStringLiteral("create procedure vt_stock_lines (aondate timestamp) returns (lines integer) as begin "
                              "select count(*) from sp_wmat_view(:aondate, 0, 0, 0, 0, 0, '', 0) into :lines^ suspend^ end"));

    upgrade(*c, ProgramVersion);

    expectTheTemplateWithTheRows(*c, templateNavigation());
}

// Partners stored before their start balance counted from their insert on,
// with a kept balance that lacks it, have it once the database is upgraded;
// the others keep theirs.
TEST_F(DatabaseUpgrade, StartBalancesMissingFromTheKeptBalancesAreWorkedOutAgain)
{
    auto c = admin(StartBalances);
    script(*c, QStringLiteral("insert into kagent (kaid, ktype, kakind, name, deleted, def, archived, startsaldo, "
                              "  startsaldodate) values (9001, 0, 1, 'Unkept start', 0, 0, 0, -35, '2024-01-10');"
                              "insert into kagent (kaid, ktype, kakind, name, deleted, def, archived) "
                              "  values (9002, 0, 1, 'No start', 0, 0, 0);"
                              "delete from kagentsaldo where kaid = 9001"));

    upgrade(*c, ProgramVersion);

    struct Case
    {
        int kaid;
        const char *ondate;
        double saldo;
    };
    const Case cases[]{{9001, "2024-01-09 23:59:59", 0}, {9001, "2024-12-31 23:59:59", -35}, {9002, "2024-12-31 23:59:59", 0}};
    for (const Case &at : cases) {
        EXPECT_DOUBLE_EQ(scalar(*c, QStringLiteral("select cast(saldo as double precision) from sp_ka_saldo(%1, '%2')")
                                        .arg(at.kaid)
                                        .arg(QString::fromLatin1(at.ondate)))
                             .toDouble(),
                         at.saldo)
            << at.kaid << " at " << at.ondate;
    }
}

// Documents paid before the paid figure was kept have it once the database is
// upgraded: each as its posted payments say, and none for the others.
TEST_F(DatabaseUpgrade, PaidFiguresOfStoredDocumentsAreWorkedOut)
{
    auto c = admin(PaidFigures);
    script(*c, QStringLiteral(
                   "insert into currency (currid, name, shortname, def) values (1, 'Base', 'BAS', 1);"
                   "insert into waybilllist (wbillid, wtype, ondate) values (9101, -1, '2024-03-01');"
                   "insert into waybilllist (wbillid, wtype, ondate) values (9102, -1, '2024-03-01');"
                   "insert into waybilllist (wbillid, wtype, ondate) values (9103, 1, '2024-03-01');"
                   "insert into paydoc (paydocid, doctype, ondate, ptypeid, currid, onvalue, total, checked, deleted) "
                   "  values (9201, 1, '2024-03-02', 1, 1, 1, 100, 1, 0);"
                   "insert into paydoc (paydocid, doctype, ondate, ptypeid, currid, onvalue, total, checked, deleted) "
                   "  values (9202, 1, '2024-03-03', 1, 1, 1.333, 45.5, 1, 0);"
                   "insert into paydoc (paydocid, doctype, ondate, ptypeid, currid, onvalue, total, checked, deleted) "
                   "  values (9203, 1, '2024-03-04', 1, 1, 1, 30, 0, 0);"
                   "insert into waybillpay (wbillid, paydocid) values (9101, 9201);"
                   "insert into waybillpay (wbillid, paydocid) values (9101, 9202);"
                   "insert into waybillpay (wbillid, paydocid) values (9102, 9203)"));

    upgrade(*c, ProgramVersion);

    const DataPacket kept = select(*c, QStringLiteral("select wbillid, cast(summpay as double precision) "
                                                      "from waybillpaid order by wbillid"));
    ASSERT_EQ(kept.rows.size(), 1) << "only the document its posted payments paid keeps a figure";
    EXPECT_EQ(kept.rows[0][0].toInt(), 9101);
    EXPECT_DOUBLE_EQ(kept.rows[0][1].toDouble(), 160.65);
}

// A column of the administrator's that uses the database's code stops the
// upgrade where the code is made again: the database keeps its version and its
// code, with what the steps did before. Once the column is gone, the upgrade
// runs again to the end.
TEST_F(DatabaseUpgrade, AFailedUpgradeKeepsTheVersionReachedAndASecondRunCompletes)
{
    auto c = admin(FailsOnce);
    script(*c, QStringLiteral("create table vt_paid_use (kaid integer, vt_paid computed by (fn_doc_paid(kaid)))"));
    const QString stockViewParameters =
        QStringLiteral("select count(*) from rdb$procedure_parameters where rdb$procedure_name = 'SP_WMAT_VIEW'");
    const int olderParameters = scalar(*c, stockViewParameters).toInt();

    EXPECT_EQ(call(*c, QStringLiteral("db_DoUpdate"), {ProgramVersion}).toInt(), -1);
    EXPECT_TRUE(lastError(*c).contains(QStringLiteral("FN_DOC_PAID (used by VT_PAID_USE.VT_PAID)")))
        << lastError(*c).toStdString();
    EXPECT_EQ(call(*c, QStringLiteral("db_CheckVersion"), {ProgramVersion}).toString(), IntermediateVersion);
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'WMATSTOCK'")).toInt(),
              1)
        << "the tables of the baseline stay";
    EXPECT_EQ(scalar(*c, stockViewParameters).toInt(), olderParameters) << "the code stays as it was";

    script(*c, QStringLiteral("drop table vt_paid_use"));
    upgrade(*c, ProgramVersion);

    expectTheTemplatesSchema(*c);
}

TEST_F(DatabaseUpgrade, ADatabaseMadeBeforeStockWasKeptPerBatchIsRefusedUnchanged)
{
    auto c = admin(TooOld);
    EXPECT_EQ(call(*c, QStringLiteral("db_DoUpdate"), {ProgramVersion}).toInt(), -1);
    EXPECT_TRUE(lastError(*c).contains(QStringLiteral("made before stock was kept per batch"))) << lastError(*c).toStdString();
    EXPECT_EQ(scalar(*c, QStringLiteral("select ver from commonparams")).toString(), EarlyBuildsVersion);
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from rdb$exceptions where coalesce(rdb$system_flag, 0) = 0"))
                  .toInt(),
              0);
}

} // namespace
