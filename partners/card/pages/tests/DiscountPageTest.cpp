// The discount pages of the partner card on a real server, through a stand-in
// card: the switches, the discounts on goods and groups with their tree
// entries, the guards against a second discount on the same target, the
// check before the save, the save in the card's transaction, and the
// discount the documents then find for a partner's goods.

#include "partners/card/pages/KAgentDiscounts.h"
#include "partners/card/pages/tests/KAgentPageFixture.h"

#include "testsupport/client/ClientConnections.h"

#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/session/FrameKinds.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Hand tools lies inside Tools, so Hammer and Saw have two groups above them and Drill one, while
// Brush is in Paint. The page's table keeps goods and groups in one id column and stores a group
// negative: Tools is -10 there, Hammer 100.
constexpr int Tools = 10;
constexpr int HandTools = 11;
constexpr int Paint = 12;
constexpr int Hammer = 100;
constexpr int Saw = 101;
constexpr int Brush = 104;
constexpr int Drill = 105;
// Partners, one per test that writes.
constexpr int Regular = 200;      // 5 % on all goods, 7 % on Tools, 12 % on the hammer
constexpr int Headless = 201;     // discounts on Paint and the drill, no header
constexpr int Fresh = 202;        // no discounts at all
constexpr int Flipper = 203;
constexpr int Failing = 204;
constexpr int Guarded = 205;
constexpr int Searched = 206;
// The user of the last but one test, who is granted View on the card and nothing more.
constexpr int Viewer = 42;
const QString ViewerPassword = QStringLiteral("viewer-secret");

// The expected lists in the tests below repeat these percentages and names, so a change here has
// to be carried over to them.
SeedBuilder discountRows()
{
    SeedBuilder seed;
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs")).with("def", 1);
    seed.goodsGroup(Tools, QStringLiteral("Tools"));
    seed.goodsGroup(HandTools, QStringLiteral("Hand tools"), Tools);
    seed.goodsGroup(Paint, QStringLiteral("Paint"));
    seed.goods(Hammer, QStringLiteral("Hammer"), HandTools).with("artikul", QStringLiteral("H-1"));
    seed.goods(Saw, QStringLiteral("Saw"), HandTools).with("artikul", QStringLiteral("S-1"));
    seed.goods(Brush, QStringLiteral("Brush"), Paint).with("artikul", QStringLiteral("B-1"));
    seed.goods(Drill, QStringLiteral("Drill"), Tools).with("artikul", QStringLiteral("D-1"));
    // Every partner key above is seeded as a customer; Fresh, Flipper, Failing and Searched get no
    // discount rows below and start empty.
    for (int kaid : {Regular, Headless, Fresh, Flipper, Failing, Guarded, Searched})
        seed.customer(kaid, QStringLiteral("Customer %1").arg(kaid));
    seed.partnerDiscount(Regular, 5);
    seed.groupDiscount(Regular, Tools, 7);
    seed.goodsDiscount(Regular, Hammer, 12);
    seed.groupDiscount(Headless, Paint, 4);
    seed.goodsDiscount(Headless, Drill, 6);
    seed.partnerDiscount(Guarded, 2);
    seed.goodsDiscount(Guarded, Saw, 8);
    // The row holds the hash of the password, while the login in the test passes the plain text.
    seed.user(Viewer, QStringLiteral("discviewer")).with(QStringLiteral("pass"), TestServer::passwordHash(ViewerPassword));
    seed.grant(Viewer, QStringLiteral("TfmKAgent"), SeedBuilder::View);
    return seed;
}

// The server is started once for the whole suite, so what one test saves is still there for the
// next. That is why a test that saves discounts uses a partner of its own, and why those on
// Regular either don't save, save a copy or expect the save to be refused.
class DiscountPage : public KAgentPageTest<KAgentDiscounts>
{
protected:
    static void SetUpTestSuite() { startSharedServer(discountRows()); }

    // Ticks or unticks a switch as the user does.
    static void setSwitch(QCheckBox *box, bool ticked)
    {
        // click() toggles, so it is called only when the state differs. Unlike setChecked() it
        // does nothing on a disabled box, so a switch has to be enabled before it can be set here.
        if (box->isChecked() != ticked)
            box->click();
    }
    void useIndividualDiscounts()
    {
        // The main switch goes first: the individual discounts count only while it is ticked too.
        setSwitch(page->chbUseDiscount, true);
        setSwitch(page->chbDiscCustom, true);
    }

    static void typeInto(QLineEdit *edit, const QString &text)
    {
        // Real key events make the edit report user input, which setText() would not do as
        // textEdited. The page therefore sees the intermediate texts as well: typing "12.5" passes
        // through the empty text, "1", "12" and "12.".
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // A new discount on a goods item or group, as the user adds one: the type
    // chosen, the target picked, the percentage typed.
    void addDiscount(int frameKind, int id, const QString &percent)
    {
        page->aDiscAdd->trigger();
        // dtGroup and dtGoods serve both as indexes of the type box and as values of the table's
        // mtype field. The type is set before the target is picked, as it decides what kind of
        // target the row takes.
        page->cbType->setCurrentIndex(frameKind == fkGoodsGroups ? dtGroup : dtGoods);
        // The pick is answered directly with the plain positive key, for a group as well; the
        // negative form belongs to the table and the tree tags.
        page->PickAnswered(id, frameKind);
        typeInto(page->edMatDiscPercent, percent);
    }

    // The rows of the table, as "goods 100 Hammer 12" or "group 10 Tools 7".
    QStringList tableRows() const
    {
        // Rows are read by number rather than with first() and next(), which would move the
        // current row, the one the edit page works on.
        QStringList rows;
        TMemoryDataSet &table = *page->mdDisc;
        for (int row = 0; row < table.recordCount(); ++row) {
            // A group's id is negative in the table, so the text shows its absolute value, and
            // mtype tells the two kinds apart. The row -10, Tools, 7 reads "group 10 Tools 7"; a
            // row without a target has id 0 and an empty name, which leaves two blanks: "group 0
            // 5".
            const int id = table.valueAt(row, table.fieldByName(u"id")->index()).toInt();
            rows.append(QStringLiteral("%1 %2 %3 %4")
                            .arg(table.valueAt(row, table.fieldByName(u"mtype")->index()).toInt() == dtGroup
                                     ? QStringLiteral("group")
                                     : QStringLiteral("goods"))
                            .arg(std::abs(id))
                            .arg(table.valueAt(row, table.fieldByName(u"name")->index()).toString())
                            .arg(table.valueAt(row, table.fieldByName(u"onvalue")->index()).toDouble()));
        }
        return rows;
    }

    // The texts and tags of the discount entries in the tree.
    QStringList entries() const
    {
        QStringList texts;
        // The entry tagged -7 is the parent of the discount entries. Their tags keep the sign of
        // the table's id, so a group reads "(7%) Tools #-10" and a goods item "(12%) Hammer #100".
        QTreeWidgetItem *parent = host->Entry(-7);
        for (int child = 0; child < parent->childCount(); ++child)
            texts.append(parent->child(child)->text(0) + QStringLiteral(" #")
                         + parent->child(child)->data(0, KAgentCardHost::TagRole).toString());
        return texts;
    }

    // What the server keeps for `kaid`: the header, then the discounts on
    // groups and on goods.
    QStringList stored(int kaid)
    {
        // The first text is always the header or "no header", so a partner with two group
        // discounts and one on goods gives four. The rest follow the order in which the providers
        // deliver them, which is not key order: the tests expect group 11 before 10 and goods 104
        // before 101.
        QStringList rows;
        const ProviderParams params{{QStringLiteral("kaid"), kaid}};
        auto header = OpenProvider(own(), QStringLiteral("pKADiscount_Get"), params);
        rows.append(header->isEmpty() ? QStringLiteral("no header")
                                      : QStringLiteral("all %1 %2, custom %3")
                                            .arg(header->fieldByName(u"discforall")->asInteger())
                                            .arg(header->fieldByName(u"onvalue")->asFloat())
                                            .arg(header->fieldByName(u"disccustom")->asInteger()));
        auto groups = OpenProvider(own(), QStringLiteral("pKAMatGroupDiscount_Get"), params);
        for (groups->first(); !groups->eof(); groups->next())
            rows.append(QStringLiteral("group %1 %2").arg(groups->fieldByName(u"grpid")->asInteger())
                            .arg(groups->fieldByName(u"onvalue")->asFloat()));
        auto goods = OpenProvider(own(), QStringLiteral("pKAMatDiscount_Get"), params);
        for (goods->first(); !goods->eof(); goods->next())
            rows.append(QStringLiteral("goods %1 %2").arg(goods->fieldByName(u"matid")->asInteger())
                            .arg(goods->fieldByName(u"onvalue")->asFloat()));
        return rows;
    }

};

TEST_F(DiscountPage, LoadingShowsTheSwitchesAndOneEntryPerDiscount)
{
    host->load(Regular, 0);

    EXPECT_TRUE(page->chbUseDiscount->isChecked());
    EXPECT_TRUE(page->chbDiscAll->isChecked());
    EXPECT_TRUE(page->chbDiscCustom->isChecked());
    EXPECT_EQ(page->edDiscAll->Value(), 5);
    // Discounts on groups come before those on goods, in the table as in the tree, so child 0 of
    // the entry is Tools and child 1 is Hammer.
    EXPECT_EQ(tableRows(), (QStringList{QStringLiteral("group 10 Tools 7"), QStringLiteral("goods 100 Hammer 12")}));
    EXPECT_EQ(page->mdDisc->lookup(QStringLiteral("id"), {-Tools}, QStringLiteral("artikul")).toString(),
              QStringLiteral("Tools"))
        << "a group's article is its name";
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("(7%) Tools #-10"), QStringLiteral("(12%) Hammer #100")}));
    EXPECT_TRUE(page->grdDisc->isEnabled());

    // Focusing an entry is enough to switch to the edit page and fill its controls from that row.
    // The box's title is the entry's text with a blank on either side.
    host->tvMain->setCurrentItem(host->Entry(-7)->child(1));
    EXPECT_EQ(host->pcEditKAgent->currentWidget(), page->tsDiscount.data());
    EXPECT_EQ(page->edMat->text(), QStringLiteral("Hammer"));
    EXPECT_EQ(page->cbType->currentIndex(), dtGoods);
    EXPECT_EQ(page->gbDiscount->title(), QStringLiteral(" (12%) Hammer "));
}

// Each switch enables what depends on it: the overall percentage, the grid
// with the single-discount editors and the search, and the actions.
TEST_F(DiscountPage, TheSwitchesEnableWhatDependsOnThem)
{
    struct Case
    {
        bool use, forAll, custom;
        bool percentEnabled, gridEnabled, addEnabled;
    };
    // The overall percentage needs use and forAll, the grid and the add action need use and
    // custom. The first case ticks both dependent switches but not the main one, and everything
    // stays disabled.
    const Case cases[] = {
        {false, true, true, false, false, false},
        {true, false, false, false, false, false},
        {true, true, false, true, false, false},
        {true, false, true, false, true, true},
        {true, true, true, true, true, true},
    };
    // One load serves all the cases, so each starts from the switches the case before it left.
    // Nothing is saved, which keeps Fresh without discounts on the server for the test that
    // follows.
    host->load(Fresh, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "use " << c.use << ", all " << c.forAll << ", custom " << c.custom);
        // chbDiscAll is disabled while chbUseDiscount is off, and a click on it would then be
        // lost. The main switch is therefore ticked first and gets the case's own value last.
        setSwitch(page->chbUseDiscount, true);
        setSwitch(page->chbDiscAll, c.forAll);
        setSwitch(page->chbDiscCustom, c.custom);
        setSwitch(page->chbUseDiscount, c.use);
        EXPECT_EQ(page->chbDiscAll->isEnabled(), c.use);
        EXPECT_EQ(page->edDiscAll->isEnabled(), c.percentEnabled);
        EXPECT_EQ(page->grdDisc->isEnabled(), c.gridEnabled);
        EXPECT_EQ(page->edMatDiscPercent->isEnabled(), c.gridEnabled);
        EXPECT_EQ(page->edFind->isEnabled(), c.gridEnabled);
        EXPECT_EQ(page->aDiscAdd->isEnabled(), c.addEnabled);
    }
}

// The documents find the most specific discount: the item's own, then its
// nearest group's, then the one on all goods; individual discounts only while
// they are ticked, and nothing at all without a header.
TEST_F(DiscountPage, TheSavedDiscountsGiveTheDocumentsTheMostSpecificOne)
{
    host->load(Fresh, 0);
    useIndividualDiscounts();
    setSwitch(page->chbDiscAll, true);
    typeInto(page->edDiscAll, QStringLiteral("3"));
    addDiscount(fkGoodsGroups, Tools, QStringLiteral("7"));
    addDiscount(fkGoodsGroups, HandTools, QStringLiteral("9"));
    addDiscount(fkGoods, Hammer, QStringLiteral("12.5"));
    // An empty answer means the save went through; a refusal by the page's check answers a text
    // such as "ErrorDisc", and an error on the server throws.
    ASSERT_EQ(host->save(), QString());
    ASSERT_EQ(stored(Fresh), (QStringList{QStringLiteral("all 1 3, custom 1"), QStringLiteral("group 11 9"),
                                          QStringLiteral("group 10 7"), QStringLiteral("goods 100 12.5")}));

    struct Case
    {
        const char *what;
        int matid;
        double withCustom, withoutCustom, unused;
    };
    // Saw has no discount of its own and lies in Hand tools inside Tools, so 9 wins over 7. Drill
    // lies directly in Tools and gets 7. Brush is in Paint, which has no discount here, and falls
    // back to the overall 3.
    const Case cases[] = {
        {"the item's own over its groups'", Hammer, 12.5, 3, 0},
        {"the nearest group's over the one above", Saw, 9, 3, 0},
        {"the group's over the one on all goods", Drill, 7, 3, 0},
        {"the one on all goods", Brush, 3, 3, 0},
    };
    // The pointer to member picks which column of the table is expected, so the same four goods
    // are checked after each of the three saves.
    auto expectDiscounts = [&](double Case::*expected) {
        for (const Case &c : cases)
            EXPECT_DOUBLE_EQ(GetDiscount(own(), c.matid, Fresh), c.*expected) << c.what;
    };
    expectDiscounts(&Case::withCustom);

    // With the individual discounts unticked, the overall 3 % applies even to the hammer, although
    // its 12.5 stays stored.
    setSwitch(page->chbDiscCustom, false);
    ASSERT_EQ(host->save(), QString());
    expectDiscounts(&Case::withoutCustom);
    EXPECT_EQ(stored(Fresh).size(), 4) << "the individual discounts are still written";

    // Without the main switch the save leaves no header, and every lookup gives 0.
    setSwitch(page->chbUseDiscount, false);
    ASSERT_EQ(host->save(), QString());
    expectDiscounts(&Case::unused);
    EXPECT_EQ(stored(Fresh), (QStringList{QStringLiteral("no header"), QStringLiteral("group 11 9"),
                                          QStringLiteral("group 10 7"), QStringLiteral("goods 100 12.5")}))
        << "unticking the discounts keeps the individual ones for later";
}

TEST_F(DiscountPage, APartnerWithoutAHeaderKeepsItsIndividualDiscounts)
{
    // The individual rows are loaded although the main switch comes up unticked. They must be,
    // because the save that follows has to leave them on the server.
    host->load(Headless, 0);
    EXPECT_FALSE(page->chbUseDiscount->isChecked());
    EXPECT_FALSE(page->grdDisc->isEnabled());
    EXPECT_EQ(tableRows(), (QStringList{QStringLiteral("group 12 Paint 4"), QStringLiteral("goods 105 Drill 6")}));
    EXPECT_EQ(entries().size(), 2);
    EXPECT_EQ(GetDiscount(own(), Drill, Headless), 0) << "without a header nothing counts";

    ASSERT_EQ(host->save(), QString());
    EXPECT_EQ(stored(Headless),
              (QStringList{QStringLiteral("no header"), QStringLiteral("group 12 4"), QStringLiteral("goods 105 6")}));

    // Ticking the switches makes the save write a header, and the drill's stored 6 % counts
    // without having been entered again.
    useIndividualDiscounts();
    ASSERT_EQ(host->save(), QString());
    EXPECT_EQ(GetDiscount(own(), Drill, Headless), 6) << "ticked again, they count";
}

TEST_F(DiscountPage, ACopyWritesTheDiscountsOfItsSourceAsItsOwn)
{
    // The third argument loads the partner as a copy. After the save the card's ID is the new
    // partner's key, and stored() leaves the key out of its texts, so the two lists can be
    // compared directly.
    host->load(Regular, 0, true);
    ASSERT_EQ(host->save(), QString());
    const int copy = host->ID();
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, Regular);
    EXPECT_EQ(stored(copy), stored(Regular));
}

// A second discount on the same target is refused and the pick ignored.
TEST_F(DiscountPage, PickingATargetThatHasADiscountIsRefused)
{
    struct Case
    {
        int frameKind;
        int id;
        const char *key;
    };
    const Case cases[] = {{fkGoods, Hammer, "MatDiscError"}, {fkGoodsGroups, Tools, "MatGrpDiscError"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Loading again for each case drops the discount without a target that the case before
        // left behind.
        host->load(Regular, 0);
        messages.clear();
        addDiscount(c.frameKind, c.id, QStringLiteral("1"));
        EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmKAgent"), QString::fromLatin1(c.key))});
        // The row itself stays after the refused pick, with id 0, and that is what makes the save
        // below answer "ErrorDisc". Regular's stored discounts are thus left as they were.
        EXPECT_EQ(page->mdDisc->fieldByName(u"id")->asInteger(), 0) << "the new discount has still no target";
        EXPECT_EQ(host->save(), QStringLiteral("ErrorDisc"));
    }
}

// A discount without a target blocks adding another and the save until it
// is picked or deleted; nothing is written meanwhile.
TEST_F(DiscountPage, ADiscountWithoutATargetBlocksTheSave)
{
    host->load(Guarded, 0);
    page->aDiscAdd->trigger();
    EXPECT_EQ(host->pcEditKAgent->currentWidget(), page->tsDiscount.data());
    EXPECT_EQ(host->save(), QStringLiteral("ErrorDisc"));

    // The refused save may have left messages, so the list is emptied before the second add is
    // judged by its own.
    messages.clear();
    page->aDiscAdd->trigger();
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("EmptyDiscError"))});
    // Two rows are the loaded one on Saw and the first empty one; the refused add made no third.
    EXPECT_EQ(page->mdDisc->recordCount(), 2);

    // The pick goes into the empty discount that is still current, and the entry and the box's
    // title follow the target and the typed percentage.
    page->PickAnswered(Brush, fkGoods);
    typeInto(page->edMatDiscPercent, QStringLiteral("15"));
    EXPECT_EQ(entries().last(), QStringLiteral("(15%) Brush #104"));
    EXPECT_EQ(page->gbDiscount->title(), QStringLiteral(" (15%) Brush "));
    ASSERT_EQ(host->save(), QString());
    EXPECT_EQ(stored(Guarded), (QStringList{QStringLiteral("all 1 2, custom 1"), QStringLiteral("goods 104 15"),
                                            QStringLiteral("goods 101 8")}));

    page->aDiscAdd->trigger();
    // The delete action asks first; this handler records the question and answers Yes. The current
    // row is the empty discount just added, so Saw and Brush remain.
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return int(mrYes);
    };
    page->aDiscDel->trigger();
    EXPECT_EQ(host->save(), QString()) << "deleting the empty discount frees the save";
    EXPECT_EQ(entries().size(), 2);
}

TEST_F(DiscountPage, FlippingTheTypeTwiceBringsTheGoodsItemBack)
{
    host->load(Flipper, 0);
    useIndividualDiscounts();
    // Paint is added first and Saw second, so Saw's row is current when the type box is flipped.
    addDiscount(fkGoodsGroups, Paint, QStringLiteral("4"));
    addDiscount(fkGoods, Saw, QStringLiteral("5"));

    // The percentage belongs to the row and survives the flip; the target does not, leaving id 0
    // and no name.
    page->cbType->setCurrentIndex(dtGroup);
    EXPECT_EQ(tableRows().last(), QStringLiteral("group 0  5"))
        << "no group was left by this card's type box yet, and Paint has a discount of its own";
    page->cbType->setCurrentIndex(dtGoods);
    EXPECT_EQ(tableRows().last(), QStringLiteral("goods 101 Saw 5"));
    EXPECT_EQ(entries().last(), QStringLiteral("(5%) Saw #101"));

    // The group the first discount leaves is what the type box remembers.
    host->tvMain->setCurrentItem(host->Entry(-7)->child(0));
    // Flipping the first row to goods makes it give up Paint, which is then both remembered by the
    // type box and no longer taken. Flipping the second row to a group can therefore fill in
    // Paint, and that row keeps its 5 %.
    page->cbType->setCurrentIndex(dtGoods);
    host->tvMain->setCurrentItem(host->Entry(-7)->child(1));
    page->cbType->setCurrentIndex(dtGroup);
    EXPECT_EQ(tableRows().last(), QStringLiteral("group 12 Paint 5"));
    EXPECT_EQ(entries().last(), QStringLiteral("(5%) Paint #-12"));
}

TEST_F(DiscountPage, DeletingADiscountRemovesItsRowAndEntry)
{
    host->load(Regular, 0);
    // Answers No first, to show that the row and the count stay as they are until the question is
    // confirmed.
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return int(mrNo);
    };
    page->mdDisc->first();
    page->aDiscDel->trigger();
    EXPECT_EQ(page->mdDisc->recordCount(), 2) << "answered No";

    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return int(mrYes);
    };
    // Focusing the second entry also makes Hammer the table's current row, which is the one the
    // action deletes. Nothing is saved, so Regular keeps both discounts on the server.
    host->tvMain->setCurrentItem(host->Entry(-7)->child(1));
    page->aDiscDel->trigger();
    EXPECT_EQ(tableRows(), QStringList{QStringLiteral("group 10 Tools 7")});
    EXPECT_EQ(entries(), QStringList{QStringLiteral("(7%) Tools #-10")});
    EXPECT_EQ(host->tvMain->currentItem(), host->Entry(-7)->child(0)) << "the entry before it";
}

// The search finds the next row whose name or article begins with the typed
// text; past the last one it says so.
TEST_F(DiscountPage, TheSearchFindsRowsByNameOrArticle)
{
    host->load(Searched, 0);
    useIndividualDiscounts();
    for (int matid : {Hammer, Saw, Brush})
        addDiscount(fkGoods, matid, QStringLiteral("1"));
    // Adding a discount leaves the edit page in front; the grid and the search are on the list
    // page.
    host->ShowPage(page->tsDiscounts);

    struct Case
    {
        int field;
        const char *typed;
        const char *found;
    };
    // Field 0 is the name and 1 the article. Small letters find capitalised texts: "s" finds Saw,
    // and "h-" finds the article H-1, which is Hammer's.
    const Case cases[] = {{0, "s", "Saw"}, {0, "br", "Brush"}, {1, "h-", "Hammer"}, {1, "B-1", "Brush"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        page->cbFindField->setCurrentIndex(c.field);
        // Puts the table back on its first row, so that a case does not depend on where the search
        // before it stopped.
        page->mdDisc->first();
        typeInto(page->edFind, QString::fromLatin1(c.typed));
        EXPECT_EQ(page->mdDisc->fieldByName(u"name")->asString(), QString::fromLatin1(c.found));
    }

    messages.clear();
    page->cbFindField->setCurrentIndex(0);
    typeInto(page->edFind, QStringLiteral("h"));
    EXPECT_EQ(page->mdDisc->fieldByName(u"name")->asString(), QStringLiteral("Hammer"));
    EXPECT_TRUE(messages.isEmpty());
    // Typing has already found Hammer without a message. The button looks on from there, and as
    // neither Saw nor Brush begins with h, it reports that nothing was found.
    page->btnFind->click();
    ASSERT_EQ(messages.size(), 1) << "no further row begins with h";
    EXPECT_TRUE(messages[0].text.startsWith(GetLangText(QStringLiteral("Common"), QStringLiteral("FindError"))));
}

// A save that fails on the server writes nothing of the discounts.
TEST_F(DiscountPage, AFailedSaveLeavesTheStoredDiscounts)
{
    // The first save has to succeed, so that there is a header and a discount on the hammer to
    // compare with after the failed one.
    host->load(Failing, 0);
    useIndividualDiscounts();
    addDiscount(fkGoods, Hammer, QStringLiteral("10"));
    ASSERT_EQ(host->save(), QString());
    const QStringList before = stored(Failing);

    // The page takes the unknown key without complaint, and the error comes from the server during
    // the save. The unchanged list shows that the header and the valid discount on the hammer were
    // not disturbed either.
    addDiscount(fkGoods, 999, QStringLiteral("20"));
    EXPECT_ANY_THROW(host->save()) << "goods item 999 does not exist";
    EXPECT_EQ(stored(Failing), before);
}

TEST_F(DiscountPage, AUserWithoutTheRightToChangePartnersWritesNoDiscounts)
{
    auto viewer = logIn(*server, QStringLiteral("discviewer"), ViewerPassword);
    // Opens the card on the viewer's connection, so that loading and saving run with that user's
    // rights.
    openCard(*viewer);
    host->load(Regular, 0);
    EXPECT_EQ(tableRows().size(), 2) << "reading is allowed";
    // A real change to the header: had it been written, the stored text would no longer begin with
    // "all 1".
    setSwitch(page->chbDiscAll, false);
    EXPECT_ANY_THROW(host->save());
    // The card works on the viewer's connection, which is local to this test, while host is a
    // member of the fixture and would outlive it. The card therefore has to go first.
    host.reset();
    EXPECT_EQ(stored(Regular).first(), QStringLiteral("all 1 5, custom 1"));
}

TEST_F(DiscountPage, TheKeyboardMovesBetweenTheGridTheEntriesAndTheEditors)
{
    host->load(Regular, 0);
    host->ShowPage(page->tsDiscounts);
    page->grdDisc->setFocus();
    // The last row is Hammer's, the second entry in the tree, so Enter has to focus child 1.
    page->mdDisc->last();
    QTest::keyClick(page->grdDisc, Qt::Key_Return);
    EXPECT_EQ(host->pcEditKAgent->currentWidget(), page->tsDiscount.data()) << "Enter on a row edits it";
    EXPECT_EQ(host->tvMain->currentItem(), host->Entry(-7)->child(1));
    EXPECT_TRUE(page->cbType->hasFocus());

    QTest::keyClick(page->cbType, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(host->tvMain->currentItem(), host->Entry(-7)->child(0)) << "Ctrl+Up: the entry before";

    // Ctrl+Up moved the focus into the tree, so the percentage edit needs it back before its own
    // key handling can be tried.
    page->edMatDiscPercent->setFocus();
    QTest::keyClick(page->edMatDiscPercent, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(host->tvMain->currentItem(), host->Entry(-7)->child(1)) << "Ctrl+Down: the next entry";

    // The search field is on the list page, while the moves through the entries left the edit page
    // showing.
    host->ShowPage(page->tsDiscounts);
    page->edFind->setFocus();
    QTest::keyClick(page->edFind, Qt::Key_Return);
    EXPECT_TRUE(page->grdDisc->hasFocus()) << "Enter in the search goes to the grid";
}

} // namespace
