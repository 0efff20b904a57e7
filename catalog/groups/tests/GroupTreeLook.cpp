// Shows a group tree over a test server with sample groups, for a person to
// look at: the goods groups, or with the argument "services" or "cards" the
// service or discount card groups; a second argument "pick" shows it as in a
// pick window. The tree stands on a group two levels down. Built, not run by
// the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/Register.h"
#include "catalog/groups/fMatGroup.h"
#include "catalog/groups/fSvcGroup.h"
#include "partners/Register.h"
#include "partners/cardgroups/fDCG.h"

#include <QApplication>
#include <memory>

namespace {

SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc")).with("def", 1);
    seed.goodsGroup(10, QStringLiteral("Building materials"));
    seed.goodsGroup(11, QStringLiteral("Tools and fixings for the workshop"), 10);
    seed.goodsGroup(12, QStringLiteral("Saws"), 11);
    seed.goodsGroup(13, QStringLiteral("Paints"), 10);
    seed.goodsGroup(14, QStringLiteral("Garden"));
    seed.goods(1, QStringLiteral("Hammer 500 g"), 11).with("artikul", QStringLiteral("H-500"));
    seed.goods(2, QStringLiteral("Screwdriver set, 12 pieces"), 11).with("artikul", QStringLiteral("S-12"));
    seed.goods(3, QStringLiteral("Pliers"), 11);
    const auto service = [&seed](int id, int pid, int isgrp, const char *name) {
        seed.row(QStringLiteral("services")).with({{"svcid", id}, {"pid", pid}, {"isgrp", isgrp}, {"name", QLatin1StringView(name)}});
    };
    service(60, 60, 1, "Repairs");
    service(61, 60, 1, "Cars and light trucks");
    service(62, 61, 1, "Engines");
    service(63, 63, 1, "Delivery");
    service(64, 61, 0, "Washing");
    service(65, 61, 0, "Tyre change");
    seed.supplier(5, QStringLiteral("Ivan Petrov"));
    seed.cardGroup(20, QStringLiteral("Gold"));
    seed.cardGroup(21, QStringLiteral("Silver customers of the north shop")).with("pid", 20);
    seed.cardGroup(22, QStringLiteral("Bronze")).with("pid", 21);
    seed.cardGroup(23, QStringLiteral("Staff"));
    seed.discountCard(1, QStringLiteral("C-0001"), 5).with("grpid", 21);
    seed.discountCard(2, QStringLiteral("C-0002"), 5).with("grpid", 21);
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    RegisterCatalogForms(Forms());
    RegisterPartnerForms(Forms());
    const QString which = app.arguments().value(1);
    std::unique_ptr<GroupTreeFrame> frame;
    int shown = 11;
    if (which == u"services") {
        frame = std::make_unique<TfmSvcGroup>();
        shown = 61;
    } else if (which == u"cards") {
        frame = std::make_unique<TfmDCG>();
        shown = 21;
    } else {
        frame = std::make_unique<TfmMatGroup>();
    }
    frame->PickMode = app.arguments().value(2) == u"pick";
    frame->resize(900, 560);
    frame->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    frame->DoOpen(QVariant());
    frame->show();
    frame->DoShow();
    frame->SetCurrentID(shown);
    frame->setWindowTitle(frame->windowTitle());
    return QApplication::exec();
}
