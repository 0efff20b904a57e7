// Shows the goods list over a test server with sample goods, for a person to
// look at: all goods, or with "group" the tools group with its subgroup and
// the price page. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/goods/fMaterials.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/dnPageControl.h"

#include <QApplication>

namespace {

// Rows for the window: three goods groups, nine active goods, one archived item and some prices.
// Group 11 names 10 as its parent, so Hand tools lies inside Tools, while 20 stands apart.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(2, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.row(QStringLiteral("countries")).with({{"cid", 1}, {"name", QStringLiteral("Poland")}});
    seed.goodsGroup(10, QStringLiteral("Tools"));
    seed.goodsGroup(11, QStringLiteral("Hand tools"), 10);
    seed.goodsGroup(20, QStringLiteral("Fasteners"));
    const QList<std::tuple<int, const char *, int, const char *>> goods{
        {101, "Claw hammer 500 g", 10, "CH-500"},  {102, "Cold chisel 20 mm", 10, "CC-20"},
        {103, "Combination pliers", 10, "CP-180"}, {104, "Spirit level 60 cm", 10, "SL-60"},
        {105, "Tape measure 5 m", 10, "TM-5"},     {111, "Screwdriver set", 11, "SD-6"},
        {201, "Hex nut M8", 20, "HN-8"},           {202, "Flange nut M8", 20, "FN-8"},
        {203, "Washer 8 mm", 20, "W-8"}};
    // The number runs on through all groups instead of starting again in each: Claw hammer gets 1,
    // Hex nut M8 gets 7 and Washer 8 mm gets 9.
    int num = 0;
    for (const auto &[id, name, group, article] : goods) {
        seed.goods(id, QString::fromLatin1(name), group)
            .with({{"num", ++num}, {"artikul", QString::fromLatin1(article)}, {"producer", QStringLiteral("Stalwerk")},
                   {"cid", 1}, {"wid", 1}, {"notes", QStringLiteral("Sample goods")}});
    }
    seed.goods(106, QStringLiteral("Old drill"), 10).with({{"num", 99}, {"archived", 1}});
    seed.priceType(1, QStringLiteral("Retail"), 25).with("num", 1);
    seed.priceType(2, QStringLiteral("Wholesale"), 10).with("num", 2);
    // Goods 101 and group 10 get price rows of their own. For price type 1 the group carries 30
    // where the type was seeded with 25, so the two can be told apart on screen.
    seed.fixedPrice(101, 2, 15.5, 2);
    seed.row(QStringLiteral("matgroupprices")).with({{"grpid", 10}, {"ptypeid", 1}, {"onvalue", 30}, {"extratype", 0}});
    seed.row(QStringLiteral("matchange")).with({{"matid", 101}, {"changeid", 103}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    // A failed login ends the program with exit code 1 before any window is built.
    if (!look.isLoggedIn())
        return 1;
    TfmMaterials list;
    list.resize(1000, 640);
    // A fixed date, set before the list opens, keeps the picture the same whatever day the program
    // is run.
    list.SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    list.DoOpen(QVariant());
    list.show();
    list.DoShow();
    list.aShowArchived->trigger();
    list.dbgMaterials->setColumnShown(QStringLiteral("colPT1"), true);
    list.dbgMaterials->setColumnShown(QStringLiteral("colPT2"), true);
    list.dbgMaterials->WMNeedAdjust();
    // value(1) yields an empty string when no argument was given, so the plain start simply skips
    // this branch. Goods 101 belongs to group 10, so the group is loaded before its row is
    // located.
    if (app.arguments().value(1) == u"group") {
        list.DoRefresh(10, 1);
        list.LocateRow(101);
        list.pcMain->setCurrentWidget(list.tsPrice);
    }
    return QApplication::exec();
}
