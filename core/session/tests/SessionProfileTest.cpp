// The session profile and rights: program parameters, document settings,
// warehouse permissions and their filter, right checks by class and function,
// the client ini file, and the whole load and the parameter store on a server.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/RegistryValues.h"
#include "core/data/ProviderCalls.h"
#include "core/session/DisplayFormats.h"
#include "core/session/LoginSession.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/seed/SeedBuilder.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/WithClientSession.h"

#include <QFile>
#include <functional>

namespace {

// Values are matched to fields by position, so each row has to follow the order of fields. The
// caller owns the result; the tests dereference it as a temporary, which lives to the end of the
// call it is passed to.
std::unique_ptr<TMemoryDataSet> rowsOf(const FieldDefs &fields, const QList<DataRow> &rows)
{
    auto dataSet = std::make_unique<TMemoryDataSet>();
    dataSet->loadPacket(DataPacket{fields, rows});
    return dataSet;
}

// Both columns are text, also for numbers and switches, so the parsing in LoadPrgParams is part of
// what is tested.
std::unique_ptr<TMemoryDataSet> programParams(const QList<std::pair<const char *, const char *>> &params)
{
    QList<DataRow> rows;
    for (const auto &[name, value] : params)
        rows.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return rowsOf({{QStringLiteral("parname"), TFieldType::String, 64}, {QStringLiteral("parvalue"), TFieldType::String, 255}},
                  rows);
}

// --- Program parameters ---

struct PrgParamCase
{
    const char *description;
    QList<std::pair<const char *, const char *>> rows;
    // Changes the start values before the load; null leaves them as constructed. It is how a case
    // tells a kept value from a reset one.
    std::function<void(ProfileValues &)> loadedBefore;
    std::function<int(const ProfileValues &)> read;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the description in place of the
// raw bytes of the case.
void PrintTo(const PrgParamCase &c, std::ostream *os)
{
    *os << c.description;
}

class ProgramParameters : public ::testing::TestWithParam<PrgParamCase>
{};

TEST_P(ProgramParameters, AreReadByTheKindOfEach)
{
    const PrgParamCase &c = GetParam();
    ProfileValues values;
    // Calling an empty std::function would throw std::bad_function_call.
    if (c.loadedBefore)
        c.loadedBefore(values);
    LoadPrgParams(*programParams(c.rows), values);
    EXPECT_EQ(c.read(values), c.expected);
}

const auto matPrecision = [](const ProfileValues &v) { return v.MatPrecision; };

// What an absent parameter does depends on the parameter. A loaded PricePrecision of 3 stays 3,
// while WBOutAutoPrice drops from 5 to 0 and OptMultiCurrency returns to on. MatPrecision turns
// its sign, "3" giving -3, and is -4 when its name differs in case or its value is no number. A
// switch is on for 1, but 2 reads as off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramParameters,
    ::testing::Values(
        PrgParamCase{"the amount precision is held negated", {{"MatPrecision", "3"}}, nullptr, matPrecision, -3},
        PrgParamCase{"a value that is no number counts as absent", {{"MatPrecision", "abc"}}, nullptr, matPrecision, -4},
        PrgParamCase{"names are compared exactly", {{"matprecision", "3"}}, nullptr, matPrecision, -4},
        PrgParamCase{"blanks around a number do not matter", {{"PricePrecision", " 4 "}}, nullptr,
                     [](const ProfileValues &v) { return v.PricePrecision; }, 4},
        PrgParamCase{"a switch stored as 1 is on", {{"WBInAutoPrice", "1"}}, nullptr,
                     [](const ProfileValues &v) { return int(v.WBInAutoPrice); }, 1},
        PrgParamCase{"a switch stored as 0 is off", {{"WBInAutoPrice", "0"}},
                     [](ProfileValues &v) { v.WBInAutoPrice = true; },
                     [](const ProfileValues &v) { return int(v.WBInAutoPrice); }, 0},
        PrgParamCase{"a switch stored as 2 is off", {{"CheckMoney", "2"}}, nullptr,
                     [](const ProfileValues &v) { return int(v.CheckMoney); }, 0},
        PrgParamCase{"an absent price precision keeps the loaded one", {},
                     [](ProfileValues &v) { v.PricePrecision = 3; },
                     [](const ProfileValues &v) { return v.PricePrecision; }, 3},
        PrgParamCase{"an absent automatic selling price is 0", {}, [](ProfileValues &v) { v.WBOutAutoPrice = 5; },
                     [](const ProfileValues &v) { return v.WBOutAutoPrice; }, 0},
        PrgParamCase{"an absent report sort field is 1", {}, nullptr,
                     [](const ProfileValues &v) { return v.WBInRepSortField; }, 1},
        PrgParamCase{"an absent descending report sort is off", {}, nullptr,
                     [](const ProfileValues &v) { return int(v.WBOutRepSortDesc); }, 0},
        PrgParamCase{"an absent multi-currency switch is on", {}, [](ProfileValues &v) { v.OptMultiCurrency = false; },
                     [](const ProfileValues &v) { return int(v.OptMultiCurrency); }, 1},
        PrgParamCase{"a colour is an integer", {{"WMatHLColor", "255"}}, nullptr,
                     [](const ProfileValues &v) { return v.WMatHLColor; }, 255}));

// --- Document settings ---

const FieldDefs docParamFields{{QStringLiteral("doctype"), TFieldType::Integer},
                               {QStringLiteral("allowzero"), TFieldType::Integer},
                               {QStringLiteral("defamount"), TFieldType::Float},
                               {QStringLiteral("checked"), TFieldType::Integer},
                               {QStringLiteral("autonum"), TFieldType::Integer},
                               {QStringLiteral("prefix"), TFieldType::String, 16},
                               {QStringLiteral("suffix"), TFieldType::String, 16}};

TEST(DocumentSettings, WithoutRowsEveryTypeNumbersAndPostsWithOneUnit)
{
    ProfileValues values;
    LoadProfDocParams(*rowsOf(docParamFields, {}), values);
    // docSettings counts document types from 1, so the loop includes the last number.
    for (int docType = 1; docType <= ProfileValues::ProfDocTypeCount; ++docType) {
        EXPECT_TRUE(values.docSettings(docType).AutoNum) << docType;
        EXPECT_TRUE(values.docSettings(docType).Checked) << docType;
        EXPECT_EQ(values.docSettings(docType).DefAmount, docType == 8 ? 0 : 1) << docType;
    }
}

TEST(DocumentSettings, EachTypeLoadsOnlyItsOwnFields)
{
    ProfileValues values;
    // The values follow docParamFields: type, zero switch, amount, checked, numbering, prefix,
    // suffix. Every row sets the zero switch to 1 and checked to 0, so a type that ignores one of
    // them shows its start value instead.
    LoadProfDocParams(*rowsOf(docParamFields,
                              {{2, 1, 5.0, 0, 0, QStringLiteral("OUT-"), QStringLiteral("/24")},
                               {3, 1, 2.0, 0, 1, QStringLiteral("A"), QVariant()},
                               {6, 1, 9.0, 0, 1, QVariant(), QVariant()}}),
                      values);
    const ProfileDocSettings &outgoing = values.docSettings(2);
    EXPECT_TRUE(outgoing.AllowZero);
    EXPECT_EQ(outgoing.DefAmount, 5);
    EXPECT_FALSE(outgoing.Checked);
    EXPECT_FALSE(outgoing.AutoNum);
    EXPECT_EQ(outgoing.Prefix, QStringLiteral("OUT-"));
    EXPECT_EQ(outgoing.Suffix, QStringLiteral("/24"));
    const ProfileDocSettings &account = values.docSettings(3);
    // The row holds 1 for the zero switch and 0 for checked; both are passed over for type 3,
    // while the amount 2 and the prefix are taken.
    EXPECT_FALSE(account.AllowZero) << "accounts keep no zero switch";
    EXPECT_TRUE(account.Checked) << "accounts are never posted";
    EXPECT_EQ(account.DefAmount, 2);
    EXPECT_EQ(account.Prefix, QStringLiteral("A"));
    const ProfileDocSettings &payment = values.docSettings(6);
    EXPECT_EQ(payment.DefAmount, 1) << "payments have no amount";
    EXPECT_FALSE(payment.Checked);
    // Type 1 has no row, so nothing of the other types may reach it.
    EXPECT_EQ(values.docSettings(1).Prefix, QString());
}

// --- Warehouse permissions ---

struct WarehouseCase
{
    const char *description;
    int userID;
    QList<WarehousePermission> rows;
    // The id list kept in the profile: "*" for all warehouses, "-1" for none.
    const char *filter;
    // The text GetWHFilter returns. It starts with a blank and "and", so it can follow an existing
    // condition, and it is empty when nothing is limited.
    const char *condition;
};

void PrintTo(const WarehouseCase &c, std::ostream *os)
{
    *os << c.description;
}

class WarehousePermissions : public WithClientSession<::testing::TestWithParam<WarehouseCase>>
{
};

TEST_P(WarehousePermissions, LimitTheWarehousesOfTheUser)
{
    const WarehouseCase &c = GetParam();
    // Writes to the session's own profile, because GetWHFilter takes no profile argument and has
    // to see the result.
    ApplyWarehousePermissions(c.userID, c.rows, Profile());
    EXPECT_EQ(Profile().WHFilter, QString::fromUtf8(c.filter));
    EXPECT_EQ(GetWHFilter(QStringLiteral("w.wid")), QString::fromUtf8(c.condition));
}

// User 0 is unlimited even with a forbidden row. For user 5 a list is built only when some row is
// forbidden: 1 and 3 allowed with 2 forbidden gives "1,3". With none allowed the list is "-1"
// rather than empty, since "in ()" is not valid in standard SQL.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarehousePermissions,
    ::testing::Values(
        WarehouseCase{"the administrator sees all", 0, {{1, false}, {2, true}}, "*", ""},
        WarehouseCase{"a user allowed all sees all", 5, {{1, true}, {2, true}}, "*", ""},
        WarehouseCase{"one forbidden leaves the others", 5, {{1, true}, {2, false}, {3, true}}, "1,3",
                      " and w.wid in (1,3)"},
        WarehouseCase{"none allowed leaves none", 5, {{1, false}, {2, false}}, "-1", " and w.wid in (-1)"}));

using WarehouseFilter = WithClientSession<>;

TEST_F(WarehouseFilter, ALongListStaysLimited)
{
    QList<WarehousePermission> rows{{7, false}};
    for (int wid = 10000; wid < 10400; ++wid)
        rows.append({wid, true});
    ApplyWarehousePermissions(5, rows, Profile());
    // The 400 ids of five digits and 399 commas make 2399 characters, so a list cut at 1024 would
    // be noticed here.
    EXPECT_GT(Profile().WHFilter.size(), 1024);
    EXPECT_TRUE(Profile().WHLimited);
    const QString condition = GetWHFilter(QStringLiteral("wid"));
    EXPECT_TRUE(condition.startsWith(u" and wid in (10000,10001,"));
    EXPECT_TRUE(condition.endsWith(u",10399)"));
    EXPECT_FALSE(condition.contains(u"(7,") || condition.contains(u",7,"));
}

TEST_F(WarehouseFilter, BeforeTheRightsAreLoadedNoWarehouseIsVisible)
{
    // Nothing has been applied to this profile yet; the start state must hide all warehouses, not
    // show them.
    EXPECT_EQ(GetWHFilter(QStringLiteral("wid")), u" and wid in (-1)");
}

TEST_F(WarehouseFilter, TakesOnlyAColumnName)
{
    // The name becomes part of the SQL text, so just an identifier with at most one qualifier
    // passes: "wm.wid" is taken, "w.wid.x" and a leading digit are not.
    for (const char *name : {"wid) or (1=1", "", "w.wid.x", "1wid", "wid;"})
        EXPECT_THROW(GetWHFilter(QString::fromUtf8(name)), std::invalid_argument) << name;
    EXPECT_NO_THROW(GetWHFilter(QStringLiteral("wm.wid")));
}

// --- Right checks ---

class RightChecks : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        const FieldDefs fields{{QStringLiteral("funid"), TFieldType::Integer},   {QStringLiteral("classname"), TFieldType::String, 64},
                               {QStringLiteral("canview"), TFieldType::Integer}, {QStringLiteral("caninsert"), TFieldType::Integer},
                               {QStringLiteral("canmodify"), TFieldType::Integer}, {QStringLiteral("candelete"), TFieldType::Integer},
                               {QStringLiteral("canpost"), TFieldType::Integer}};
        // After id and class come view, insert, modify, delete and post. The cases below expect
        // the 2 and the -1 to count as not granted, like 0. One class is stored with the leading T
        // and one without, which the lookup by class depends on.
        UserAccess().loadPacket({fields,
                                 {{10, QStringLiteral("TfmWaybill"), 1, 1, 0, 2, 1},
                                  {11, QStringLiteral("fmPayDoc"), 1, 0, -1, 0, 0}}});
    }
};

struct RightCase
{
    const char *className;
    AccessRight right;
    bool granted;
};

void PrintTo(const RightCase &c, std::ostream *os)
{
    *os << c.className << ' ' << int(c.right);
}

class RightsByClass : public RightChecks, public ::testing::WithParamInterface<RightCase>
{};

// The T is tried on the name asked for, not taken off it: "fmWaybill" finds the stored
// "TfmWaybill", but "TfmPayDoc" does not find the stored "fmPayDoc". Letter case counts, so
// "tfmwaybill" finds nothing and is denied.
TEST_P(RightsByClass, AreFoundWithOrWithoutTheLeadingT)
{
    EXPECT_EQ(GetUserAccessByClass(QString::fromUtf8(GetParam().className), GetParam().right), GetParam().granted);
}

INSTANTIATE_TEST_SUITE_P(Cases, RightsByClass,
                         ::testing::Values(RightCase{"fmWaybill", arView, true}, RightCase{"TfmWaybill", arInsert, true},
                                           RightCase{"fmWaybill", arModify, false},
                                           RightCase{"fmWaybill", arDelete, false}, RightCase{"fmWaybill", arPost, true},
                                           RightCase{"fmPayDoc", arView, true}, RightCase{"fmPayDoc", arModify, false},
                                           RightCase{"TfmPayDoc", arView, false}, RightCase{"tfmwaybill", arView, false},
                                           RightCase{"fmUnknown", arView, false}));

TEST_F(RightChecks, RightsByFunctionIdDenyUnknownIds)
{
    EXPECT_TRUE(GetUserAccessByFunID(10, arInsert));
    EXPECT_FALSE(GetUserAccessByFunID(11, arInsert));
    EXPECT_FALSE(GetUserAccessByFunID(99, arView));
}

TEST_F(RightChecks, NothingIsGrantedBeforeTheRightsAreLoaded)
{
    // Closes the set that SetUp filled; a lookup on a closed set has to answer no instead of
    // failing.
    UserAccess().close();
    EXPECT_FALSE(GetUserAccessByClass(QStringLiteral("fmWaybill"), arView));
    EXPECT_FALSE(GetUserAccessByFunID(10, arView));
}

// --- Stored texts and the ini file ---

TEST(ProgramParameterText, IsOneOrZeroForSwitchesAndTheTextOtherwise)
{
    // Switches need this form because LoadPrgParams takes "1" as on and "0" as off.
    EXPECT_EQ(PrgParamText(true), u"1");
    EXPECT_EQ(PrgParamText(false), u"0");
    EXPECT_EQ(PrgParamText(3.5), u"3.5");
    EXPECT_EQ(PrgParamText(7), u"7");
    EXPECT_EQ(PrgParamText(QStringLiteral("abc")), u"abc");
}

class ClientIni : public ClientRuntimeTest
{
protected:
    // Replaces any earlier file at that path, since WriteOnly truncates. The check is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    QString writeIni(const QByteArray &text)
    {
        const QString path = QDir(homePath()).filePath(QStringLiteral("vt_client.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
};

TEST_F(ClientIni, GivesFontsAndTheLanguageOfAmountsInWords)
{
    ProfileValues values;
    ReadClientIni(writeIni("[font]\nEditsFont=Arial\nMainFont=Verdana\nMainFontSize=5\nMainFontColor=255\n"
                           "GridsFont=Courier\nGridsFontSize=12\nGridsFontColor=abc\nMainCharset=204\n"
                           "[lng]\nInWordsRepLang=eng\n"),
                  values);
    EXPECT_EQ(values.EditsFont, u"Arial");
    EXPECT_EQ(values.UserMainFont.Name, u"Verdana");
    EXPECT_EQ(values.UserMainFont.Size, 10) << "sizes of 5 and less are ignored";
    EXPECT_EQ(values.UserMainFont.Color, 255);
    EXPECT_EQ(values.UserGridFont.Name, u"Courier");
    EXPECT_EQ(values.UserGridFont.Size, 12);
    EXPECT_EQ(values.UserGridFont.Color, 0) << "a colour that is no number reads as 0";
    EXPECT_EQ(values.UserMainFont.Charset, 204);
    EXPECT_EQ(values.UserGridFont.Charset, 204);
    EXPECT_EQ(values.InWordsRepLang, u"ENG");
}

TEST_F(ClientIni, AMissingFileOrCharsetKeepsTheDefaults)
{
    ProfileValues values;
    ReadClientIni(QDir(homePath()).filePath(QStringLiteral("none.ini")), values);
    // Both reads go into the same values: a missing file and a charset of -1 each have to leave
    // the defaults in place.
    ReadClientIni(writeIni("[font]\nMainCharset=-1\n"), values);
    const ClientFont defaults;
    EXPECT_EQ(values.UserMainFont.Name, defaults.Name);
    EXPECT_EQ(values.UserMainFont.Size, defaults.Size);
    EXPECT_EQ(values.UserMainFont.Charset, defaults.Charset);
    EXPECT_EQ(values.InWordsRepLang, u"RUS");
}

// --- The whole load on a server ---

// The cases share one server; a case that changes a stored parameter puts it back.
class ProfileOnServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // Runs once for the suite. The seed and the extra settings are written straight to the
    // database before the server starts; the tests then rely on these values, such as the stored
    // MatPrecision of 3.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        SeedBuilder seed;
        seed.baseCurrency(1, "Hryvnia", "UAH").with({{"repshortname", "hrn"}, {"repfracname", "kop"}, {"curtype", 0}});
        seed.currency(2, "Euro", "EUR");
        seed.warehouse(2, "Second");
        seed.warehouse(3, "Third");
        // Warehouse 2 is left out, which gives the viewer the filter "1,3".
        seed.allowWarehouses(TestServer::ViewerId, {1, 3});
        seed.grant(TestServer::ViewerId, "f_ShowPrices", SeedBuilder::View);
        seed.grant(TestServer::ViewerId, "TfmUserMonitor", SeedBuilder::View);
        // Program parameters are the whole database's: they change with the settings' right.
        seed.grant(TestServer::ViewerId, "TfrmOptions", SeedBuilder::View | SeedBuilder::Modify);
        seed.ownEnterprise(7, "Own").with("def", 1);
        // The literal 5 in these statements has to agree with TestServer::ViewerId, because the
        // values are expected in the viewer's profile. Setting printtype to null prepares the
        // check that PrintType keeps its start value.
        const QStringList settings{
            QStringLiteral("update commonparams set nds = 18, chargetype = 1, potype = 2, printtype = null"),
            QStringLiteral("update profiles set istyle = 1, oddcolor = 255 where userid = 5"),
            QStringLiteral("insert into profcommon (profid, checkcurrency, wboutautowh, accoutautowh, rptype) "
                           "values (5, 0, 1, 0, 2)"),
            QStringLiteral("insert into profdocparams (profid, doctype, allowzero, defamount, checked, autonum, "
                           "prefix, suffix) values (5, 2, 1, 5, 0, 0, 'OUT-', '/24')"),
            QStringLiteral("insert into prgparams (parname, parvalue) values ('MatPrecision', '3')"),
            QStringLiteral("insert into prgparams (parname, parvalue) values ('WBInAutoPrice', '1')"),
            QStringLiteral("update entparams set logo = 'LOGO'")};
        executeOn(server->databasePath(), seed.statements() + settings);
        server->start();
    }
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        dataModule = dataModuleFor(*server);
    }

    // The login is checked with EXPECT, as the function returns a reference; after a failed login
    // the test goes on with the same connection. The connection comes from dataModule and must not
    // be used after it is gone.
    TdnSocketConnection &logIn(const QString &login, const QString &password)
    {
        TdnSocketConnection &connection = dataModule->SConnection();
        EXPECT_EQ(Login(connection, ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        return connection;
    }

    // Reads the parameters through the provider into fresh values instead of looking at Profile(),
    // so the answer is what the server holds now and not what the session loaded earlier.
    ProfileValues storedParams(TdnSocketConnection &connection)
    {
        TdnClientDataSet params;
        params.setConnection(&connection);
        params.setProviderName(QStringLiteral("pPrgParams_List"));
        params.open();
        ProfileValues values;
        LoadPrgParams(params, values);
        return values;
    }

    std::unique_ptr<TdmData> dataModule;
};

TEST_F(ProfileOnServer, LoadsTheUsersProfileSettingsAndRights)
{
    // Has to be in the registry before InitProfile, which picks it up: the stored 0 is seen below
    // as FilterOnSearch being false. NextCtrlOnEnter is not written here and is expected to be
    // true.
    ASSERT_TRUE(WriteToRegInt(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("FilterOnSearch"), 0,
                              RegRoot::HKCU));
    InitProfile(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword));
    const ProfileValues &p = Profile();
    EXPECT_EQ(p.BaseCurrShortName, u"UAH");
    EXPECT_EQ(p.BaseCurrID, 1);
    EXPECT_EQ(p.BaseCurrRepShortName, u"hrn");
    EXPECT_EQ(p.BaseCurrRepFracName, u"kop");
    EXPECT_TRUE(dataModule->cdsEnt().isActive());
    EXPECT_EQ(dataModule->CurrentEnt().ID(), 7) << "the default own enterprise";
    EXPECT_EQ(p.ProfID, TestServer::ViewerId);
    EXPECT_EQ(p.IStyle, 1);
    EXPECT_EQ(p.OddColor, 255);
    EXPECT_FALSE(p.FilterOnSearch);
    EXPECT_TRUE(p.NextCtrlOnEnter);
    EXPECT_EQ(p.NDS, 18);
    EXPECT_EQ(p.ChargeType, 1);
    EXPECT_EQ(p.POType, 2);
    EXPECT_EQ(p.PrintType, 1) << "an empty print type keeps the start value";
    EXPECT_FALSE(p.CheckCurrency);
    EXPECT_TRUE(p.WBOutAutoWH);
    EXPECT_EQ(p.RPType, 2);
    // DocSettings is indexed from 0, so [1] is document type 2, the one seeded with OUT-; [0] is
    // type 1, for which no row is seeded here and which numbers by default.
    EXPECT_EQ(p.DocSettings[1].Prefix, u"OUT-");
    EXPECT_FALSE(p.DocSettings[1].AutoNum);
    EXPECT_TRUE(p.DocSettings[0].AutoNum);
    EXPECT_EQ(p.EntLogo, QByteArray("LOGO"));
    EXPECT_EQ(p.MatPrecision, -3);
    EXPECT_TRUE(p.WBInAutoPrice);
    // Follows from the amount precision: 3 stored places give up to three optional decimals.
    EXPECT_EQ(CurrentDisplayFormats().AmountFormat, u",0.###");
    EXPECT_EQ(p.WHFilter, u"1,3");
    EXPECT_TRUE(p.ShowPrices);
    EXPECT_FALSE(p.ShowBalance) << "no row grants the balances";
    EXPECT_TRUE(GetUserAccessByClass(QStringLiteral("fmTestItems"), arView));
    EXPECT_FALSE(GetUserAccessByClass(QStringLiteral("fmTestItems"), arInsert));
}

TEST_F(ProfileOnServer, TheAdministratorHasEveryRightAndWarehouse)
{
    int loads = 0;
    // The lambda has no receiver object, so it runs directly when the signal is emitted, and the
    // count is up to date when InitProfile returns.
    QObject::connect(session.get(), &ClientSession::profileLoaded, [&] { ++loads; });
    InitProfile(logIn(TestServer::AdminLogin, TestServer::AdminPassword));
    EXPECT_EQ(loads, 1);
    // SetUpTestSuite grants the administrator no warehouse and no function; the account itself has
    // to bring these rights.
    EXPECT_EQ(Profile().WHFilter, u"*");
    EXPECT_TRUE(Profile().ShowPrices);
    EXPECT_TRUE(Profile().ShowBalance);
    EXPECT_TRUE(GetUserAccessByClass(QStringLiteral("fmTestItems"), arPost));
}

TEST_F(ProfileOnServer, AProgramParameterIsReplacedAndReadBack)
{
    TdnSocketConnection &connection = logIn(TestServer::ViewerLogin, TestServer::ViewerPassword);
    // The precision is passed as a positive number of places; reading it back turns 5 into -5.
    SavePrgParam(connection, QStringLiteral("MatPrecision"), 5);
    SavePrgParam(connection, QStringLiteral("WBInAutoPrice"), false);
    SavePrgParam(connection, QStringLiteral("WBOutCheckDC"), true);
    const ProfileValues stored = storedParams(connection);
    EXPECT_EQ(stored.MatPrecision, -5);
    EXPECT_FALSE(stored.WBInAutoPrice);
    EXPECT_TRUE(stored.WBOutCheckDC);
    EXPECT_FALSE(connection.InTransaction());

    // Puts the shared database back for the other cases, which expect -3 and the automatic price
    // switched on. The checks above are EXPECTs, so a failed one does not skip these lines.
    SavePrgParam(connection, QStringLiteral("MatPrecision"), 3);
    SavePrgParam(connection, QStringLiteral("WBInAutoPrice"), true);
    SavePrgParam(connection, QStringLiteral("WBOutCheckDC"), false);
}

TEST_F(ProfileOnServer, AProgramParameterSavedInsideATransactionGoesWithIt)
{
    TdnSocketConnection &connection = logIn(TestServer::ViewerLogin, TestServer::ViewerPassword);
    // The save joins the open transaction instead of committing by itself. So the 6 vanishes with
    // the rollback, and the seeded 3 is read again as -3.
    TrStart(connection);
    SavePrgParam(connection, QStringLiteral("MatPrecision"), 6);
    EXPECT_TRUE(connection.InTransaction()) << "the caller's transaction is still open";
    TrRollback(connection);
    EXPECT_EQ(storedParams(connection).MatPrecision, -3);
}

TEST_F(ProfileOnServer, TheUsersActivityReachesTheServer)
{
    TdnSocketConnection &connection = logIn(TestServer::ViewerLogin, TestServer::ViewerPassword);
    SetUserActivity(connection, 9001);
    TdnClientDataSet users;
    users.setConnection(&connection);
    users.setProviderName(QStringLiteral("pSysActiveUsers_List"));
    users.open();
    // The sessions of the viewer that earlier cases closed may still be listed.
    EXPECT_TRUE(users.locate(QStringLiteral("userid;funid"), {TestServer::ViewerId, 9001}));
}

} // namespace
