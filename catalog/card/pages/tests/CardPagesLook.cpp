// Shows the goods card's pages over a test server with sample rows, for a
// person to look at: "tax" (a group's taxes), "pictures", "analogues",
// "analogue", "bundle", "picker" (the bundle with its picker open),
// "several" (two goods at once), or "web", "marketing" and "groups" (the
// tabs of the web page). Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/BundlePage.h"
#include "catalog/card/pages/CardBundle.h"
#include "catalog/card/pages/CardPages.h"
#include "catalog/card/pages/CardWeb.h"
#include "catalog/card/pages/WebPage.h"
#include "core/trees/kxTree.h"
#include "core/trees/kxTreeNodeData.h"
#include "exchange/meta/MetaProduct.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Draws a picture and returns it as an insert statement. The server is seeded from a text script,
// so the JPEG bytes travel as a hex literal.
QString pictureSql(int matid, QColor color, int userdata)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(color);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is encoded below.
    QPainter(&image).drawEllipse(60, 40, 200, 160);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return QStringLiteral("insert into blobs (ownerid, ownertype, userdata, data) values (%1, 1000, %2, x'%3');")
        .arg(matid)
        .arg(userdata)
        .arg(QString::fromLatin1(bytes.toHex()));
}

// The ids here are used again by main, which opens goods 1, kit 4 and group 11, and by
// storeCatalogue. Change them together.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs")).with("def", 1);
    seed.row(QStringLiteral("countries")).with({{"cid", 5}, {"name", QStringLiteral("Poland")}});
    seed.priceType(1, QStringLiteral("Retail"), 30).with("num", 1);
    seed.tax(7, QStringLiteral("Excise"), 5);
    seed.tax(8, QStringLiteral("Eco levy"), 1.5);
    seed.goodsGroup(10, QStringLiteral("Fasteners")).with("nds", 20);
    // Nuts lies under Fasteners and has no VAT value of its own, so the "tax" view shows an
    // inherited rule.
    seed.goodsGroup(11, QStringLiteral("Nuts"), 10);
    // The group's rate 4 differs from the 5 given with the tax itself, so one can see which of
    // them the page shows.
    seed.row(QStringLiteral("matgrouptaxes")).with({{"grpid", 11}, {"taxid", 7}, {"onvalue", 4}});
    seed.goods(1, QStringLiteral("Hex nut M8"), 11)
        .with({{"artikul", QStringLiteral("HN-8")}, {"num", 1}, {"producer", QStringLiteral("Baltic Steel")},
               {"weight", 0.012}, {"barcode", QStringLiteral("5901234123457")}});
    seed.goods(2, QStringLiteral("Hex nut M10"), 11).with({{"artikul", QStringLiteral("HN-10")}, {"num", 2}});
    seed.goods(3, QStringLiteral("Lock nut M8"), 11).with({{"artikul", QStringLiteral("LN-8")}, {"num", 3}});
    seed.goods(4, QStringLiteral("Fastener kit"), 10).with({{"artikul", QStringLiteral("FK-1")}, {"num", 1}, {"typeid", 1}});
    seed.row(QStringLiteral("matchange")).with({{"matid", 1}, {"changeid", 2}, {"notes", QStringLiteral("wider thread")}});
    seed.row(QStringLiteral("matchange")).with({{"matid", 1}, {"changeid", 3}});
    seed.row(QStringLiteral("services")).with({{"svcid", 1}, {"name", QStringLiteral("Assembly")}, {"mid", 1}, {"isgrp", 0}});
    seed.row(QStringLiteral("webshops")).with({{"id", 1}, {"name", QStringLiteral("Bolt & Nut online")}});
    // Adds one node of the language tree. A parent of 0 is written as a null parentid, which makes
    // the node the root; the others name a node that is added before them.
    const auto language = [&seed](int id, const QString &name, int parent, int pos, int data) {
        seed.row(QStringLiteral("customtree"))
            .with({{"id", id}, {"treeid", 900}, {"ownertype", 1001}, {"name", name}, {"pos", pos}, {"data", data}})
            .with("parentid", parent ? QVariant(parent) : QVariant());
    };
    language(900, QStringLiteral("WebShopsLangList"), 0, 0, 0);
    // Each language takes two nodes: the code under the root, and the readable name as the child
    // of that code.
    language(901, QStringLiteral("ENG"), 900, 0, 3);
    language(902, QStringLiteral("English"), 901, 0, 0);
    language(903, QStringLiteral("UKR"), 900, 1, 2);
    language(904, QStringLiteral("Ukrainian"), 903, 0, 0);
    seed.row(QStringLiteral("ctint")).with({{"id", 1}, {"ctnodeid", 901}, {"ownerid", 1}, {"cid", 0}, {"data", 1}});
    seed.row(QStringLiteral("ctint")).with({{"id", 2}, {"ctnodeid", 903}, {"ownerid", 1}, {"cid", 0}, {"data", 1}});
    // The arguments are the bundle, the position, the goods and the quantity: 20 pieces of goods 1
    // come first, then 10 of goods 2. The service follows as a plain row, because it is linked by
    // svcid.
    seed.bundlePart(4, 1, 1, 20);
    seed.bundlePart(4, 2, 2, 10);
    seed.row(QStringLiteral("matkits")).with({{"bundleid", 4}, {"pos", 3}, {"svcid", 1}, {"quantity", 1}});
    return seed;
}

// The shop's catalogue, as the web shop editor stores it.
void storeCatalogue(TdnSocketConnection &connection)
{
    TkxTree tree(connection, QStringLiteral("WebShop_Groups_1"), ctoWebShops, 0);
    // Returns the new node so that deeper groups can be hung under it, as Nuts, Bolts and Washers
    // are under Fasteners.
    const auto group = [](TkxTreeNode &parent, const char *name) {
        TkxTreeNode *node = parent.AddChild(QString::fromUtf8(name));
        node->FindData(0, 0, true)->setInt(0);
        return node;
    };
    TkxTreeNode *fasteners = group(tree, "Fasteners");
    TkxTreeNode *nuts = group(*fasteners, "Nuts");
    group(*fasteners, "Bolts");
    group(*fasteners, "Washers");
    group(tree, "Tools");
    group(tree, "Sale");
    // The languages are read from the rows that sampleRows seeded, so the server must be running
    // with them before this function is called.
    TkxTree languages(connection, QStringLiteral("WebShopsLangList"), ctoWebShops, 1);
    MetaProduct::FixGroupNodes(tree, languages);
    // The hex nut M8 is in the shop's nuts.
    nuts->FindData(1, -1, true)->setBool(true);
    tree.Save(true);
    tree.SaveData(-1, true);
}

} // namespace

// Control runs straight down: start the seeded server, store the catalogue, set up the card, show
// it, then select the tree node of the requested view.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows().script() + pictureSql(1, Qt::darkCyan, 3) + pictureSql(1, Qt::darkYellow, 0));
    // Without a login there is no connection to store the catalogue through, so the program ends
    // with code 1.
    if (!look.isLoggedIn())
        return 1;
    // The catalogue goes through the client's own tree classes and not the seed script, which is
    // why it has to wait for the login.
    storeCatalogue(look.connection());
    // Registration comes before the card is constructed; the code below looks for the pages in
    // that card.
    RegisterCardPages();
    // With no argument this is an empty string, which matches no view: the card then opens on
    // goods 1 with no node selected here.
    const QString view = app.arguments().value(1);
    TfrmEditMaterials card;
    const bool group = view == u"tax";
    // The group given is the parent of what is edited: 10 for group 11, and 11 for the hex nut.
    card.SetGrpID(group ? 10 : 11);
    card.SetParentName(QStringLiteral("fmMaterials"));
    // A fixed date keeps the card looking the same on every run.
    card.SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    if (group) {
        card.cbType->setCurrentIndex(mkGroup);
        // The type is locked after it is set, so the person looking can't turn the group card into
        // a goods card.
        card.cbType->setEnabled(false);
    }
    // Goods 1 serves all views but three: it has the pictures, the analogues and the place in the
    // shop's catalogue.
    card.setid(group ? 11 : view == u"bundle" || view == u"picker" ? 4 : 1);
    // The list comes on top of the single id 1 set above, which is also its first entry.
    if (view == u"several")
        card.SetIDs(QStringLiteral("1,2,3"));
    card.show();
    const struct
    {
        const char *view;
        MatCardNode node;
    } pages[] = {{"tax", MatCardNode::Taxes}, {"pictures", MatCardNode::Images}, {"analogues", MatCardNode::Analogues},
                 {"analogue", MatCardNode::Analogues}, {"bundle", MatCardNode::Bundle},
                 {"picker", MatCardNode::Bundle}};
    for (const auto &page : pages) {
        if (view == QLatin1StringView(page.view))
            card.tvMain->setCurrentItem(card.Node(page.node));
    }
    // The table above has already selected the bundle node. Running the add action then opens the
    // picker as a user would.
    if (view == u"picker") {
        for (const auto &page : card.Pages()) {
            if (auto *bundle = dynamic_cast<CardBundle *>(page.get()))
                bundle->page()->aBundleAddExecute();
        }
    }
    // The position in this list is also the tab index, so "web" is 0, "marketing" 1 and "groups"
    // 2. The order has to match the tabs of pcWWW.
    const QStringList webTabs{QStringLiteral("web"), QStringLiteral("marketing"), QStringLiteral("groups")};
    if (webTabs.contains(view)) {
        card.tvMain->setCurrentItem(card.Node(MatCardNode::Web));
        for (const auto &page : card.Pages()) {
            if (auto *web = dynamic_cast<CardWeb *>(page.get())) {
                // The name is typed before the copy, because filling from the main data keeps
                // texts that are not blank.
                web->page()->edWWWProdName->setText(QStringLiteral("Hex nut M8, zinc plated"));
                web->btnWWWCopyFromMainClick();
                web->page()->cbWWWPost->setChecked(true);
                web->page()->pcWWW->setCurrentIndex(int(webTabs.indexOf(view)));
            }
        }
    }
    // The seed gives goods 1 two analogues, so the node has a first child to select; without those
    // rows child(0) would be null.
    if (view == u"analogue")
        card.tvMain->setCurrentItem(card.Node(MatCardNode::Analogues)->child(0));
    return QApplication::exec();
}
