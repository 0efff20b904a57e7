// The web data of goods and the catalogue repair, on trees stored through a
// real server and database.

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/trees/kxTree.h"
#include "exchange/meta/MetaProduct.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The id of the web shop whose language values the tests load.
constexpr int ShopID = 7;

// `id` goes into the language node and comes back negated as the position of repaired nodes, so
// English with 1 gives pos=-1. `offered` is stored as 1 or 0 in the shop's value CID 0.
struct Language
{
    QString name;
    int id;
    QString shortName;
    bool offered;
};

// One line per node that is not deleted, indented by its depth.
QString describeTree(TkxTreeNode &top, const std::function<QString(TkxTreeNode &)> &lineOf)
{
    QStringList lines;
    // A std::function, because the lambda has to call itself. Returning at a deleted node leaves
    // out everything below it as well.
    std::function<void(TkxTreeNode &, int)> walk = [&](TkxTreeNode &node, int depth) {
        if (node.isDeleted())
            return;
        lines << QString(depth * 2, u' ') + lineOf(node);
        for (int i = 0; i < node.getItemsCount(); ++i)
            walk(*node.getItems(i), depth + 1);
    };
    // Starts with the children, so the tree itself gets no line and its top nodes stand without
    // indentation.
    for (int i = 0; i < top.getItemsCount(); ++i)
        walk(*top.getItems(i), 0);
    return lines.join(u'\n');
}

QString outline(TkxTreeNode &top)
{
    return describeTree(top, [](TkxTreeNode &node) { return node.Name(); });
}

// The names of the nodes not yet stored, or changed since.
QStringList unsavedNodes(TkxTree &tree)
{
    QStringList names;
    // The names come in the order of the walk, each node before its children, and the expected
    // lists are written in that order.
    for (TkxTreeNode *node = tree.FirstNode(); node; node = node->NextNode()) {
        if (node->isNew() || node->isModified())
            names << node->Name();
    }
    return names;
}

// The two blanks per level must match the indentation of describeTree, and there is no line break
// at the end, since the tests join the branches with one themselves.
const QString EnglishBranch = QStringLiteral(
    "en\n  Alias\n    Customalias\n  Main\n    Name\n    Sdescr\n    Ldescr\n    Details\n  Meta\n    Mtitle\n"
    "    Mkeyw\n    Mdescr");

const QString CommonBranches =
    QStringLiteral("Post\nMarketing\n  PriceCategory\n  isSpecial\n  RetailPrice\nCustomBuilds");

// Goods that can be deleted, and goods a document names.
enum Goods { Kettle = 501, Teapot = 502, Sold = 503 };

SeedBuilder knownRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.supplier(10, "Supplier");
    // Each item gets exactly one row in blobs, which pictures() later finds by owner and owner
    // type. The delete tests expect 1 before a delete and for untouched items, and 0 afterwards.
    for (auto [matid, name] : {std::pair{Kettle, "Kettle"}, {Teapot, "Teapot"}, {Sold, "Sold kettle"}}) {
        seed.goods(matid, QString::fromLatin1(name));
        seed.row(QStringLiteral("blobs")).with(
            {{"id", matid}, {"ownerid", matid}, {"ownertype", int(ctoWebProperties)}, {"userdata", 1}});
    }
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 10);
    // This position names the sold kettle in the waybill, and that is what makes the delete of
    // item 503 fail while 501 and 502 stay free.
    seed.position(101, 1, Sold, 1, 2);
    return seed;
}

// The server and its rows are set up once per suite, while session and messages are new for each
// test. What a test stores or deletes is still so for the next one in the suite, so trees need
// names of their own and each delete case its own item.
class MetaProductOnServer : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRows()); }

    void SetUp() override
    {
        session = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Stands in for the dialog: it answers OK at once and keeps the text, so that a failing
        // delete neither waits for a user nor goes unnoticed.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
    }
    // The handler holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    void TearDown() override { SetMessageDlgHandler(nullptr); }

    static QString treeName(const QString &suffix)
    {
        // In a parameterised test the name ends in the number of the case, such as "/0", so the
        // cases do not share a tree either.
        return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
    }

    void save(TkxTree &tree)
    {
        // The nodes are saved before the values that hang on them, and -1 stands for the values of
        // every owner. Throwing makes a failed preparation fail the test, where a plain return
        // would let it run on with half a tree.
        if (!tree.Save(true) || !tree.SaveData(-1, true))
            throw std::runtime_error(tree.GetErrorInfo().toStdString());
    }

    // A shop's language list stored on the server and loaded back with the
    // values of the shop.
    std::unique_ptr<TkxTree> languageList(const QList<Language> &languages)
    {
        TkxTree stored(*session, treeName(QStringLiteral("_langs")), ctoWebShops, -1);
        for (const Language &language : languages) {
            TkxTreeNode *node = stored.AddChild(language.name, language.id);
            node->AddChild(language.shortName);
            node->AddData(ShopID, 0)->setInt(language.offered ? 1 : 0);
        }
        save(stored);
        // Loaded for the one shop, so the first value of each language is that shop's. The
        // catalogues whose names carry no shop number depend on this, as isOffered then has no
        // shop id to search by.
        return std::make_unique<TkxTree>(*session, stored.Name(), ctoWebShops, ShopID);
    }

    // Builds a second tree from what the server holds, so a check on it covers the saving too and
    // not just the tree in memory.
    std::unique_ptr<TkxTree> reload(const TkxTree &tree, int ownerID)
    {
        return std::make_unique<TkxTree>(*session, tree.Name(), tree.OwnerType(), ownerID);
    }

    // The first column of the first row of an administrator's query.
    int countOf(const QString &sql)
    {
        auto rows = ProviderDataSet(*session, QStringLiteral("pSQL"));
        rows->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        rows->open();
        return rows->field(0)->asInteger();
    }

    std::unique_ptr<TdnSocketConnection> session;
    QStringList messages;
};

TEST_F(MetaProductOnServer, TheSkeletonIsMadeOnceAndAStoredSkeletonIsLeftAlone)
{
    const auto languages = languageList({{QStringLiteral("English"), 1, QStringLiteral("en"), true},
                                         {QStringLiteral("Deutsch"), 2, QStringLiteral("de"), false}});
    TkxTree product(*session, treeName(QString()), ctoWebProperties, TkxTree::NodesOnly);
    TMetaProduct::MakeProductTree(product, *languages);
    // Only the first line of the branch changes, because no other name in it ends in "en".
    const QString germanBranch = QString(EnglishBranch).replace(QStringLiteral("en\n"), QStringLiteral("de\n"));
    EXPECT_EQ(outline(product), CommonBranches + u'\n' + EnglishBranch + u'\n' + germanBranch)
        << "a language the shop does not offer has its branch all the same";
    save(product);

    const auto stored = reload(product, TkxTree::NodesOnly);
    TMetaProduct::MakeProductTree(*stored, *languages);
    // The second pass over the stored tree finds every node, so none may be new or modified. The
    // comparison of outlines below would not show a node that was merely touched.
    EXPECT_EQ(unsavedNodes(*stored), QStringList());
    EXPECT_EQ(outline(*stored), outline(product));
}

TEST_F(MetaProductOnServer, ANewLanguageAddsOnlyItsOwnBranch)
{
    const auto english = languageList({{QStringLiteral("English"), 1, QStringLiteral("en"), true}});
    TkxTree product(*session, treeName(QString()), ctoWebProperties, TkxTree::NodesOnly);
    TMetaProduct::MakeProductTree(product, *english);
    save(product);

    // French is added to the list in memory and never saved, which is enough because
    // MakeProductTree reads the tree it is given. NodeData and offered values play no part in the
    // skeleton.
    TkxTreeNode *french = english->AddChild(QStringLiteral("Français"), 3);
    french->AddChild(QStringLiteral("fr"));
    const auto stored = reload(product, TkxTree::NodesOnly);
    TMetaProduct::MakeProductTree(*stored, *english);
    EXPECT_EQ(unsavedNodes(*stored).join(u' '),
              QStringLiteral("fr Alias Customalias Main Name Sdescr Ldescr Details Meta Mtitle Mkeyw Mdescr"));
}

TEST_F(MetaProductOnServer, NodesAreFoundByNameWhateverTheirCaseAndKeepTheirNames)
{
    const auto english = languageList({{QStringLiteral("English"), 1, QStringLiteral("en"), true}});
    TkxTree product(*session, treeName(QString()), ctoWebProperties, TkxTree::NodesOnly);
    product.AddChild(QStringLiteral("POST"));
    product.AddChild(QStringLiteral("marketing"))->AddChild(QStringLiteral("isspecial"));
    TkxTreeNode *main = product.AddChild(QStringLiteral("EN"))->AddChild(QStringLiteral("main"));
    main->AddChild(QStringLiteral("NAME"));
    save(product);

    const auto stored = reload(product, TkxTree::NodesOnly);
    TMetaProduct::MakeProductTree(*stored, *english);
    // Existing nodes keep their places and missing ones follow behind their siblings. So
    // "isspecial" comes before "PriceCategory", and "CustomBuilds" lands after "EN", although the
    // skeleton puts it before the languages.
    EXPECT_EQ(outline(*stored),
              QStringLiteral("POST\nmarketing\n  isspecial\n  PriceCategory\n  RetailPrice\nEN\n  main\n    NAME\n"
                             "    Sdescr\n    Ldescr\n    Details\n  Alias\n    Customalias\n  Meta\n    Mtitle\n"
                             "    Mkeyw\n    Mdescr\nCustomBuilds"));
}

// A value of a catalogue node as a test writes it: an integer or a text.
struct Value
{
    int owner;
    int cid;
    QVariant value;
};

// A node of a catalogue tree with its values, and the nodes below it.
struct NodeShape
{
    QString name;
    int pos;
    QList<Value> values;
    // The default lets a node without children leave this out of its braces.
    QList<NodeShape> children = {};
};

void build(TkxTreeNode &parent, const NodeShape &shape)
{
    TkxTreeNode *node = parent.AddChild(shape.name);
    node->setPos(shape.pos);
    for (const Value &value : shape.values) {
        TkxTreeNodeData *data = node->AddData(value.owner, value.cid);
        // The type of the QVariant decides the type of the stored value, and the cases with wrong
        // types rest on that: {0, 2, 3} is a sort position as an integer, {0, 2, "3"} the same
        // digit as text. AddData runs once per entry, so a CID listed twice gives two values.
        if (value.value.typeId() == QMetaType::Int)
            data->setInt(value.value.toInt());
        else
            data->setTxt(value.value.toString());
    }
    for (const NodeShape &child : shape.children)
        build(*node, child);
}

// Every node with its position and its values: "cid:i=…" or "cid:t=…" for
// owner 0, led by "owner/" for other owners, in that order.
QString catalogue(TkxTreeNode &top)
{
    return describeTree(top, [](TkxTreeNode &node) {
        QList<std::pair<std::pair<int, int>, QString>> values;
        for (int i = 0; i < node.getDataCount(); ++i) {
            const TkxTreeNodeData *value = node.getData(i);
            // Values without a type hold nothing to compare and would otherwise be printed as
            // texts.
            if (value->isDeleted() || value->dataType() == ctNone)
                continue;
            const QString owner = value->OwnerID() == 0 ? QString() : QStringLiteral("%1/").arg(value->OwnerID());
            const QString type = value->dataType() == ctInt ? QStringLiteral("i") : QStringLiteral("t");
            const QString text = QStringLiteral("%1%2:%3=").arg(owner).arg(value->CID()).arg(type);
            values.append({{value->OwnerID(), value->CID()}, text + value->value().toString()});
        }
        // Sorts by owner and CID as numbers, then by text, so the result does not depend on the
        // order in which values were added or loaded. Owner 501 comes after owner 0: "[0:i=0
        // 1:t=Kettles 2:i=3 501/0:i=1]".
        std::sort(values.begin(), values.end());
        QStringList texts;
        for (const auto &value : std::as_const(values))
            texts << value.second;
        return QStringLiteral("%1 pos=%2 [%3]").arg(node.Name()).arg(node.Pos()).arg(texts.join(u' '));
    });
}

// One language on offer and one not, so a single repair has to show both directions: English is
// added where it is missing and Deutsch is deleted where it exists.
const QList<Language> ShopLanguages = {{QStringLiteral("English"), 1, QStringLiteral("en"), true},
                                       {QStringLiteral("Deutsch"), 2, QStringLiteral("de"), false}};

const QList<Value> SoundGroup = {{0, 0, 0}, {0, 1, QStringLiteral("Kettles")}, {0, 2, 3}};

// The types are the ones FixLangNode asks for: integers at CIDs 0 and 7, texts elsewhere.
// `groupName` goes to CID 2, where a repair would put the name of the parent.
QList<Value> soundLanguage(const QString &groupName)
{
    return {{0, 0, 1}, {0, 1, QStringLiteral("About")}, {0, 2, groupName}, {0, 3, QString()},
            {0, 4, QStringLiteral("kettle")}, {0, 5, QStringLiteral("Kettles")}, {0, 6, QString()},
            {0, 7, 1}, {0, 8, QStringLiteral("kettles")}};
}

// The leading blanks place the node below a group. An empty text still prints its CID, as in
// "3:t=", so a missing value and an empty one can be told apart.
const QString SoundEnglish = QStringLiteral(
    "  English pos=-1 [0:i=1 1:t=About 2:t=Kitchen 3:t= 4:t=kettle 5:t=Kettles 6:t= 7:i=1 8:t=kettles]");
// What a repair gives a language node it makes or finds empty.
const QString DefaultEnglish =
    QStringLiteral("  English pos=-1 [0:i=1 1:t= 2:t=Kitchen 3:t= 4:t= 5:t= 6:t= 7:i=0 8:t=]");
const QString SoundKitchen = QStringLiteral("Kitchen pos=1972 [0:i=0 1:t=Kettles 2:i=3]");

struct RepairCase
{
    const char *name;
    QList<NodeShape> nodes;
    // Counts nodes, not values. A language node put right together with its group adds nothing, so
    // a group with several faults in both still gives 1.
    int count;
    QString repaired;  // the tree once repaired, saved anew and loaded again
};

// GoogleTest finds this function through the namespace of the type and prints the name of a
// failing case, where it would otherwise dump the bytes of the struct.
void PrintTo(const RepairCase &repair, std::ostream *os)
{
    *os << repair.name;
}

class CatalogueRepair : public MetaProductOnServer, public ::testing::WithParamInterface<RepairCase>
{
};

TEST_P(CatalogueRepair, RepairsOrDeletesTheNodesAndCountsThem)
{
    const RepairCase &repair = GetParam();
    const auto languages = languageList(ShopLanguages);
    // The suffix is the name of the case and no number, so shopOfCatalogue answers -1. Whether a
    // language is offered then follows from the list, which holds only the values of shop 7.
    TkxTree written(*session, QStringLiteral("WebShop_Groups_") + repair.name, ctoWebShops, -1);
    for (const NodeShape &node : repair.nodes)
        build(written, node);
    save(written);
    // The repair works on a loaded copy, as in `written` no node has come from the server, and the
    // check for unsaved nodes needs a tree that starts out unchanged.
    const auto tree = reload(written, -1);
    const QString before = catalogue(*tree);

    EXPECT_EQ(MetaProduct::FixGroupNodes(*tree, *languages), repair.count);
    EXPECT_EQ(tree->RepairMark(), repair.count > 0 ? 1 : 0);
    // forceState sets the state even in a sound node. This makes sure that such a call leaves no
    // node marked as modified and no value different.
    if (repair.count == 0) {
        EXPECT_EQ(unsavedNodes(*tree), QStringList());
        EXPECT_EQ(catalogue(*tree), before);
    }
    // As the web-shop editor saves a repaired tree: anew, with every owner's values.
    ASSERT_TRUE(tree->SaveAs(true, -1)) << tree->GetErrorInfo().toStdString();
    ASSERT_TRUE(tree->SaveData(-1, true)) << tree->GetErrorInfo().toStdString();
    EXPECT_EQ(catalogue(*reload(*tree, -1)), repair.repaired);
}

// The deleted nodes fail as follows. State 5 is neither 0 nor 1, and without CID 2 the group is
// not repairable. Integer 4 and text "3" are both of the wrong type. The lone English node has no
// state and two values, where four are needed. In the case of dropped values, the second value of
// owner 501 at CID 0 and the one of owner 502 at CID 9 go, while the first of owner 501 stays.
// Everything else keeps its node and counts once through its group.
INSTANTIATE_TEST_SUITE_P(
    Nodes, CatalogueRepair,
    ::testing::Values(
        RepairCase{"SoundNodesStayAsTheyAre",
                   {{QStringLiteral("Kitchen"), 1972, SoundGroup,
                     {{QStringLiteral("English"), -1, soundLanguage(QStringLiteral("Kitchen"))}}}},
                   0,
                   SoundKitchen + u'\n' + SoundEnglish},
        RepairCase{"AGroupWithAStrayStateAndNoSortPositionIsDeleted",
                   {{QStringLiteral("Kitchen"), 1972, {{0, 0, 5}, {0, 1, QStringLiteral("Kettles")}},
                     {{QStringLiteral("English"), -1, soundLanguage(QStringLiteral("Kitchen"))}}},
                    {QStringLiteral("Garden"), 1972, SoundGroup,
                     {{QStringLiteral("English"), -1, soundLanguage(QStringLiteral("Garden"))}}}},
                   1,
                   QStringLiteral("Garden pos=1972 [0:i=0 1:t=Kettles 2:i=3]\n") +
                       QString(SoundEnglish).replace(QStringLiteral("Kitchen"), QStringLiteral("Garden"))},
        RepairCase{"AGroupWhoseStateAndSortPositionHaveTheWrongTypesIsDeleted",
                   {{QStringLiteral("Kitchen"), 1972, {{0, 1, 4}, {0, 2, QStringLiteral("3")}}, {}}},
                   1,
                   QString()},
        RepairCase{"AGroupWithOnlyItsStateGetsTheDefaultsAndItsLanguages",
                   {{QStringLiteral("Kitchen"), 0, {{0, 0, 0}}, {}}},
                   1,
                   QStringLiteral("Kitchen pos=1972 [0:i=0 1:t= 2:i=-1]\n") + DefaultEnglish},
        RepairCase{"AGroupWithoutStateButWithDescriptionAndSortPositionIsRepaired",
                   {{QStringLiteral("Kitchen"), 1972, {{0, 1, QStringLiteral("Kettles")}, {0, 2, 3}},
                     {{QStringLiteral("English"), -1, soundLanguage(QStringLiteral("Kitchen"))}}}},
                   1,
                   SoundKitchen + u'\n' + SoundEnglish},
        RepairCase{"ALanguageTheShopNoLongerOffersIsDeletedAndAnOfferedOneAdded",
                   {{QStringLiteral("Kitchen"), 1972, SoundGroup,
                     {{QStringLiteral("Deutsch"), -2, soundLanguage(QStringLiteral("Küche"))}}}},
                   1,
                   SoundKitchen + u'\n' + DefaultEnglish},
        RepairCase{"OutOfRangeAndSecondValuesAreDroppedAndOtherOwnersKept",
                   {{QStringLiteral("Kitchen"), 1972,
                     SoundGroup + QList<Value>{{0, 1, QStringLiteral("second")}, {0, 3, QStringLiteral("stray")},
                                               {Kettle, 0, 1}, {Kettle, 0, 2}, {Teapot, 9, 1}},
                     {{QStringLiteral("English"), -1,
                       soundLanguage(QStringLiteral("Kitchen"))
                           + QList<Value>{{0, 9, 1}, {0, 2, QStringLiteral("x")}}}}}},
                   1,
                   QStringLiteral("Kitchen pos=1972 [0:i=0 1:t=Kettles 2:i=3 501/0:i=1]\n") + SoundEnglish},
        RepairCase{"LanguageValuesOfTheWrongTypeTakeTheirDefaults",
                   {{QStringLiteral("Kitchen"), 1972, SoundGroup,
                     {{QStringLiteral("English"), 5,
                       {{0, 0, 1}, {0, 1, QStringLiteral("About")}, {0, 2, 7}, {0, 7, QStringLiteral("yes")}}}}}},
                   1,
                   SoundKitchen + u'\n' + QStringLiteral("  English pos=-1 [0:i=1 1:t=About 2:t=Kitchen 3:t= 4:t= "
                                                        "5:t= 6:t= 7:i=0 8:t=]")},
        RepairCase{"ALanguageNodeWithoutStateAndTooFewValuesIsDeleted",
                   {{QStringLiteral("English"), -1,
                     {{0, 1, QStringLiteral("About")}, {0, 2, QStringLiteral("Top")}}}},
                   1,
                   QString()}));

TEST_F(MetaProductOnServer, ALanguageListOfEveryShopIsReadForTheShopOfTheCatalogue)
{
    constexpr int OtherShop = 3;
    TkxTree list(*session, treeName(QStringLiteral("_langs")), ctoWebShops, -1);
    for (const Language &language : ShopLanguages) {
        TkxTreeNode *node = list.AddChild(language.name, language.id);
        node->AddChild(language.shortName);
        // Shop 3 offers exactly what shop 7 does not, and its value is added first. A repair that
        // went by the first value would keep Deutsch and add no English.
        node->AddData(OtherShop, 0)->setInt(language.offered ? 0 : 1);
        node->AddData(ShopID, 0)->setInt(language.offered ? 1 : 0);
    }
    save(list);
    const auto everyShop = reload(list, -1);
    // Here the name ends in 7, so shopOfCatalogue finds the shop and isOffered can pick its value
    // out of the two.
    TkxTree tree(*session, QStringLiteral("WebShop_Groups_%1").arg(ShopID), ctoWebShops, -1);
    build(tree, {QStringLiteral("Kitchen"), 1972, SoundGroup,
                 {{QStringLiteral("Deutsch"), -2, soundLanguage(QStringLiteral("Küche"))}}});

    EXPECT_EQ(MetaProduct::FixGroupNodes(tree, *everyShop), 1);
    EXPECT_EQ(catalogue(tree), SoundKitchen + u'\n' + DefaultEnglish);
}

// The messages of a log file, without their time stamps.
QStringList loggedMessages(const QString &fileName)
{
    QFile file(fileName);
    // An unreadable log gives an empty list, and the checks for messages then fail in the ordinary
    // way.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList messages;
    // Matches a stamp such as "2024-03-01 10:00:00.000: " at the start of a line only; a line
    // without one stays whole.
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: "));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        messages << QString(line).remove(stamp);
    return messages;
}

TEST_F(MetaProductOnServer, TheRepairLogsWhatItRemovesAndFixes)
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("repair.log"));
    SetLogFile(log);
    const auto languages = languageList(ShopLanguages);
    TkxTree tree(*session, QStringLiteral("WebShop_Groups_") + treeName(QString()), ctoWebShops, -1);
    // Three top nodes, each for its own messages. Kitchen has state 5 and no sort position and is
    // given up as a group, English has two values and no state and is given up as a language node.
    // Garden has a sound state and is repaired: CID 3 lies beyond a group's 2 and is removed, the
    // integer at CID 1 becomes a text, and CID 2 is created. Together they make the count of 3.
    build(tree, {QStringLiteral("Kitchen"), 1972, {{0, 0, 5}, {0, 1, QStringLiteral("Kettles")}}});
    build(tree, {QStringLiteral("English"), -1, {{0, 1, QStringLiteral("About")}, {0, 2, QStringLiteral("Top")}}});
    build(tree, {QStringLiteral("Garden"), 1972, {{0, 0, 0}, {0, 1, 4}, {0, 3, QStringLiteral("stray")}}});

    EXPECT_EQ(MetaProduct::FixGroupNodes(tree, *languages), 3);
    const QStringList messages = loggedMessages(log);
    // Both parts must be in one and the same message, so a name logged for a different node cannot
    // satisfy the check.
    const auto logged = [&messages](const QString &start, const QString &part) {
        return std::any_of(messages.begin(), messages.end(), [&](const QString &message) {
            return message.startsWith(start) && message.contains(part);
        });
    };
    EXPECT_TRUE(logged(QStringLiteral("FixGroupNode: node master (probably) data too corrupted: Class TkxTreeNode:"),
                       QStringLiteral("Name: \"Kitchen\"")))
        << messages.join(u'\n').toStdString();
    EXPECT_TRUE(logged(QStringLiteral("FixGroupNode: node lang (probably) data too corrupted: Class TkxTreeNode:"),
                       QStringLiteral("Name: \"English\"")));
    EXPECT_TRUE(logged(QStringLiteral("FixGroupNode/ChopData: removing: Class TkxTreeNodeData:"), QString()));
    EXPECT_TRUE(logged(QStringLiteral("FixGroupNode/FixTxtata: fixing: bad data: Class TkxTreeNodeData:"), QString()));
    EXPECT_TRUE(logged(QStringLiteral("FixGroupNode/FixIntData: fixing: missing data cid: 2"), QString()));
}

struct DeleteCase
{
    const char *name;
    int matid;
    // Covers the answer of DeleteProduct as well as what is left in the database, since a refused
    // delete must leave everything in place.
    bool deleted;
};

void PrintTo(const DeleteCase &deleteCase, std::ostream *os)
{
    *os << deleteCase.name;
}

class ProductDelete : public MetaProductOnServer, public ::testing::WithParamInterface<DeleteCase>
{
protected:
    // Web values of the goods and of another item, in the goods' web
    // properties and in a shop's catalogue.
    void storeWebValues(int matid)
    {
        TkxTree properties(*session, treeName(QStringLiteral("_props")), ctoWebProperties, -1);
        TkxTreeNode *name = properties.AddChild(QStringLiteral("en"))->AddChild(QStringLiteral("Name"));
        // The item is the owner and the shop id the CID here, while the catalogue below uses CID
        // 0. One text and one integer per item make the two values the test expects before it
        // deletes.
        name->AddData(matid, ShopID)->setTxt(QStringLiteral("Web name"));
        name->AddData(Teapot, ShopID)->setTxt(QStringLiteral("Teapot"));
        save(properties);
        TkxTree groups(*session, QStringLiteral("WebShop_Groups_") + treeName(QString()), ctoWebShops, -1);
        TkxTreeNode *group = groups.AddChild(QStringLiteral("Kitchen"));
        group->AddData(matid, 0)->setInt(1);
        group->AddData(Teapot, 0)->setInt(1);
        save(groups);
    }

    int webValuesOf(int matid)
    {
        // Texts and integers lie in two tables, so both counts are added up. rdb$database is
        // Firebird's table with a single row, which yields the sum once, and arg() fills both
        // places marked %1.
        return countOf(QStringLiteral("select (select count(*) from ctint where ownerid = %1) + "
                                      "(select count(*) from cttext where ownerid = %1) from rdb$database")
                           .arg(matid));
    }
    int goodsRows(int matid)
    {
        return countOf(QStringLiteral("select count(*) from materials where matid = %1").arg(matid));
    }
    int pictures(int matid)
    {
        return countOf(QStringLiteral("select count(*) from blobs where ownerid = %1 and ownertype = 1000").arg(matid));
    }
};

TEST_P(ProductDelete, TakesTheWebValuesAndPicturesAlongOrNothingAtAll)
{
    const DeleteCase &deleteCase = GetParam();
    storeWebValues(deleteCase.matid);
    ASSERT_EQ(webValuesOf(deleteCase.matid), 2);
    // Taken before the delete instead of being written as a number, because each case stores two
    // more values for the teapot on the same server: 2 in the first case, 4 in the second.
    const int teapotValues = webValuesOf(Teapot);

    EXPECT_EQ(MetaProduct::DeleteProduct(*session, deleteCase.matid), deleteCase.deleted);
    // One factor serves all the checks: 0 after a delete, 1 when everything must still be there,
    // so the web values are 0 or 2.
    const int left = deleteCase.deleted ? 0 : 1;
    EXPECT_EQ(goodsRows(deleteCase.matid), left);
    EXPECT_EQ(pictures(deleteCase.matid), left);
    EXPECT_EQ(webValuesOf(deleteCase.matid), 2 * left);
    EXPECT_EQ(webValuesOf(Teapot), teapotValues) << "another item's values stay";
    EXPECT_EQ(pictures(Teapot), 1);
    // Holds for the refused delete as well, which must have rolled its transaction back and not
    // left it open on the session.
    EXPECT_FALSE(session->InTransaction());
    if (deleteCase.deleted) {
        EXPECT_EQ(messages, QStringList());
    } else {
        // Exactly one message, and only its beginning is compared: the translated text comes
        // first, and the error's own wording follows on the next line.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(GetLangText(QStringLiteral("Common"), QStringLiteral("NoDelete"))))
            << messages.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Goods, ProductDelete,
                         ::testing::Values(DeleteCase{"FreeGoods", Kettle, true},
                                           DeleteCase{"GoodsADocumentNames", Sold, false}));

} // namespace
