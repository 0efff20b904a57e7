// The rules of the goods card's pages that need no server: the VAT state and
// what it saves, the bundle order, the id list of several goods and the web
// alias and fill rules.

#include "catalog/card/pages/BundleComposition.h"
#include "catalog/card/pages/MultiEditUpdate.h"
#include "catalog/card/pages/VatRule.h"
#include "catalog/card/pages/WebRules.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// ---- VAT ----

constexpr double DefaultRate = 20;

// The grpid read with the row tells where the rule comes from: -1 means none was found, 0 that the
// value belongs to the goods, and a positive id that it was inherited from that group. The value's
// sign then decides the subject flag, so 7.0 gives a taxed state at rate 7 and -1.0 an exempt one.
TEST(VatState, LoadedFromTheGoodsRow)
{
    const struct
    {
        const char *what;
        int grpid;
        QString grpname;
        QVariant nds;
        // The two exemptions load differently. An inherited one keeps -1 as the rate and again
        // beside the group's name, so that it can be restored later. An own one puts the default
        // rate 20 in place of -1 and remembers no group.
        VatState expected;
    } cases[] = {
        {"no rule anywhere", -1, QString(), QVariant(), {true, DefaultRate, VatNote::FromOptions, false, {}, 0}},
        {"inherited rate", 4, QStringLiteral("Tools"), 7.0, {true, 7, VatNote::FromGroup, false, "Tools", 7}},
        {"inherited exemption", 4, QStringLiteral("Books"), -1.0, {false, -1, VatNote::FromGroup, false, "Books", -1}},
        {"own rate", 0, QString(), 10.0, {true, 10, VatNote::Own, true, {}, 0}},
        {"own exemption", 0, QString(), -1.0, {false, DefaultRate, VatNote::NoVat, true, {}, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VatRule::ofGoods(c.grpid, c.grpname, c.nds, DefaultRate), c.expected) << c.what;
}

// For a group the rule is its own when agrpid equals the group's id, not when it is 0 as for
// goods. With group 9, agrpid 9 is an own rule, 2 is a rule from above and -1 is no rule. A rate
// of 0.0 still leaves the group subject to VAT; the exemption is the negative value.
TEST(VatState, LoadedFromTheGroupRow)
{
    constexpr int Group = 9;
    const struct
    {
        const char *what;
        int agrpid;
        QVariant ands;
        QString agrpname;
        VatState expected;
    } cases[] = {
        {"no rule anywhere", -1, QVariant(), QString(), {true, DefaultRate, VatNote::FromOptions, false, {}, 0}},
        {"inherited from above", 2, 5.0, QStringLiteral("All"), {true, 5, VatNote::FromGroup, false, "All", 5}},
        {"own rate", Group, 0.0, QStringLiteral("Food"), {true, 0, VatNote::Own, true, {}, 0}},
        {"own exemption", Group, -1.0, QStringLiteral("Food"), {false, DefaultRate, VatNote::NoVatGroup, true, {}, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VatRule::ofGroup(Group, c.agrpid, c.ands, c.agrpname, DefaultRate), c.expected) << c.what;
}

// What is saved depends on the own-rule flag first: without it a null goes out and the item goes
// on inheriting. With it the rate is written, or -1 when the item is exempt.
TEST(VatState, WhatTheSaveWritesForGoodsAndGroups)
{
    const VatState inherited = VatRule::ofGoods(4, QStringLiteral("Tools"), 7.0, DefaultRate);
    const VatState ownRate = VatRule::ofGoods(0, QString(), 10.0, DefaultRate);
    const VatState ownExemption = VatRule::ofGoods(0, QString(), -1.0, DefaultRate);
    VatState unchecked = inherited;
    // The group flag passed here affects just the note that is shown, so the same state can serve
    // both the goods and the group column below.
    VatRule::setSubject(unchecked, false, true);
    VatState retyped = inherited;
    VatRule::setRate(retyped, 12.5);
    VatState removed = ownRate;
    // Removing the rule has to clear the own-rule flag as well as the rate, or the save would
    // write the default 20 as a rate of the item's own instead of a null.
    VatRule::removeOwnRule(removed, DefaultRate);
    const struct
    {
        const char *what;
        VatState state;
        QVariant goods;
        QVariant group;
    } cases[] = {
        {"untouched inherited rule", inherited, QVariant(), QVariant()},
        {"untouched own rate", ownRate, 10.0, 10.0},
        {"untouched own exemption", ownExemption, -1.0, -1.0},
        {"box unchecked", unchecked, -1.0, -1.0},
        {"rate typed", retyped, 12.5, 12.5},
        {"own rule removed", removed, QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VatRule::savedValue(c.state, false), c.goods) << c.what << " (goods)";
        EXPECT_EQ(VatRule::savedValue(c.state, true), c.group) << c.what << " (group)";
    }
}

// This is the one place where the two savings part: an exempt state without the own-rule flag
// gives -1 for a group but null for goods.
TEST(VatState, AGroupUncheckedWithoutAnOwnRuleStillSavesAnExemption)
{
    VatState state = VatRule::ofGroup(9, -1, QVariant(), QString(), DefaultRate);
    // The field is set directly because setSubject would also set the own-rule flag, and the case
    // under test would be gone.
    state.subject = false;
    EXPECT_EQ(VatRule::savedValue(state, true), QVariant(-1.0));
    EXPECT_EQ(VatRule::savedValue(state, false), QVariant()) << "goods follow the own-rule flag";
}

// Each call of setSubject makes the rule the item's own, even when the box was already checked.
// The note does not always follow that flag: a checked item loaded from a group still reads
// FromGroup, while an unchecked one gets NoVat or, for a group, NoVatGroup.
TEST(VatState, TheNoteFollowsTheSubjectSwitch)
{
    const struct
    {
        const char *what;
        VatState start;
        bool subject;
        bool isGroup;
        VatNote note;
    } cases[] = {
        {"checked, inherited", VatRule::ofGoods(4, "Tools", 7.0, DefaultRate), true, false, VatNote::FromGroup},
        {"checked, default", VatRule::ofGoods(-1, {}, {}, DefaultRate), true, false, VatNote::FromOptions},
        {"checked, own", VatRule::ofGoods(0, {}, 3.0, DefaultRate), true, false, VatNote::Own},
        {"unchecked goods", VatRule::ofGoods(0, {}, 3.0, DefaultRate), false, false, VatNote::NoVat},
        {"unchecked group", VatRule::ofGroup(9, 9, 3.0, "G", DefaultRate), false, true, VatNote::NoVatGroup},
    };
    for (const auto &c : cases) {
        VatState state = c.start;
        VatRule::setSubject(state, c.subject, c.isGroup);
        EXPECT_EQ(state.note, c.note) << c.what;
        EXPECT_TRUE(state.ownRule) << c.what;
    }
}

// Removal reads nothing from the server. It goes back to the group name and rate that the state
// has carried since loading, so setRate must leave those two alone: after 15 is typed, the
// exemption from Books comes back as -1.
TEST(VatState, RemovingTheOwnRuleShowsWhatIsInherited)
{
    VatState fromGroup = VatRule::ofGoods(4, QStringLiteral("Books"), -1.0, DefaultRate);
    VatRule::setRate(fromGroup, 15);
    VatRule::removeOwnRule(fromGroup, DefaultRate);
    EXPECT_EQ(fromGroup, (VatState{false, -1, VatNote::FromGroup, false, "Books", -1}));

    // Loaded with id 0, the state knows of no group, so removal falls back to the default rate 20
    // and the FromOptions note.
    VatState fromOptions = VatRule::ofGoods(0, QString(), 15.0, DefaultRate);
    VatRule::removeOwnRule(fromOptions, DefaultRate);
    EXPECT_EQ(fromOptions, (VatState{true, DefaultRate, VatNote::FromOptions, false, {}, 0}));
}

// ---- bundles ----

BundleComponent goods(int id)
{
    // The letter before the id keeps goods and services apart in the texts of order(), which
    // prints names and no kinds.
    return {BundleItemKind::Goods, id, QStringLiteral("g%1").arg(id), {}, {}, 1, 0};
}

BundleComponent service(int id)
{
    return {BundleItemKind::Service, id, QStringLiteral("s%1").arg(id), {}, {}, 1, 0};
}

// Joins the components in list order as name@position, so one comparison checks both the sequence
// and the stored numbers.
QString order(const BundleComposition &bundle)
{
    QStringList shown;
    for (const BundleComponent &c : bundle.components())
        shown.append(QStringLiteral("%1@%2").arg(c.name).arg(c.pos));
    return shown.join(u' ');
}

// Kind is compared before position: the service at 2 still comes after the goods at 7. Among the
// goods, 11 and 12 share position 2 and stay as they were given, then comes 10, and the numbers
// are rewritten from 1 to 4.
TEST(BundleOrder, StoredRowsAreShownGoodsFirstInPositionOrderAndRenumbered)
{
    BundleComposition bundle;
    BundleComponent a = goods(10);
    a.pos = 7;
    BundleComponent b = service(10);
    b.pos = 2;
    BundleComponent c = goods(11);
    c.pos = 2;
    BundleComponent d = goods(12);
    d.pos = 2;
    bundle.assign({a, b, c, d});
    EXPECT_EQ(order(bundle), "g11@1 g12@2 g10@3 s10@4") << "equal positions keep their stored order";
    EXPECT_EQ(bundle.ofKind(BundleItemKind::Service).size(), 1);
}

// Appending goes to the end of the component's own kind, so goods added after a service still land
// in front of it. An id alone doesn't identify a component; the kind is needed too.
TEST(BundleOrder, AGoodsItemAndAServiceWithTheSameIdStayApart)
{
    BundleComposition bundle;
    bundle.append(service(5));
    bundle.append(goods(5));
    EXPECT_EQ(order(bundle), "g5@1 s5@2");
    EXPECT_EQ(bundle.components().at(0).kind, BundleItemKind::Goods);
    EXPECT_EQ(bundle.components().at(1).kind, BundleItemKind::Service);
}

// Indexes count from 0 over the whole list, and the result is the index where the component ends
// up, or -1 when nothing moved. Dragging 0 onto 2 first takes g1 out, which shifts g3 to index 1,
// so g1 lands at 1. A target of -1 means the end of the same kind: index 3 for goods, 5 for
// services. A drop onto itself or onto the other kind is refused.
TEST(BundleOrder, ADragPutsTheComponentBeforeTheTargetAndRenumbersAll)
{
    const struct
    {
        int from;
        int onto;
        int movedTo;
        const char *order;
    } cases[] = {
        {0, 2, 1, "g2@1 g1@2 g3@3 g4@4 s1@5 s2@6"},
        {0, 3, 2, "g2@1 g3@2 g1@3 g4@4 s1@5 s2@6"},
        {3, 1, 1, "g1@1 g4@2 g2@3 g3@4 s1@5 s2@6"},
        {1, -1, 3, "g1@1 g3@2 g4@3 g2@4 s1@5 s2@6"},
        {5, 4, 4, "g1@1 g2@2 g3@3 g4@4 s2@5 s1@6"},
        {4, -1, 5, "g1@1 g2@2 g3@3 g4@4 s2@5 s1@6"},
        {2, 2, -1, "g1@1 g2@2 g3@3 g4@4 s1@5 s2@6"},
        {0, 4, -1, "g1@1 g2@2 g3@3 g4@4 s1@5 s2@6"},
        {5, 0, -1, "g1@1 g2@2 g3@3 g4@4 s1@5 s2@6"},
    };
    for (const auto &c : cases) {
        // Each case builds its own bundle, since a move changes the order that the next case would
        // start from.
        BundleComposition bundle;
        for (int id = 1; id <= 4; ++id)
            bundle.append(goods(id));
        bundle.append(service(1));
        bundle.append(service(2));
        ASSERT_EQ(order(bundle), "g1@1 g2@2 g3@3 g4@4 s1@5 s2@6");
        EXPECT_EQ(bundle.move(c.from, c.onto), c.movedTo) << c.from << " onto " << c.onto;
        EXPECT_EQ(order(bundle), c.order) << c.from << " onto " << c.onto;
    }
}

TEST(BundleOrder, RemovingAComponentClosesTheGap)
{
    BundleComposition bundle;
    bundle.append(goods(1));
    bundle.append(goods(2));
    bundle.append(service(3));
    bundle.remove(1);
    // Two components are left by now, so index 7 is out of range and the call must change nothing.
    bundle.remove(7);
    EXPECT_EQ(order(bundle), "g1@1 s3@2");
}

// ---- several goods at once ----

TEST(MultiEditIds, AreParsedStrictly)
{
    // Empty pieces between commas are skipped and blanks around a number are dropped, while an
    // empty text gives an empty list.
    EXPECT_EQ(MultiEditUpdate::parseIds(QStringLiteral("3,5,,7")), (QList<int>{3, 5, 7}));
    EXPECT_EQ(MultiEditUpdate::parseIds(QStringLiteral(" 12 , 4")), (QList<int>{12, 4}));
    EXPECT_TRUE(MultiEditUpdate::parseIds(QString()).isEmpty());
    // One bad piece rejects the whole list: "3,x" throws instead of returning 3. Zero and negative
    // numbers are refused too, so the ids that come back are positive.
    for (const char *bad : {"3,x", "3;4", "1) or (1=1", "-4", "0", "2.5"})
        EXPECT_THROW(MultiEditUpdate::parseIds(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

// ---- web ----

TEST(WebAlias, RunsOfNonLatinWordCharactersBecomeOneUnderscore)
{
    // A run collapses as a whole: the blank, dash and blank before 2020 give a single underscore,
    // and a name wholly in Cyrillic shrinks to "_". Underscores already in the name stay, and one
    // at the end is not trimmed.
    const struct
    {
        QString name;
        QString alias;
    } cases[] = {
        {QStringLiteral("Red Wine 0.7 l"), QStringLiteral("Red_Wine_0_7_l")},
        {QStringLiteral("Красное вино"), QStringLiteral("_")},
        {QStringLiteral("Vino tinto — 2020"), QStringLiteral("Vino_tinto_2020")},
        {QStringLiteral("snake_case-name!"), QStringLiteral("snake_case_name_")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebRules::aliasFromName(c.name), c.alias) << c.name.toStdString();
}

TEST(WebTexts, BlankTextsAreFilledAndTypedOnesKept)
{
    WebRules::WebTexts texts;
    texts.descr = QStringLiteral("typed");
    // A text of blanks alone counts as empty, so the card's name replaces it.
    texts.metaTitle = QStringLiteral("  ");
    const WebRules::CardTexts card{QStringLiteral("Drill"), QStringLiteral("D-1"), QStringLiteral("label"),
                                   QStringLiteral("Maker"), QStringLiteral("Norway")};
    WebRules::copyFromMain(texts, card);
    EXPECT_EQ(texts.name, u"Drill");
    EXPECT_EQ(texts.shortDescr, u"Drill (D-1)");
    EXPECT_EQ(texts.descr, u"typed");
    // The details are joined with CRLF from name, article, maker and country; the card's label is
    // not among them.
    EXPECT_EQ(texts.details, u"Drill\r\nD-1\r\nMaker\r\nNorway");
    EXPECT_EQ(texts.metaTitle, u"Drill");
    EXPECT_EQ(texts.metaKeywords, u"Drill");
    EXPECT_EQ(texts.metaDescr, u"Drill");
}

// Within a shop the price category comes first, then the texts by language, then the groups. A
// shop that lacks nothing gets no line, and an empty report means there is nothing to complain of.
TEST(WebCheck, TheReportNamesWhatEachPostingShopLacks)
{
    const WebRules::GapCaptions captions{QStringLiteral("Web"),   QStringLiteral("Price category"),
                                         QStringLiteral("Name"),  QStringLiteral("Alias"),
                                         QStringLiteral("Short"), QStringLiteral("Long"),
                                         QStringLiteral("Groups")};
    using Gaps = WebRules::ShopGaps;
    // The four flags left out default to false, which means that no text is missing in this
    // language.
    const WebRules::LanguageGaps complete{QStringLiteral("English")};
    const struct
    {
        const char *what;
        QList<Gaps> shops;
        QString report;
    } cases[] = {
        {"nothing missing", {Gaps{QStringLiteral("A"), false, {complete}, false}}, QString()},
        {"no shop posts", {}, QString()},
        {"price category and groups",
         {Gaps{QStringLiteral("A"), true, {complete}, true}},
         QStringLiteral("Web: A (Price category, Groups)")},
        {"texts per language, in the order of the languages",
         {Gaps{QStringLiteral("A"),
               false,
               {{QStringLiteral("English"), false, true, false, true}, {QStringLiteral("Spanish"), true, false, true, false}},
               false}},
         QStringLiteral("Web: A (English/Alias, English/Long, Spanish/Name, Spanish/Short)")},
        {"one line per shop that lacks anything",
         {Gaps{QStringLiteral("A"), true, {}, false}, Gaps{QStringLiteral("B"), false, {complete}, false},
          Gaps{QStringLiteral("C"), false, {}, true}},
         QStringLiteral("Web: A (Price category)\nWeb: C (Groups)")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebRules::missingDataReport(c.shops, captions), c.report) << c.what;
}

} // namespace
