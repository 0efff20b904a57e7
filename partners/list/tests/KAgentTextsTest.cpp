// The words the partner list writes for the codes of a partner row.

#include "common/CountryRules.h"
#include "partners/list/KAgentTexts.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <gtest/gtest.h>

// Checks the functions that turn a partner row's codes into text keys, captions and a filter
// condition. The first two groups are tables of cases run through one parameterized test each, so
// a new code needs only a new row. The posts are compared with the loaded client texts and so need
// the client runtime; the other tests call plain functions.
struct RoleCase
{
    int kakind;
    int ktype;
    const char *key;
};

class RoleText : public ::testing::TestWithParam<RoleCase>
{
};

TEST_P(RoleText, FollowsTheRoleAndForSuppliersTheKind)
{
    EXPECT_EQ(roleTextKey(GetParam().kakind, GetParam().ktype), QLatin1StringView(GetParam().key));
}

// The role decides first: 1 is always expected as "Client" and 2 as "SupplierClient", even for an
// employee or an own enterprise. Only role 0 looks at the kind.
INSTANTIATE_TEST_SUITE_P(Roles, RoleText,
                         ::testing::Values(RoleCase{0, ktEmployee, "Worker"}, RoleCase{0, ktOwnEnterprise, "OwnEnt"},
                                           RoleCase{0, ktFirm, "Supplier"}, RoleCase{0, ktPrivatePerson, "Supplier"},
                                           RoleCase{1, ktFirm, "Client"}, RoleCase{1, ktEmployee, "Client"},
                                           RoleCase{2, ktPrivatePerson, "SupplierClient"},
                                           RoleCase{2, ktOwnEnterprise, "SupplierClient"}));

struct RulesCase
{
    int accRules;
    const char *bankCode;
    bool taxCodes;
};

class AccountingRules : public ::testing::TestWithParam<RulesCase>
{
};

TEST_P(AccountingRules, NameTheBankCodeAndShowTheTaxCodesOnlyWhereTheyExist)
{
    EXPECT_EQ(bankCodeKey(GetParam().accRules), QLatin1StringView(GetParam().bankCode));
    EXPECT_EQ(showsTaxCodes(GetParam().accRules), GetParam().taxCodes);
}

// Spain stands for rules with no case of their own here: it expects the same as the general ones.
INSTANTIATE_TEST_SUITE_P(Rules, AccountingRules,
                         ::testing::Values(RulesCase{arcGeneral, "ABA", false}, RulesCase{arcUSA, "ABA", false},
                                           RulesCase{arcRussia, "BIC", true}, RulesCase{arcUkraine, "MFO", true},
                                           RulesCase{arcSpain, "ABA", false}));

TEST(KindFilter, NarrowsTheListToOneKindOrNone)
{
    // The condition begins with " and " because it is appended to a query that already has one.
    // Every kind adds nothing; otherwise the number is the kind itself and not the filter, which
    // is one higher: filter 4 gives ktype=3.
    const std::pair<int, QString> cases[]{{AllKinds, QString()},
                                          {kindFilterOf(ktFirm), QStringLiteral(" and ka.ktype=0")},
                                          {kindFilterOf(ktOwnEnterprise), QStringLiteral(" and ka.ktype=3")}};
    for (const auto &[filter, condition] : cases)
        EXPECT_EQ(kindCondition(filter), condition) << filter;
}

class PostText : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
    }
};

TEST_F(PostText, NamesTheDirectorAndTheChiefAccountantElseTheTextTyped)
{
    const QString director = GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("Director"));
    const QString accountant = GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("Buh"));
    // Were the texts not loaded, both sides of the comparisons below could be empty and agree.
    ASSERT_FALSE(director.isEmpty());
    struct Case
    {
        QVariant jobtype;
        QString job;
        QString employee;
        QString person;
    };
    // Codes 0 and 1 win over the typed "Head" in both functions. Code 5 is where they part:
    // jobText still names the accountant, postText gives the typed "Driver". Without a code both
    // give the typed text.
    const Case cases[]{{0, QStringLiteral("Head"), director, director},
                       {1, QStringLiteral("Head"), accountant, accountant},
                       {5, QStringLiteral("Driver"), accountant, QStringLiteral("Driver")},
                       {QVariant(), QStringLiteral("Storekeeper"), QStringLiteral("Storekeeper"), QStringLiteral("Storekeeper")}};
    for (const Case &c : cases) {
        EXPECT_EQ(jobText(c.jobtype, c.job), c.employee) << c.job.toStdString();
        EXPECT_EQ(postText(c.jobtype, c.job), c.person) << c.job.toStdString();
    }
}
