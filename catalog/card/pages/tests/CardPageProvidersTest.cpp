// What the goods card's pages store and read through a real server: pictures
// stored with a bound blob that answers the new id, bundle components typed as
// goods or services, the analogues, the taxes and VAT rules of groups, and the
// update that writes chosen fields into several goods at once.

#include "catalog/card/pages/MultiEditUpdate.h"
#include "core/data/ProviderCalls.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <gtest/gtest.h>

namespace {

// Ids of the seeded goods groups, followed by two taxes and a user. They are keys in the seed and
// in the expected values, so they must stay distinct within each kind.
constexpr int Tools = 1;
constexpr int Drills = 2;
constexpr int Books = 3;
constexpr int Loose = 4;
constexpr int Vat = 7;
constexpr int Excise = 8;
constexpr int Clerk = 31;
const QString ClerkPassword = QStringLiteral("clerk-secret");

// Drills lie under tools, which carry a VAT rate of their own; books are
// exempt; the loose group has no rule anywhere above it. Goods 5 and service
// 5 share an id. The clerk may only look at the goods.
SeedBuilder knownRows()
{
    SeedBuilder seed;
    seed.measure(1, "piece", "pc");
    seed.measure(2, "kilogram", "kg");
    // The nds column is the group's own VAT rule. Drills and Loose leave it out: Drills then takes
    // the 20 of Tools, its parent, while Loose has no parent to take one from.
    seed.goodsGroup(Tools, "Tools").with("nds", 20);
    seed.goodsGroup(Drills, "Drills", Tools);
    seed.goodsGroup(Books, "Books").with("nds", -1);
    seed.goodsGroup(Loose, "Loose");
    seed.tax(Vat, "VAT", 20);
    seed.tax(Excise, "Excise", 5);
    seed.row("countries").with({{"cid", 51}, {"name", "Norway"}});
    // Goods 1 to 9 have the articles A-1 to A-9. The tests spread their pictures, analogues and
    // edits over them, so that rows written by one test do not change the counts another expects.
    for (int id = 1; id <= 9; ++id)
        seed.goods(id, QStringLiteral("Goods %1").arg(id), Drills).with("artikul", QStringLiteral("A-%1").arg(id));
    // The typeid of 1 makes this one a bundle: it takes components, and the picker must not offer
    // it as one.
    seed.goods(20, "Gift box", Tools).with("typeid", 1);
    seed.row("services").with({{"svcid", 5}, {"name", "Assembly"}, {"mid", 1}, {"isgrp", 0}});
    seed.row("services").with({{"svcid", 6}, {"name", "Delivery"}, {"isgrp", 0}});
    // The row holds the hash, while the clerk logs in with the plain password.
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // View is the clerk's only right, so reading pictures works and each attempt to write must be
    // refused.
    seed.grant(Clerk, QStringLiteral("TfmMaterials"), SeedBuilder::View);
    return seed;
}

// The server is started and seeded once for the suite, while each test logs in on an admin
// connection of its own.
class CardPageProviders : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRows()); }
    void SetUp() override { admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    std::unique_ptr<TdnClientDataSet> open(const QString &provider, const ProviderParams &params)
    {
        return OpenProvider(*admin, provider, params);
    }
    // For calls whose answer is not needed; those that return rows, such as the new id of a
    // picture, go through open.
    void execute(const QString &provider, const ProviderParams &params) { ExecuteProvider(*admin, provider, params); }

    std::unique_ptr<TdnSocketConnection> admin;
};

// ---- pictures ----

QList<QByteArray> storedPictures(TdnSocketConnection &connection, int matid)
{
    // Reads on the connection it is given, so that a test can look with the rights of a user other
    // than the admin.
    QList<QByteArray> pictures;
    auto rows = OpenProvider(connection, QStringLiteral("Blobs_Get"), {{QStringLiteral("ownerid"), matid}});
    for (rows->first(); !rows->eof(); rows->next())
        pictures.append(rows->fieldByName(u"data")->asBytes());
    return pictures;
}

TEST_F(CardPageProviders, APictureIsStoredWithItsBytesAndAnswersItsNewId)
{
    // The block is 11 + 3000 + 2 = 3013 bytes long. Its many zero bytes and its values above 127
    // would show up in the comparison if the blob were cut at a zero or passed as text.
    const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A46494600") + QByteArray(3000, '\0') + "\xFF\xD9";
    QList<int> ids;
    // The same bytes are stored twice with different userdata, and each copy must get a row and an
    // id of its own.
    for (int userdata : {1, 2}) {
        auto inserted = open(QStringLiteral("Blobs_Ins"), {{QStringLiteral("ownerid"), 1},
                                                           {QStringLiteral("userdata"), userdata},
                                                           {QStringLiteral("data"), jpeg}});
        // Without a row there is no id to read, so the test stops here.
        ASSERT_EQ(inserted->recordCount(), 1);
        ids.append(inserted->fieldByName(u"id")->asInteger());
    }
    EXPECT_GT(ids[0], 0);
    EXPECT_NE(ids[0], ids[1]);

    auto rows = open(QStringLiteral("Blobs_Get"), {{QStringLiteral("ownerid"), 1}});
    ASSERT_EQ(rows->recordCount(), 2);
    // The data set stands on its first row after opening, which must be the picture stored first.
    EXPECT_EQ(rows->fieldByName(u"id")->asInteger(), ids[0]);
    EXPECT_EQ(rows->fieldByName(u"data")->asBytes(), jpeg);
    EXPECT_EQ(rows->fieldByName(u"userdata")->asInteger(), 1);

    // One call changes the first picture and the other deletes the second. A single row left with
    // userdata 3 shows that each call reached the id it named and no other.
    execute(QStringLiteral("Blobs_UpdUserData"),
            {{QStringLiteral("id"), ids[0]}, {QStringLiteral("ownerid"), 1}, {QStringLiteral("userdata"), 3}});
    execute(QStringLiteral("Blobs_Del"), {{QStringLiteral("id"), ids[1]}, {QStringLiteral("ownerid"), 1}});
    rows = open(QStringLiteral("Blobs_Get"), {{QStringLiteral("ownerid"), 1}});
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->fieldByName(u"userdata")->asInteger(), 3);
}

TEST_F(CardPageProviders, APictureCallNamingAnotherOwnerTouchesNothing)
{
    auto inserted = open(QStringLiteral("Blobs_Ins"), {{QStringLiteral("ownerid"), 2},
                                                       {QStringLiteral("userdata"), 0},
                                                       {QStringLiteral("data"), QByteArray("\xFF\xD8\xFF\xD9")}});
    const int id = inserted->fieldByName(u"id")->asInteger();
    // The id is a real one, but the picture belongs to goods 2 and not 3. Neither call is expected
    // to fail: they match no row, so the picture stays and its userdata is still 0.
    execute(QStringLiteral("Blobs_Del"), {{QStringLiteral("id"), id}, {QStringLiteral("ownerid"), 3}});
    execute(QStringLiteral("Blobs_UpdUserData"),
            {{QStringLiteral("id"), id}, {QStringLiteral("ownerid"), 3}, {QStringLiteral("userdata"), 2}});
    auto rows = open(QStringLiteral("Blobs_Get"), {{QStringLiteral("ownerid"), 2}});
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->fieldByName(u"userdata")->asInteger(), 0);
}

TEST_F(CardPageProviders, AUserWhoMayNotModifyGoodsIsRefusedAPictureAndNothingIsStored)
{
    auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // The refusal is checked by its category and not by its message. No other test stores a
    // picture for goods 6, so an empty list afterwards means that the refused call left nothing
    // behind.
    EXPECT_EQ(categoryOfFailure([&] {
                  OpenProvider(*clerk, QStringLiteral("Blobs_Ins"),
                               {{QStringLiteral("ownerid"), 6},
                                {QStringLiteral("userdata"), 0},
                                {QStringLiteral("data"), QByteArray("\xFF\xD8\xFF\xD9")}});
              }),
              rpc::ErrorCategory::AccessDenied);
    EXPECT_TRUE(storedPictures(*clerk, 6).isEmpty()) << "the clerk may still read pictures";
}

// ---- bundles ----

TEST_F(CardPageProviders, BundleComponentsKeepTheirKindAndComeBackInPositionOrder)
{
    // Item type 0 is goods and 1 is a service. Id 5 is used for both, so only the type tells the
    // two apart. The positions are sent as 1, 3, 2, which makes the order of insertion differ from
    // the order expected back.
    const struct
    {
        int itemtype;
        int itemid;
        int pos;
        double quantity;
    } components[] = {{1, 5, 1, 1}, {0, 5, 3, 2.5}, {0, 7, 2, 1}};
    for (const auto &c : components)
        execute(QStringLiteral("pBundle_Ins"), {{QStringLiteral("bundleid"), 20},
                                                {QStringLiteral("itemtype"), c.itemtype},
                                                {QStringLiteral("itemid"), c.itemid},
                                                {QStringLiteral("pos"), c.pos},
                                                {QStringLiteral("quantity"), c.quantity}});
    auto rows = open(QStringLiteral("pBundle_Get"), {{QStringLiteral("bundleid"), 20}});
    QStringList shown;
    // Each row becomes one line of type, id, name, quantity and unit: the second component reads
    // "0:5 Goods 5 x2.5 pc".
    for (rows->first(); !rows->eof(); rows->next())
        shown.append(QStringLiteral("%1:%2 %3 x%4 %5")
                         .arg(rows->fieldByName(u"itemtype")->asInteger())
                         .arg(rows->fieldByName(u"itemid")->asInteger())
                         .arg(rows->fieldByName(u"name")->asString())
                         .arg(rows->fieldByName(u"quantity")->asFloat())
                         .arg(rows->fieldByName(u"msrname")->asString()));
    // Goods 7 was sent last but has position 2, so it comes before goods 5 at position 3. The name
    // of the first line is the service's, though goods 5 has the same id.
    EXPECT_EQ(shown, (QStringList{"1:5 Assembly x1 pc", "0:7 Goods 7 x1 pc", "0:5 Goods 5 x2.5 pc"}));

    // The bundle is emptied again, since the test of the unknown kind expects bundle 20 to have no
    // components.
    execute(QStringLiteral("pBundle_Del"), {{QStringLiteral("bundleid"), 20}});
    EXPECT_EQ(open(QStringLiteral("pBundle_Get"), {{QStringLiteral("bundleid"), 20}})->recordCount(), 0);
}

TEST_F(CardPageProviders, AComponentOfAnUnknownKindIsRefused)
{
    // Id 5 exists both as goods and as a service, so the type of 2 is what the server has to
    // refuse.
    EXPECT_ANY_THROW(execute(QStringLiteral("pBundle_Ins"), {{QStringLiteral("bundleid"), 20},
                                                             {QStringLiteral("itemtype"), 2},
                                                             {QStringLiteral("itemid"), 5},
                                                             {QStringLiteral("pos"), 1},
                                                             {QStringLiteral("quantity"), 1}}));
    EXPECT_EQ(open(QStringLiteral("pBundle_Get"), {{QStringLiteral("bundleid"), 20}})->recordCount(), 0);
}

TEST_F(CardPageProviders, TheBundlePickerOffersGoodsAndServicesWithTheirOwnIds)
{
    auto rows = open(QStringLiteral("pMat_getBundleable"), {});
    // The key joins a letter for the kind with the id, so goods 5 (m5) and service 5 (s5) can
    // stand in one tree, while itemid keeps the plain number. The parent is given by its key and
    // is empty at the top level. Type 14 is goods, 15 a service and 0 a group.
    const struct
    {
        const char *key;
        const char *parent;
        int type;
        int itemid;
        const char *name;
    } expected[] = {
        {"m5", "g2", 14, 5, "Goods 5"},
        {"s5", "", 15, 5, "Assembly"},
        {"g2", "g1", 0, 2, "Drills"},
        {"g1", "", 0, 1, "Tools"},
    };
    for (const auto &e : expected) {
        // locate also moves to the row it finds, and the checks below read that row. If it finds
        // none, the test stops before comparing the fields of some other row.
        ASSERT_TRUE(rows->locate(QStringLiteral("id"), {QString::fromLatin1(e.key)})) << e.key;
        EXPECT_EQ(rows->fieldByName(u"pid")->asString(), QString::fromLatin1(e.parent)) << e.key;
        EXPECT_EQ(rows->fieldByName(u"type")->asInteger(), e.type) << e.key;
        EXPECT_EQ(rows->fieldByName(u"itemid")->asInteger(), e.itemid) << e.key;
        EXPECT_EQ(rows->fieldByName(u"name")->asString(), QString::fromLatin1(e.name)) << e.key;
    }
    EXPECT_FALSE(rows->locate(QStringLiteral("id"), {QStringLiteral("m20")})) << "a bundle is no component";
}

// ---- analogues ----

TEST_F(CardPageProviders, AnaloguesAreWrittenAgainAsAWhole)
{
    // Goods 7 gets two analogues, and goods 8 gets goods 7 as its own. Deleting by matid 7 must
    // therefore leave the row in which 7 is only the analogue.
    for (int changeid : {8, 9})
        execute(QStringLiteral("pMatChange_Ins"), {{QStringLiteral("matid"), 7},
                                                   {QStringLiteral("changeid"), changeid},
                                                   {QStringLiteral("notes"), QStringLiteral("fits %1").arg(changeid)}});
    execute(QStringLiteral("pMatChange_Ins"), {{QStringLiteral("matid"), 8},
                                               {QStringLiteral("changeid"), 7},
                                               {QStringLiteral("notes"), QString()}});
    auto rows = open(QStringLiteral("pMatChange_Get"), {{QStringLiteral("matid"), 7}});
    ASSERT_EQ(rows->recordCount(), 2);
    // The id and the article are those of the analogue, goods 8, and not of the item that was
    // asked for.
    EXPECT_EQ(rows->fieldByName(u"id")->asInteger(), 8);
    EXPECT_EQ(rows->fieldByName(u"artikul")->asString(), u"A-8");
    EXPECT_EQ(rows->fieldByName(u"notes")->asString(), u"fits 8");

    execute(QStringLiteral("pMatChange_Del"), {{QStringLiteral("matid"), 7}});
    EXPECT_EQ(open(QStringLiteral("pMatChange_Get"), {{QStringLiteral("matid"), 7}})->recordCount(), 0);
    EXPECT_EQ(open(QStringLiteral("pMatChange_Get"), {{QStringLiteral("matid"), 8}})->recordCount(), 1)
        << "another item's analogues stay";
}

// ---- VAT and taxes of groups ----

TEST_F(CardPageProviders, AGroupsVatRuleIsItsOwnOrTheNearestAboveIt)
{
    // The agrpid column names the group where the rule was found: the group itself for Tools and
    // Books, the parent for Drills. The two uses of -1 differ: as a rate it exempts Books from
    // VAT, as agrpid it says that no rule was found for Loose.
    const struct
    {
        int grpid;
        int agrpid;
        QVariant ands;
        const char *agrpname;
    } cases[] = {
        {Tools, Tools, 20.0, "Tools"},
        {Drills, Tools, 20.0, "Tools"},
        {Books, Books, -1.0, "Books"},
        {Loose, -1, QVariant(), ""},
    };
    for (const auto &c : cases) {
        auto row = open(QStringLiteral("pMatGroup_GetNDS"), {{QStringLiteral("grpid"), c.grpid}});
        ASSERT_EQ(row->recordCount(), 1) << c.grpid;
        EXPECT_EQ(row->fieldByName(u"agrpid")->asInteger(), c.agrpid) << c.grpid;
        EXPECT_EQ(row->fieldByName(u"agrpname")->asString(), QString::fromLatin1(c.agrpname)) << c.grpid;
        // A missing rule has to come back as null, because 0 would be a rate.
        if (c.ands.isNull())
            EXPECT_TRUE(row->fieldByName(u"ands")->isNull()) << c.grpid;
        else
            EXPECT_DOUBLE_EQ(row->fieldByName(u"ands")->asFloat(), c.ands.toDouble()) << c.grpid;
    }
}

TEST_F(CardPageProviders, AGroupsTaxesAreReplacedByTheCheckedOnes)
{
    // This VAT row is there only to be removed. The delete names the group alone and so takes all
    // its taxes, after which the excise row must be the only one.
    execute(QStringLiteral("pMatGroupTaxes_Ins"),
            {{QStringLiteral("grpid"), Books}, {QStringLiteral("taxid"), Vat}, {QStringLiteral("onvalue"), 10}});
    execute(QStringLiteral("pMatGroupTaxes_Del"), {{QStringLiteral("grpid"), Books}});
    execute(QStringLiteral("pMatGroupTaxes_Ins"),
            {{QStringLiteral("grpid"), Books}, {QStringLiteral("taxid"), Excise}, {QStringLiteral("onvalue"), 2.5}});
    auto rows = open(QStringLiteral("pMatGroupTaxes_Get"), {{QStringLiteral("grpid"), Books}});
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->fieldByName(u"taxid")->asInteger(), Excise);
    // The value is the one stored for the group, 2.5, and not the 5 the tax was seeded with.
    EXPECT_DOUBLE_EQ(rows->fieldByName(u"onvalue")->asFloat(), 2.5);
}

// ---- several goods at once ----

struct GoodsFields
{
    QString producer;
    // The country and the demand category are variants so that an empty column stays distinct from
    // 0.
    QVariant cid;
    QVariant demandcat;
    double weight;
    QString barcode;
    int grpid;
    bool operator==(const GoodsFields &) const = default;
};

// GoogleTest finds this function by its name and uses it to print the fields when a comparison
// fails. A null variant prints as empty text.
void PrintTo(const GoodsFields &g, std::ostream *os)
{
    *os << '"' << g.producer.toStdString() << "\" cid " << g.cid.toString().toStdString() << " demand "
        << g.demandcat.toString().toStdString() << " weight " << g.weight << " barcode " << g.barcode.toStdString()
        << " group " << g.grpid;
}

// Reads the table with a plain select and not through the providers of the card, so the result
// does not depend on what those choose to show.
GoodsFields fieldsOf(TdnSocketConnection &admin, int matid)
{
    auto sql = dataSet(admin, QStringLiteral("pSQL"));
    sql->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(
        QStringLiteral("select producer, cid, demandcat, weight, barcode, grpid from materials where matid = %1")
            .arg(matid));
    sql->open();
    // Null is asked for before the number is read, which keeps a cleared country apart from one
    // with the id 0.
    const auto variantOf = [&](const char16_t *name) {
        const TField *field = sql->fieldByName(name);
        return field->isNull() ? QVariant() : QVariant(field->asInteger());
    };
    return {sql->fieldByName(u"producer")->asString(), variantOf(u"cid"), variantOf(u"demandcat"),
            sql->fieldByName(u"weight")->asFloat(), sql->fieldByName(u"barcode")->asString(),
            sql->fieldByName(u"grpid")->asInteger()};
}

TEST_F(CardPageProviders, SeveralGoodsTakeExactlyTheMarkedFields)
{
    // The first write gives four fields to goods 1 and 2, and the second changes goods 2 alone.
    // The producer holds an ampersand and an apostrophe, which must arrive in the column
    // unchanged.
    RunInTransaction(*admin, [&] {
        MultiEditUpdate::write(*admin, {1, 2}, {{MultiEditField::Producer, QStringLiteral("Hammer & O'Brien")},
                                                {MultiEditField::Country, 51},
                                                {MultiEditField::DemandCat, 2},
                                                {MultiEditField::Weight, 1.25}});
    });
    RunInTransaction(*admin, [&] {
        MultiEditUpdate::write(*admin, {2}, {{MultiEditField::Country, QVariant()},
                                             {MultiEditField::BarCode, QStringLiteral("4006381333931")},
                                             {MultiEditField::Group, Books}});
    });
    // Fields that were not marked keep their values: goods 1 stays in Drills without a bar code,
    // and goods 2 still has the producer and the weight of 1.25 from the first write after the
    // second one.
    const GoodsFields first{"Hammer & O'Brien", 51, 2, 1.25, "", Drills};
    const GoodsFields second{"Hammer & O'Brien", QVariant(), 2, 1.25, "4006381333931", Books};
    // Goods 3 is in neither list and must still show what the seed gave it.
    const GoodsFields untouched{"", QVariant(), QVariant(), 0, "", Drills};
    EXPECT_EQ(fieldsOf(*admin, 1), first);
    EXPECT_EQ(fieldsOf(*admin, 2), second) << "a country marked and left empty is cleared";
    EXPECT_EQ(fieldsOf(*admin, 3), untouched);
}

TEST_F(CardPageProviders, NothingMarkedOrNoGoodsSendsNothing)
{
    // The return value tells whether anything was sent. An empty set of fields and an empty list
    // of goods each make it false.
    EXPECT_FALSE(MultiEditUpdate::write(*admin, {3, 4}, {}));
    EXPECT_FALSE(MultiEditUpdate::write(*admin, {}, {{MultiEditField::Producer, QStringLiteral("x")}}));
    EXPECT_EQ(fieldsOf(*admin, 3).producer, u"");
}

TEST_F(CardPageProviders, TheServerTakesOnlyIntegersForTheGoodsOfAMultiEdit)
{
    // The provider is called directly, because MultiEditUpdate is given its goods as numbers and
    // could not send such a list.
    auto update = ProviderDataSet(*admin, QStringLiteral("pMaterials_UpdMulti"),
                                  {{QStringLiteral("setproducer"), 1}, {QStringLiteral("producer"), QStringLiteral("x")}});
    // The macro carries text, so the server itself has to insist on integers. As part of a
    // condition this text would hold for every row; goods 4 is not named in it, so its empty
    // producer shows that nothing was updated.
    update->Macros().createParam(TFieldType::String, QStringLiteral("ids")).setValue(QStringLiteral("3) or (1=1"));
    EXPECT_ANY_THROW(update->execute());
    EXPECT_EQ(fieldsOf(*admin, 4).producer, u"");
}

TEST_F(CardPageProviders, AUserWhoMayNotModifyGoodsCannotEditSeveral)
{
    auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // The goods and the field are valid ones, which leaves the missing right as the ground for the
    // refusal. The admin then reads goods 5 to see that its producer is still empty.
    EXPECT_EQ(categoryOfFailure([&] {
                  MultiEditUpdate::write(*clerk, {5}, {{MultiEditField::Producer, QStringLiteral("x")}});
              }),
              rpc::ErrorCategory::AccessDenied);
    EXPECT_EQ(fieldsOf(*admin, 5).producer, u"");
}

} // namespace
