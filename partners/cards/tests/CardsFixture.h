#pragma once

// What the discount cards' tests share: a real server on a database with card
// groups, cards and the documents made with them, the administrator logged in.

#include "testsupport/client/AdminSessionFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "partners/Register.h"
#include "partners/cards/EditDiscCards.h"
#include "platform/data/TField.h"

#include <memory>

namespace Cards {
constexpr int Supplier = 20;
constexpr int Anna = 21;
constexpr int Boris = 22;
// Groups; each test that draws numbers has a group of its own.
constexpr int Gold = 10;         // numbers A-<n>/1
constexpr int Plain = 11;        // numbered by hand
constexpr int Accumulating = 12; // thresholds 0 -> 3 %, 1000 -> 5 %
constexpr int ToDelete = 13;
constexpr int Silver = 14;       // numbers S-<n>
constexpr int Copper = 15;       // numbers C<n>
constexpr int ToDeleteToo = 16;
constexpr int Bronze = 17;       // numbers B<n>, its group dialog tested
// Cards.
constexpr int GoldCard = 1;      // A-5/1
constexpr int PlainCard = 2;     // P-1
constexpr int Shopper = 3;       // T-1: a sale of 100.00 and the return of 30.00 of it
constexpr int Climber = 4;       // accumulative, own 4 %, thresholds 100 -> 2 %, 1000 -> 5 %, bought for 150.00
constexpr int Newcomer = 5;      // the same, without purchases
constexpr int DelFirst = 6, DelUsed = 7, DelLast = 8;
constexpr int DelFirstToo = 9, DelUsedToo = 10, DelLastToo = 11;

inline QDateTime at(int day)
{
    return QDateTime(QDate(2024, 3, day), QTime(10, 0));
}

inline SeedBuilder seed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(1, QStringLiteral("Nut"));
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Anna, QStringLiteral("Anna Buyer"));
    seed.customer(Boris, QStringLiteral("Boris Buyer"));
    seed.cardGroup(Gold, QStringLiteral("Gold")).with({{"autonum", 1}, {"prefix", "A-"}, {"suffix", "/1"}, {"onvalue", 5}});
    seed.cardGroup(Plain, QStringLiteral("Plain")).with({{"autonum", 0}, {"onvalue", 1}});
    seed.cardGroup(Accumulating, QStringLiteral("Accumulating")).with({{"autonum", 0}, {"disctype", 1}});
    seed.row(QStringLiteral("dcgaccum")).with({{"grpid", Accumulating}, {"treshold", 0}, {"onvalue", 3}});
    seed.row(QStringLiteral("dcgaccum")).with({{"grpid", Accumulating}, {"treshold", 1000}, {"onvalue", 5}});
    seed.cardGroup(ToDelete, QStringLiteral("To delete"));
    seed.cardGroup(Silver, QStringLiteral("Silver")).with({{"autonum", 1}, {"prefix", "S-"}});
    seed.cardGroup(Copper, QStringLiteral("Copper")).with({{"autonum", 1}, {"prefix", "C"}});
    seed.cardGroup(ToDeleteToo, QStringLiteral("To delete too"));
    seed.cardGroup(Bronze, QStringLiteral("Bronze")).with({{"autonum", 1}, {"prefix", "B"}});
    seed.discountCard(GoldCard, QStringLiteral("A-5/1"), Anna).with({{"grpid", Gold}, {"onvalue", 5}});
    seed.discountCard(PlainCard, QStringLiteral("P-1"), Boris).with({{"grpid", Plain}, {"onvalue", 1}});
    seed.discountCard(Shopper, QStringLiteral("T-1"), Anna).with({{"grpid", Plain}, {"onvalue", 2}});
    for (const auto &[cardid, num] : {std::pair{Climber, "ACC-1"}, std::pair{Newcomer, "ACC-2"}}) {
        seed.discountCard(cardid, QString::fromLatin1(num), Anna)
            .with({{"grpid", Accumulating}, {"disctype", 1}, {"onvalue", 4}});
        seed.cardThreshold(cardid, 100, 2);
        seed.cardThreshold(cardid, 1000, 5);
    }
    const std::pair<int, const char *> deleted[] = {{DelFirst, "D-1"},     {DelUsed, "D-2"},     {DelLast, "D-3"},
                                                    {DelFirstToo, "E-1"}, {DelUsedToo, "E-2"}, {DelLastToo, "E-3"}};
    for (const auto &[cardid, num] : deleted)
        seed.discountCard(cardid, QString::fromLatin1(num), Boris).with("grpid", cardid < DelFirstToo ? ToDelete : ToDeleteToo);

    seed.waybill(1, SeedBuilder::Incoming, at(1), Supplier);
    seed.position(101, 1, 1, 20, 2);
    seed.arrive(1);
    // The sale of 100.00 with card T-1 and two sales with the cards to delete.
    seed.waybill(2, SeedBuilder::Outgoing, at(2), Anna).with("num", "OUT-2");
    seed.position(201, 2, 1, 2, 50).with("total", 100);
    seed.position(202, 2, 1, 1, 10).with("total", 10);
    seed.position(203, 2, 1, 1, 10).with("total", 10);
    seed.issue(101, 201, 2);
    seed.issue(101, 202, 1);
    seed.issue(101, 203, 1);
    seed.row(QStringLiteral("waybilldetap")).with({{"posid", 201}, {"cardid", Shopper}});
    seed.row(QStringLiteral("waybilldetap")).with({{"posid", 202}, {"cardid", DelUsed}});
    seed.row(QStringLiteral("waybilldetap")).with({{"posid", 203}, {"cardid", DelUsedToo}});
    // 150.00 bought with the accumulative card.
    seed.waybill(4, SeedBuilder::Outgoing, at(5), Anna).with("num", "OUT-4");
    seed.position(401, 4, 1, 3, 50).with("total", 150);
    seed.issue(101, 401, 3);
    seed.row(QStringLiteral("waybilldetap")).with({{"posid", 401}, {"cardid", Climber}});
    // The return of 30.00 of the sale with T-1; its goods arrive under 302.
    seed.waybill(3, SeedBuilder::CustomerReturn, at(9), Anna).with("num", "RET-3");
    seed.position(301, 3, 1, 1, 30).with("total", 30);
    seed.position(302, 3, 1, 1, 30);
    seed.arriveReturned(3, {{.posid = 301, .dposid = 302, .outposid = 201, .batch = 101}});
    seed.row(QStringLiteral("waybilldetap")).with({{"posid", 301}, {"cardid", Shopper}});
    return seed;
}
} // namespace Cards

class CardsTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(Cards::seed()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        if (!Forms().find(QStringLiteral("TfmDiscCards")))
            RegisterPartnerForms(Forms());
    }

    // The dialog as its openers prepare it: a card of `group`, or the group
    // itself in group mode; `id` 0 for a new one.
    std::unique_ptr<TfrmEditDiscCards> dialog(int group, int id, bool copy = false, bool groupMode = false)
    {
        auto made = std::make_unique<TfrmEditDiscCards>();
        made->setConnection(&own());
        made->SetGrpID(group);
        made->SetParentName(QStringLiteral("fmDiscCards"));
        made->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        if (groupMode)
            made->setGroupMode(true);
        made->CopyMode = copy;
        made->setid(id);
        return made;
    }

    // The last number the group's sequence handed out.
    qint64 lastNumber(int group)
    {
        return OpenProvider(own(), QStringLiteral("pDCG_NumGet"), {{QStringLiteral("grpid"), group}})->field(0)->asLargeInt();
    }
    void setNumber(int group, qint64 value)
    {
        OpenProvider(own(), QStringLiteral("pDCG_NumSet"), {{QStringLiteral("grpid"), group}, {QStringLiteral("num"), value}});
    }
    // The numbers of the cards of `group`, in number order.
    QStringList numbersOf(int group)
    {
        QStringList numbers;
        const auto rows = OpenProvider(own(), QStringLiteral("pDiscCards_List"), {{QStringLiteral("pid"), group}});
        for (rows->first(); !rows->eof(); rows->next())
            numbers.append(rows->fieldByName(u"num")->asString());
        return numbers;
    }
    std::unique_ptr<TdnClientDataSet> card(int cardid)
    {
        return OpenProvider(own(), QStringLiteral("pDiscCards_Get"), {{QStringLiteral("cardid"), cardid}});
    }
};
