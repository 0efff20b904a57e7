// The tree list over goods groups that name their parent group.

#include "kit/gallery/GalleryPage.h"
#include "kit/forms/FormColors.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBTreeList.h"
#include "platform/data/TMemoryDataSet.h"

#include <QVBoxLayout>

namespace {

// Builds a flat list in which "pid" names the parent's "grpid". A top group names itself, as {1,
// 1}, {6, 6} and {9, 9} do. Hammers and mallets, {3, 2}, lies under Hand tools, {2, 1}, which lies
// under Tools, so the sample is three levels deep. The set belongs to `owner` and is deleted with
// it.
TMemoryDataSet *goodsGroups(QObject *owner)
{
    auto *groups = new TMemoryDataSet(owner);
    groups->addField(QStringLiteral("grpid"), TFieldType::Integer);
    groups->addField(QStringLiteral("pid"), TFieldType::Integer);
    groups->addField(QStringLiteral("name"), TFieldType::String, 60);
    groups->addField(QStringLiteral("goods"), TFieldType::Integer);
    // Values follow the order of the addField calls. The goods counts are plain sample data and
    // are not summed up the tree: Tools has 0 although its subgroups have goods.
    groups->loadPacket(DataPacket{groups->fieldDefs(),
                                  {{1, 1, QStringLiteral("Tools"), 0},
                                   {2, 1, QStringLiteral("Hand tools"), 48},
                                   {3, 2, QStringLiteral("Hammers and mallets"), 12},
                                   {4, 2, QStringLiteral("Screwdrivers"), 21},
                                   {5, 1, QStringLiteral("Power tools"), 13},
                                   {6, 6, QStringLiteral("Fasteners"), 0},
                                   {7, 6, QStringLiteral("Screws"), 240},
                                   {8, 6, QStringLiteral("Bolts and nuts, metric and inch sizes, stainless and zinc-plated"), 5500},
                                   {9, 9, QStringLiteral("Paint and supplies"), 123}}});
    return groups;
}

QWidget *treeListPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgDBTreeList"));
    auto *tree = new TdnDBTreeList(page);
    tree->setObjectName(QStringLiteral("tlMain"));
    // Only the name and the count become columns; the two id fields serve the tree's structure and
    // are not shown.
    tree->setColumns({
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .caption = QStringLiteral("Goods group"),
         .width = 360},
        {.name = QStringLiteral("colGoods"), .fieldName = QStringLiteral("goods"), .caption = QStringLiteral("Goods"),
         .width = 90},
    });
    // The first field identifies a row and the second points to its parent, so swapping them would
    // turn the links round.
    tree->setDataSet(goodsGroups(page), QStringLiteral("grpid"), QStringLiteral("pid"));
    tree->setKeyFieldName(QStringLiteral("grpid"));
    ApplyGridColors(*tree);
    // Expanding comes after the rows are attached, as there are no nodes to open before that.
    ExpandAll(tree);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(tree);
    return page;
}

const bool treeListPageRegistered = registerGalleryPage(QStringLiteral("Tree list"), treeListPage);

} // namespace
