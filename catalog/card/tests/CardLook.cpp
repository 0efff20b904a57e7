// Shows the goods card over a test server with sample rows, for a person to
// look at, with its page units: a goods item on its main page, or with
// "prices", "price", "taxes" or "group" its price grid, the editor of one price
// type, its taxes, or a group. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/Register.h"
#include "kit/forms/FormRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>

namespace {

SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(2, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs")).with("def", 1);
    seed.warehouse(2, QStringLiteral("North store"));
    seed.row(QStringLiteral("countries")).with({{"cid", 5}, {"name", QStringLiteral("Poland")}});
    seed.priceType(1, QStringLiteral("Retail"), 30).with("num", 1);
    seed.priceType(2, QStringLiteral("Wholesale"), 10).with("num", 2);
    seed.priceTypeAbove(3, QStringLiteral("Dealer"), 5, 2).with("num", 3);
    seed.goodsGroup(10, QStringLiteral("Fasteners"));
    seed.goodsGroup(11, QStringLiteral("Nuts"), 10);
    seed.row(QStringLiteral("matgroupprices")).with({{"grpid", 11}, {"ptypeid", 2}, {"onvalue", 25}, {"extratype", 0}});
    seed.goods(1, QStringLiteral("Hex nut M8"), 11)
        .with({{"artikul", QStringLiteral("HN-8")}, {"num", 1}, {"wid", 2}, {"cid", 5},
               {"producer", QStringLiteral("Baltic Steel")}, {"weight", 0.012}, {"barcode", QStringLiteral("5901234123457")},
               {"minreserv", 200}, {"demandcat", 1}, {"labeldescr", QStringLiteral("Hex nut, zinc plated")}});
    seed.fixedPrice(1, 3, 0.45, 2);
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
    FormRegistry forms;
    RegisterCardForms(forms);
    TfrmEditMaterials card;
    const bool group = view == u"group";
    card.SetGrpID(group ? 10 : 11);
    card.SetParentName(QStringLiteral("fmMaterials"));
    card.SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    if (group) {
        card.cbType->setCurrentIndex(mkGroup);
        card.cbType->setEnabled(false);
    }
    card.setid(group ? 11 : 1);
    card.show();
    if (view == u"prices")
        card.tvMain->setCurrentItem(card.Node(MatCardNode::Prices));
    else if (view == u"price")
        card.tvMain->setCurrentItem(card.Node(MatCardNode::Prices)->child(2));
    else if (view == u"taxes")
        card.tvMain->setCurrentItem(card.Node(MatCardNode::Taxes));
    return QApplication::exec();
}
