// The goods card's tax, pictures and bundle pages on a real server: what they
// show of stored goods and groups and what the card's save writes through
// them, also when the save fails and runs again.

#include "catalog/card/pages/BundlePage.h"
#include "catalog/card/pages/PicturesPage.h"
#include "catalog/card/pages/TaxPage.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "kit/search/fmTreeSelector.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/kxImgList.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/UserInput.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

constexpr int CardPagesTools = 1;
constexpr int CardPagesDrills = 2;
constexpr int CardPagesBooks = 3;
constexpr int CardPagesVat = 7;
constexpr int CardPagesExcise = 8;
constexpr int Drill = 1;
constexpr int Saw = 2;
constexpr int Novel = 3;
constexpr int Kit = 10;
constexpr int CardPagesClerk = 32;
const QString CardPagesClerkPassword = QStringLiteral("clerk-secret");
// Differs from the seeded VAT rates 7 and 10, so a rate of 20 on the page can be told from a
// stored one.
constexpr double DefaultRate = 20;

// The rows cover each origin of a VAT rule. Tools has 7, Drills below it has none, and so the
// drill inherits over two levels; the saw has its own 10, the novel its own exemption, and Books
// has no rule at all.
SeedBuilder knownRowsCardPages()
{
    SeedBuilder seed;
    seed.measure(1, "piece", "pc");
    seed.goodsGroup(CardPagesTools, "Tools").with("nds", 7);
    seed.goodsGroup(CardPagesDrills, "Drills", CardPagesTools);
    seed.goodsGroup(CardPagesBooks, "Books");
    seed.tax(CardPagesVat, "VAT", 20);
    seed.tax(CardPagesExcise, "Excise", 5);
    seed.row("matgrouptaxes").with({{"grpid", CardPagesTools}, {"taxid", CardPagesExcise}, {"onvalue", 3}});
    seed.goods(Drill, "Drill", CardPagesDrills);
    seed.goods(Saw, "Saw", CardPagesDrills).with("nds", 10);
    seed.goods(Novel, "Novel", CardPagesBooks).with("nds", -1);
    seed.goods(Kit, "Tool kit", CardPagesTools).with("typeid", 1);
    // The parts are inserted against their positions, the saw at 2 before the drill at 1, so a
    // page that ignored the position would show them in the wrong order.
    seed.bundlePart(Kit, 2, Saw, 1);
    seed.bundlePart(Kit, 1, Drill, 2);
    // The service deliberately shares id 1 with the drill, and both are in the kit. Code that
    // matches components by id alone would mix them up.
    seed.row("services").with({{"svcid", Drill}, {"name", "Sharpening"}, {"isgrp", 0}});
    seed.row("matkits").with({{"bundleid", Kit}, {"pos", 3}, {"svcid", Drill}, {"quantity", 1}});
    seed.user(CardPagesClerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(CardPagesClerkPassword));
    // The clerk may view goods but not change them, which is how the picture test gets a save that
    // the server refuses.
    seed.grant(CardPagesClerk, QStringLiteral("TfmMaterials"), SeedBuilder::View);
    return seed;
}

// One server serves the whole suite, while each test gets its own fixture object, and with it a
// fresh login, an empty message list and the answer Yes.
class CardPages : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRowsCardPages()); }
    void SetUp() override
    {
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Stands in for the message dialog, which would otherwise wait for a person. The answer is
        // read at each call, so a test can change it between two questions.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages.append(request.text);
            return answer;
        });
    }
    // The handler holds a pointer to this fixture, so it has to go before the fixture is
    // destroyed.
    void TearDown() override { SetMessageDlgHandler({}); }

    // Runs `save` in one client transaction as the card does; false when it failed.
    bool saveInTransaction(TdnSocketConnection &connection, const std::function<void()> &save)
    {
        try {
            RunInTransaction(connection, save);
            return true;
        } catch (const std::exception &) {
            // The error's text is dropped here; a caller learns just that the save failed.
            return false;
        }
    }
    // Asks the server anew each time, so the tests compare with what is stored and not with what a
    // page remembers.
    QList<int> pictureIds(int matid)
    {
        QList<int> ids;
        auto rows = OpenProvider(*admin, QStringLiteral("Blobs_Get"), {{QStringLiteral("ownerid"), matid}});
        for (rows->first(); !rows->eof(); rows->next())
            ids.append(rows->fieldByName(u"id")->asInteger());
        return ids;
    }

    std::unique_ptr<TdnSocketConnection> admin;
    QStringList messages;
    int answer = mrYes;
};

// ---- tax page ----

struct ShownVat
{
    bool subject;
    // Kept as the displayed text, so that the number format is compared too; rateText() gives the
    // expected side.
    QString rate;
    bool rateEnabled;
    VatNote note;
    bool operator==(const ShownVat &) const = default;
};

// Google Test finds this function by the type of its argument and prints it when a comparison
// fails, so it has to stay in the namespace of ShownVat.
void PrintTo(const ShownVat &v, std::ostream *os)
{
    *os << (v.subject ? "subject" : "exempt") << " rate '" << v.rate.toStdString() << "' "
        << (v.rateEnabled ? "enabled" : "disabled") << " note " << VatRule::noteKey(v.note).toStdString();
}

// The first three values are read from the widgets, and the note comes from the page's state.
ShownVat shown(const TaxPage &page)
{
    return {page.chbNDS->isChecked(), page.edNDS->text(), page.edNDS->isEnabled(), page.state().note};
}

// Formats the number through the same kind of edit that the page uses, so the tests don't depend
// on the locale's decimal sign or on trailing zeros.
QString rateText(double rate)
{
    TdnCalcEdit edit;
    // Has to agree with the decimal places of the page's rate edit, or equal rates could give
    // different texts.
    edit.setDecimalPlaces(5);
    edit.setValue(rate);
    return edit.text();
}

// The exempt novel shows the default 20 in a disabled edit and not its stored -1, since an own
// exemption is loaded with the default rate.
TEST_F(CardPages, TheTaxPageShowsWhereTheVatRuleComesFrom)
{
    const struct
    {
        const char *what;
        bool group;
        int id;
        ShownVat expected;
    } cases[] = {
        {"goods inheriting from two levels up", false, Drill, {true, rateText(7), true, VatNote::FromGroup}},
        {"goods with an own rate", false, Saw, {true, rateText(10), true, VatNote::Own}},
        {"exempt goods", false, Novel, {false, rateText(DefaultRate), false, VatNote::NoVat}},
        {"group with an own rate", true, CardPagesTools, {true, rateText(7), true, VatNote::Own}},
        {"group inheriting", true, CardPagesDrills, {true, rateText(7), true, VatNote::FromGroup}},
        {"group without any rule", true, CardPagesBooks, {true, rateText(DefaultRate), true, VatNote::FromOptions}},
    };
    for (const auto &c : cases) {
        // A new page for each row keeps the widgets of one item from hiding a mistake in the next.
        TaxPage page;
        page.GetTaxes(*admin);
        page.setGroupMode(c.group);
        // The default rate has to be known before loading: Books has no rule, so its 20 can come
        // from nowhere else.
        page.prepare(DefaultRate);
        if (c.group)
            page.loadGroup(*admin, c.id);
        else
            page.loadGoods(*admin, c.id);
        EXPECT_EQ(shown(page), c.expected) << c.what;
    }
}

TEST_F(CardPages, AGroupsCheckedTaxesAreSavedWithTheirRates)
{
    TaxPage page;
    page.GetTaxes(*admin);
    page.setGroupMode(true);
    page.prepare(DefaultRate);
    page.loadGroup(*admin, CardPagesTools);
    ASSERT_TRUE(page.taxCheckBox(CardPagesExcise)->isChecked());
    // The group's stored 3 has to win over the 5 that is set on the tax itself.
    EXPECT_EQ(page.taxRateEdit(CardPagesExcise)->Value(), 3);
    EXPECT_FALSE(page.taxCheckBox(CardPagesVat)->isChecked());
    EXPECT_FALSE(page.taxRateEdit(CardPagesVat)->isEnabled());

    // One tax is switched off and another on, so the save has to do both: drop the Excise row and
    // add one for VAT. A save that just added would leave two rows.
    page.taxCheckBox(CardPagesExcise)->setChecked(false);
    page.taxCheckBox(CardPagesVat)->setChecked(true);
    EXPECT_TRUE(page.taxRateEdit(CardPagesVat)->isEnabled());
    page.taxRateEdit(CardPagesVat)->setValue(12.5);
    ASSERT_TRUE(saveInTransaction(*admin, [&] { page.saveTaxes(*admin, CardPagesTools, true); }));

    auto rows = OpenProvider(*admin, QStringLiteral("pMatGroupTaxes_Get"), {{QStringLiteral("grpid"), CardPagesTools}});
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->fieldByName(u"taxid")->asInteger(), CardPagesVat);
    EXPECT_DOUBLE_EQ(rows->fieldByName(u"onvalue")->asFloat(), 12.5);
}

TEST_F(CardPages, TheVatInputsOfTheTaxPageMakeTheRuleTheItemsOwn)
{
    TaxPage page;
    page.SetCaptions(QStringLiteral("fmMaterials"));
    page.prepare(DefaultRate);
    page.loadGoods(*admin, Drill);
    // A null is what keeps the drill inheriting. Writing the shown 7 would freeze the rate, and
    // later changes of the group would no longer reach it.
    EXPECT_EQ(page.ndsValue(), QVariant()) << "untouched, the rule stays inherited";

    // With the whole text selected, the typed 9 replaces the 7 instead of being added to it.
    page.edNDS->selectAll();
    QTest::keyClicks(page.edNDS, QStringLiteral("9"));
    EXPECT_EQ(page.ndsValue(), QVariant(9.0));
    EXPECT_EQ(page.state().note, VatNote::Own);

    // The page returns to 7 without loading again, because its state still holds the group's rule
    // under the typed one.
    QTest::mouseClick(page.btnDelIndNDS, Qt::LeftButton);
    EXPECT_EQ(page.ndsValue(), QVariant());
    EXPECT_EQ(shown(page), (ShownVat{true, rateText(7), true, VatNote::FromGroup}));

    page.chbNDS->click();
    EXPECT_EQ(page.ndsValue(), QVariant(-1.0));
    EXPECT_FALSE(page.edNDS->isEnabled());
    EXPECT_TRUE(page.lTaxText->text().startsWith(u"* ")) << page.lTaxText->text().toStdString();
}

// ---- pictures page ----

TEST_F(CardPages, PicturesAreStoredUpdatedAndDeletedByTheSave)
{
    const int matid = Drill;
    PicturesPage page;
    page.kxImgList1->AddImageFromStream(jpegOf(Qt::red), -1);
    page.kxImgList1->AddImageFromStream(jpegOf(Qt::green), -1);
    // The second picture gets both flags and the first none, so flags attached to the wrong
    // picture would show after reopening.
    page.kxImgList1->SetPostToWeb(1, true);
    page.kxImgList1->SetDefaultImage(1);
    ASSERT_TRUE(saveInTransaction(*admin, [&] { page.save(*admin, matid); }));
    // Called only once the transaction has succeeded. From then on the list knows the stored ids,
    // and the pictures no longer count as new.
    page.saveCommitted();
    const QList<int> stored = pictureIds(matid);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(page.kxImgList1->GetImageID(0), stored[0]);
    EXPECT_EQ(page.kxImgList1->GetImageID(1), stored[1]);

    PicturesPage reopened;
    reopened.load(*admin, matid, false);
    ASSERT_EQ(reopened.kxImgList1->Count(), 2);
    EXPECT_FALSE(reopened.kxImgList1->GetPostToWeb(0));
    EXPECT_TRUE(reopened.kxImgList1->GetPostToWeb(1));
    EXPECT_EQ(reopened.kxImgList1->DefaultIndex(), 1);
    // Compares the bytes, so the picture has to be stored as it was given, without being encoded
    // again.
    EXPECT_EQ(reopened.kxImgList1->GetImageStream(0), jpegOf(Qt::red));

    // This only marks the picture; the row goes when the page is saved.
    reopened.kxImgList1->SetDeleted(0, true);
    reopened.kxImgList1->SetDefaultImage(-1);
    ASSERT_TRUE(saveInTransaction(*admin, [&] { reopened.save(*admin, matid); }));
    // The remaining picture keeps its id, which shows that its changed flags were written to the
    // old row and not to a new one.
    EXPECT_EQ(pictureIds(matid), (QList<int>{stored[1]}));
    auto rows = OpenProvider(*admin, QStringLiteral("Blobs_Get"), {{QStringLiteral("ownerid"), matid}});
    EXPECT_EQ(rows->fieldByName(u"userdata")->asInteger(), 1) << "still on the web, no longer the default";
}

TEST_F(CardPages, ACopySavesThePicturesAgainAsItsOwn)
{
    PicturesPage original;
    original.kxImgList1->AddImageFromStream(jpegOf(Qt::blue), -1);
    ASSERT_TRUE(saveInTransaction(*admin, [&] { original.save(*admin, Saw); }));

    PicturesPage copy;
    // The last argument loads the pictures for a copy: they count as new, so the save inserts rows
    // for the novel and leaves those of the saw alone.
    copy.load(*admin, Saw, true);
    ASSERT_EQ(copy.kxImgList1->Count(), 1);
    EXPECT_TRUE(copy.kxImgList1->GetIsNew(0));
    ASSERT_TRUE(saveInTransaction(*admin, [&] { copy.save(*admin, Novel); }));
    EXPECT_EQ(pictureIds(Saw).size(), 1);
    ASSERT_EQ(pictureIds(Novel).size(), 1);
    EXPECT_NE(pictureIds(Novel), pictureIds(Saw));
}

TEST_F(CardPages, AFailedPictureSaveIsReportedAndStoresThePictureNextTime)
{
    auto clerk = logIn(*server, QStringLiteral("clerk"), CardPagesClerkPassword);
    PicturesPage page;
    page.kxImgList1->AddImageFromStream(jpegOf(Qt::yellow), -1);
    EXPECT_FALSE(saveInTransaction(*clerk, [&] { page.save(*clerk, Kit); }));
    // The picture has to stay new after the failure. If the page took it for stored, the next save
    // would skip the insert and the picture would be lost.
    EXPECT_TRUE(page.kxImgList1->GetIsNew(0));
    EXPECT_TRUE(pictureIds(Kit).isEmpty());

    ASSERT_TRUE(saveInTransaction(*admin, [&] { page.save(*admin, Kit); }));
    page.saveCommitted();
    EXPECT_EQ(pictureIds(Kit).size(), 1);
    EXPECT_FALSE(page.kxImgList1->GetIsNew(0));
}

// ---- bundle page ----

QStringList shownComponents(const BundlePage &page)
{
    // The leading m or s stands for goods or service, followed by the id, name, quantity and
    // position, all in list order.
    QStringList shown;
    for (const BundleComponent &c : page.composition().components())
        shown.append(QStringLiteral("%1%2 %3 x%4 @%5")
                         .arg(QLatin1StringView(c.kind == BundleItemKind::Goods ? "m" : "s"))
                         .arg(c.itemId)
                         .arg(c.name)
                         .arg(c.quantity)
                         .arg(c.pos));
    return shown;
}

TEST_F(CardPages, TheBundlePageShowsGoodsAndServicesThatShareAnIdApart)
{
    BundlePage page;
    page.load(*admin, Kit);
    EXPECT_EQ(shownComponents(page),
              (QStringList{"m1 Drill x2 @1", "m2 Saw x1 @2", "s1 Sharpening x1 @3"}));
    // The tree has two roots, goods first and services second, and the components are their
    // children.
    ASSERT_EQ(page.tvBundles->topLevelItemCount(), 2);
    EXPECT_EQ(page.tvBundles->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(page.tvBundles->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(page.tvBundles->topLevelItem(1)->child(0)->text(0), u"Sharpening");
}

TEST_F(CardPages, PickedComponentsAreAddedAndTheShownOrderIsStored)
{
    QWidget card;
    card.resize(800, 600);
    // The page is declared after its parent and so is destroyed first. The other way round, the
    // parent would try to delete an object on the stack.
    BundlePage page(&card);
    page.setConnection(admin.get());
    page.load(*admin, Kit);
    int modifications = 0;
    QObject::connect(&page, &BundlePage::modified, [&] { ++modifications; });

    page.aBundleAddExecute();
    TfmTreeSelector *picker = page.picker();
    ASSERT_TRUE(picker);
    // The picker's ids carry a letter for the kind, so the novel, goods 3, is found as m3.
    ASSERT_TRUE(picker->mdMain.locate(QStringLiteral("id"), {QStringLiteral("m3")}));
    // The selection handler is called directly with the record's number, in place of a choice made
    // in the picker.
    page.WMTreeSelect(picker->mdMain.recNo());
    EXPECT_EQ(shownComponents(page).at(2), u"m3 Novel x0 @3") << "after the other goods, before the services";

    page.tvBundles->setCurrentItem(page.tvBundles->topLevelItem(0)->child(2));
    auto *novel = page.tvBundles->topLevelItem(0)->child(2);
    // Column 2 holds the quantity; writing its edit role stands for a user typing 4 into the cell.
    novel->setData(2, Qt::EditRole, 4.0);
    // The signal takes the place of a real drag. Index 2 dropped onto 0 puts the novel first and
    // moves the drill and the saw down by one.
    emit page.tvBundles->componentDropped(2, 0);
    EXPECT_EQ(shownComponents(page),
              (QStringList{"m3 Novel x4 @1", "m1 Drill x2 @2", "m2 Saw x1 @3", "s1 Sharpening x1 @4"}));
    // Picking, changing the quantity and dragging have to signal at least once each; one step may
    // signal more than once, so the count isn't exact.
    EXPECT_GE(modifications, 3);

    ASSERT_TRUE(saveInTransaction(*admin, [&] { page.save(*admin, Kit, false); }));
    // A second page reads the kit from the server, so the comparison proves that the order, the
    // quantity and the new part were stored.
    BundlePage reopened;
    reopened.load(*admin, Kit);
    EXPECT_EQ(shownComponents(reopened), shownComponents(page));
}

TEST_F(CardPages, OnlyAComponentIsDeletedAndOnlyAfterYes)
{
    BundlePage page;
    page.load(*admin, Kit);
    // The later checks are relative to what was loaded, so they hold whatever number of parts the
    // kit has.
    const QStringList before = shownComponents(page);
    page.tvBundles->setCurrentItem(page.tvBundles->topLevelItem(0));
    page.aBundleDelExecute();
    EXPECT_TRUE(messages.isEmpty()) << "a root is not asked about";
    page.tvBundles->setCurrentItem(page.tvBundles->topLevelItem(1)->child(0));
    answer = mrNo;
    page.aBundleDelExecute();
    EXPECT_EQ(shownComponents(page), before);
    answer = mrYes;
    page.aBundleDelExecute();
    // One question was answered No and one Yes; the attempt on the root added none.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(page.composition().ofKind(BundleItemKind::Service).size(), 0);
    EXPECT_EQ(page.composition().count(), before.size() - 1);
}

} // namespace
