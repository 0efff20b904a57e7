// Shows the partner card's discount pages and numbering panel in a stand-in
// card over a test server with sample rows, for a person to look at: the
// discounts list, or with "discount" one discount, with "numbering" the
// additional information of an own enterprise. Built, not run by the tests.

#include "partners/card/pages/KAgentDiscounts.h"
#include "partners/card/pages/KAgentNumbering.h"
#include "partners/card/pages/tests/KAgentTestHost.h"

#include "testsupport/client/LookSession.h"

#include "core/rules/DocNumbering.h"

#include <QApplication>
#include <QGroupBox>

namespace {

constexpr int Customer = 200;
constexpr int Enterprise = 300;

SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs")).with("def", 1);
    seed.goodsGroup(10, QStringLiteral("Fasteners"));
    seed.goodsGroup(11, QStringLiteral("Nuts"), 10);
    seed.goods(1, QStringLiteral("Hex nut M8"), 11).with("artikul", QStringLiteral("HN-8"));
    seed.goods(2, QStringLiteral("Washer 8 mm"), 10).with("artikul", QStringLiteral("W-8"));
    seed.customer(Customer, QStringLiteral("Baltic Trade"));
    seed.partnerDiscount(Customer, 3);
    seed.groupDiscount(Customer, 11, 7.5);
    seed.goodsDiscount(Customer, 2, 12);
    seed.ownEnterprise(Enterprise, QStringLiteral("Northwind"));
    seed.row(QStringLiteral("entexparams"))
        .with({{"kaid", Enterprise}, {"wtype", -1}, {"autonum", 1}, {"preffix", QStringLiteral("NW-")},
               {"suffix", QStringLiteral("/24")}, {"gen", QStringLiteral("GEN_ENT_WBOUT300")}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    const QString view = app.arguments().value(1);
    KAgentTestHost card(look.connection());
    auto &discounts = card.addUnit<KAgentDiscounts>();
    card.addUnit<KAgentNumbering>();
    card.setCaptions();
    card.resize(900, 520);
    if (view == u"numbering") {
        SetEntDocNum(look.connection(), dnkWaybillOut, Enterprise, 1041);
        card.setKind(3);
        card.load(Enterprise, 3);
        card.ShowPage(card.AddInfoPage());
    } else {
        card.load(Customer, 0);
        card.ShowPage(discounts.tsDiscounts);
        if (view == u"discount")
            card.tvMain->setCurrentItem(card.Entry(-7)->child(0));
    }
    card.show();
    return QApplication::exec();
}
