// A check constraint or an exception of our procedures that refuses a change
// reaches the user in words, through a real server and database: the rule
// broken, or the exception's own message without the engine's wrapping.

#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/TxLngManager.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "testsupport/SharedTestServer.h"

namespace {

SeedBuilder refusedRows()
{
    SeedBuilder seed;
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goodsGroup(10, QStringLiteral("tools"));
    seed.goodsGroup(11, QStringLiteral("drills"), 10);
    seed.goods(100, QStringLiteral("drill"), 11);
    seed.goods(101, QStringLiteral("bit"), 11);
    seed.row(QStringLiteral("pricelist")).with({{"plid", 7}, {"name", QStringLiteral("retail")}});
    seed.row(QStringLiteral("plrows")).with({{"plid", 7}, {"pldetid", 1}, {"matid", 100}, {"isgroup", 0}});
    return seed;
}

struct RefusalCase
{
    const char *name;
    const char *provider;
    ProviderParams params;
    // The words the user reads, from the language files.
    std::function<QString()> words;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

QString text(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

class DatabaseRefusals : public WithSharedTestServer<ClientRuntimeTest>, public ::testing::WithParamInterface<RefusalCase>
{
protected:
    static void SetUpTestSuite() { startSharedServer(refusedRows()); }

    // The refusal of the call as the user reads it, in the language `index` of lng.ini.
    QString refusalOf(const RefusalCase &c, int language)
    {
        loadClientTexts();
        LangManager()->setActiveLngIndex(language);
        auto connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        try {
            ExecuteProvider(*connection, QLatin1StringView(c.provider), c.params);
        } catch (const RefusalError &error) {
            return error.message();
        }
        ADD_FAILURE() << "no refusal in words";
        return {};
    }
};

TEST_P(DatabaseRefusals, AreToldInWordsInEachLanguage)
{
    for (int language = 0; language < 4; ++language) {
        const QString refusal = refusalOf(GetParam(), language);
        EXPECT_EQ(refusal, GetParam().words()) << "language " << language;
        for (const char *engineWord : {"CHECK", "exception", "E_", "CK_", "At procedure", "At trigger"})
            EXPECT_FALSE(refusal.contains(QLatin1StringView(engineWord))) << refusal.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DatabaseRefusals,
    ::testing::Values(
        RefusalCase{"AGoodsItemAsItsOwnAnalogue", "pMatChange_Ins",
                    {{QStringLiteral("matid"), 100}, {QStringLiteral("changeid"), 100}, {QStringLiteral("notes"), QVariant()}},
                    [] { return text("DbRules", "ck_matchange_other"); }},
        RefusalCase{"ABundleLineOfNoQuantity", "pBundle_Ins",
                    {{QStringLiteral("bundleid"), 100},
                     {QStringLiteral("pos"), 1},
                     {QStringLiteral("itemtype"), 0},
                     {QStringLiteral("itemid"), 101},
                     {QStringLiteral("quantity"), 0}},
                    [] { return text("DbRules", "ck_matkits_quantity"); }},
        // A rule without words of its own is told as one.
        RefusalCase{"AMeasureOfANegativeKey", "pMeasures_Ins",
                    {{QStringLiteral("mid"), -3},
                     {QStringLiteral("name"), QStringLiteral("gram")},
                     {QStringLiteral("shortname"), QStringLiteral("g")},
                     {QStringLiteral("code"), QVariant()},
                     {QStringLiteral("def"), 0},
                     {QStringLiteral("deleted"), 0}},
                    [] { return text("DbRefusal", "BrokenRule"); }},
        RefusalCase{"AGroupUnderItsOwnSubgroup", "pMatGroup_UpdParent",
                    {{QStringLiteral("grpid"), 10}, {QStringLiteral("pid"), 11}},
                    [] { return text("DbExceptions", "e_matgroup_cycle"); }},
        // The exception's parameters take their places in the words.
        RefusalCase{"GoodsShownInAPriceList", "pMat_Del", {{QStringLiteral("matid"), 100}},
                    [] { return text("DbExceptions", "e_materials_in_pricelist").arg(100).arg(7); }}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

} // namespace
