// The search edit kinds on a real server over known rows: typed text that
// holds quotes, % and _ found as itself, the match rules, the row limit, the
// stock hits and the warehouses the session's user may work with, the weight
// barcodes, and what each kind loads and keeps.

#include "common/MessageDlg.h"
#include "core/session/ProfileValues.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtDiscCardSearchEdit.h"
#include "kit/search/vtDocSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtOrderSearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/search/vtSvcSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/style/TColor.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ScaleLabels.h"
#include "testsupport/client/WithClientSession.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int ViewerId = TestServer::ViewerId;

// Goods 101 ... 111 with texts that search edits get wrong easily, sixty goods
// "Item 001" ... "Item 060", stock of Bolt M6 at warehouses 1 (5) and 2 (3) and
// of Hex nut at 3 (4); partners, services, documents, contracts, payments,
// cards and orders, some of them deleted, archived or of the other kind. The
// viewer may search goods, partners, warehouses, outgoing waybills, contracts,
// payments, cards and orders (not services) and work with warehouses 2 and 3.
SeedBuilder knownRows()
{
    SeedBuilder seed;
    // The rows are chosen as near misses of each other, and the tests assert exact ids, counts and
    // name order. A new row whose name or number shares a prefix with these can change a first
    // match or a record count in a test that seems unrelated.
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    // The def mark makes this the default warehouse, the one the list test expects to be chosen
    // before anything else is.
    seed.warehouse(2, "Cold store").with("def", 1);
    seed.warehouse(3, "Shop");
    seed.warehouse(4, "Closed store").with("deleted", 1);

    seed.goods(101, "O'Brien bolt").with({{"artikul", "OB-1"}, {"barcode", "4820000000011"}});
    seed.goods(102, "Gasket 50% off");
    seed.goods(103, "Gasket 500");
    seed.goods(104, "a_b cable");
    seed.goods(105, "axb cable");
    seed.goods(106, "Болт М6");
    // A Cyrillic name, so that a lower case search outside ASCII is tried as well.
    seed.goods(107, "Bolt M6").with({{"barcode", "123456"}, {"artikul", "BM-6"}, {"producer", "Fixit"}, {"nds", 20}});
    // The barcode 123456 is also the start of the one on goods 111 (1234567) and differs by one
    // digit from that of goods 108. A weight label has to hit it exactly.
    seed.goods(108, "Hex nut").with("barcode", "123457");
    seed.goods(109, "Bolt archived").with("archived", 1);
    seed.goods(110, "Bolt deleted").with("deleted", 1);
    seed.goods(111, "Bolt M60").with("barcode", "1234567");
    // Padding to three digits makes name order equal number order, so the fiftieth hit can be
    // named: Item 050. Sixty rows leave ten beyond the limit of fifty.
    for (int n = 1; n <= 60; ++n)
        seed.goods(200 + n, QStringLiteral("Item %1").arg(n, 3, 10, QLatin1Char('0')));

    seed.supplier(12, "Supplier One");
    // Its id is lower than that of Supplier One but its name sorts after it, which lets the
    // partner test tell ordering by name from ordering by id.
    seed.ownEnterprise(11, "Supplier Own Firm");
    seed.supplier(13, "Supplier Archived").with("archived", 1);
    seed.supplier(14, "Supplier Deleted").with("deleted", 1);
    seed.customer(15, "Customer Two");

    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 12).with("num", "IN-1");
    // No wid is given here, and these 5 pieces count as stock of warehouse 1, which the viewer may
    // not work with. The positions of the second waybill name their warehouses.
    seed.position(1001, 1, 107, 5, 10);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-02 10:00", 12).with("num", "IN-2");
    seed.position(1002, 2, 107, 3, 10).with("wid", 2);
    seed.position(1003, 2, 108, 4, 2).with("wid", 3);
    seed.arrive(1);
    seed.arrive(2);

    seed.row("services").with({{"svcid", 1}, {"name", "Delivery"}, {"artikul", "D-1"}, {"mid", 1}, {"price", 10},
                               {"currid", 1}, {"istransport", 1}, {"isgrp", 0}});
    // A group whose name also starts with "Deliv", so a service search that forgot to leave out
    // groups would return two rows.
    seed.row("services").with({{"svcid", 2}, {"name", "Delivery services"}, {"isgrp", 1}});

    // The four OUT- numbers share a prefix so that only the filters can part them: OUT-1 and OUT-3
    // belong to partner 15, OUT-2 to partner 12, and OUT-4 is of partner 15 but of another
    // document type.
    seed.waybill(31, SeedBuilder::Outgoing, "2024-04-01 10:00", 15).with({{"num", "OUT-1"}, {"summall", 100}, {"checked", 0}});
    seed.waybill(32, SeedBuilder::Outgoing, "2024-04-02 10:00", 12).with({{"num", "OUT-2"}, {"summall", 50}, {"checked", 0}});
    seed.waybill(33, SeedBuilder::Outgoing, "2024-04-03 10:00", 15).with({{"num", "OUT-3"}, {"summall", 70}, {"checked", 0}});
    seed.waybill(34, SeedBuilder::Invoice, "2024-04-04 10:00", 15).with({{"num", "OUT-4"}, {"checked", 0}});
    seed.payment(41, SeedBuilder::PaymentIn, "2024-04-05 10:00", 15, 40).with("docnum", "P-41");
    // Links the payment of 40 to OUT-1, whose sum is 100. The document test reads this back as 40
    // paid and a balance of 60.
    seed.row("waybillpay").with({{"wbillid", 31}, {"paydocid", 41}});
    seed.payment(42, SeedBuilder::PaymentIn, "2024-04-06 10:00", 12, 25).with("docnum", "P-42");
    seed.payment(43, SeedBuilder::PaymentOut, "2024-04-07 10:00", 12, 60).with("docnum", "P-43");

    seed.contract("C-100", SeedBuilder::SupplierContract, "2024-01-10", 12).with("checked", 1);
    seed.contract("C-200", SeedBuilder::CustomerContract, "2024-01-11", 15).with("checked", 1);
    // Same kind as C-100 but not checked. The contract test counts one hit for "C-", so this row
    // must stay out of the result.
    seed.contract("C-300", SeedBuilder::SupplierContract, "2024-01-12", 12);

    seed.discountCard(61, "DC-61", 15);
    seed.discountCard(62, "DC-62", 15).with("deleted", 1);

    seed.waybill(71, SeedBuilder::CustomerOrder, "2024-05-01 10:00", 15).with({{"num", "ORD-71"}, {"checked", 0}});
    seed.waybill(72, SeedBuilder::CustomerOrder, "2024-05-02 10:00", 15).with({{"num", "ORD-72"}, {"checked", 1}});
    seed.waybill(73, SeedBuilder::SupplierOrder, "2024-05-03 10:00", 12).with({{"num", "ORD-73"}, {"checked", 0}});

    // No right on TfmServices is granted, and the service test relies on the refusal. Adding a
    // form here widens what the viewer finds and can turn such a test around.
    for (const char *form : {"TfmMaterials", "TfmKAgent", "TfmWhouse", "TfmWaybillOut", "TfmContr", "TfmPayDoc",
                             "TfmDiscCards", "TfmOrders"})
        seed.grant(ViewerId, QString::fromLatin1(form), SeedBuilder::View);
    seed.allowWarehouses(ViewerId, {2, 3});
    return seed;
}

// Each test gets two sessions on one server: admin, who sees all the warehouses that are not
// deleted, and viewer, limited by the grants in the seed. Message boxes are collected in
// `messages` instead of being shown.
class SearchKinds : public WithClientSession<WithSharedTestServer<>>
{
protected:
    // The server is seeded once for the whole suite. The tests therefore share its rows and should
    // only read them, or the result of one would depend on which ran before it.
    static void SetUpTestSuite() { startSharedServer(knownRows()); }

    void SetUp() override
    {
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
        // Answering mrOk at once keeps a message box from waiting for a user. The texts are kept
        // so that a test can check that there were none, or what the last one said.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
    }
    // The handler captures `this`, so it has to be removed before the fixture is destroyed.
    void TearDown() override { SetMessageDlgHandler(nullptr); }

    template<typename Edit>
    std::unique_ptr<Edit> editOn(TdnSocketConnection &connection)
    {
        auto edit = std::make_unique<Edit>();
        edit->SetRemoteServer(&connection);
        edit->show();
        return edit;
    }

    // Types `text` into an emptied editor letter by letter, as a user does.
    static void type(TvtSearchEdit &edit, const QString &text)
    {
        // Clearing from code is not the same as the user deleting the text: with search while
        // typing off, the goods chosen before stay chosen after this and the letters that follow.
        edit.editor()->clear();
        for (const QChar letter : text) {
            // keyClick takes a plain char, and toLatin1 gives 0 for a letter such as Cyrillic Б
            // (U+0411). Letters beyond ASCII are therefore sent as an event that carries their
            // text and no known key.
            if (letter.unicode() < 0x80)
                QTest::keyClick(edit.editor(), letter.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit.editor(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
        }
    }
    // Types `text` with the search while typing off, then asks for the first
    // match with Down.
    static void enterAndSearch(TvtSearchEdit &edit, const QString &text)
    {
        // The last action of the menu toggles search while typing. The check keeps a second call
        // on the same edit from switching it on again, which matters in the barcode test with its
        // three calls. An action added after this one in the menu would break the helper.
        if (edit.ContextFind())
            edit.searchMenu()->actions().last()->trigger();
        type(edit, text);
        QTest::keyClick(edit.editor(), Qt::Key_Down);
    }

    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TdnSocketConnection> viewer;
    QStringList messages;
};

struct TextCase
{
    const char *typed;
    TvtSearchType rule;
    int found;  // 0: nothing
};

TEST_F(SearchKinds, TypedTextIsFoundAsItselfWhateverCharactersItHolds)
{
    // The rows beside each target make a wildcard visible: with _ taken as any letter, "_b c"
    // would also fit "axb cable". "bolt m6" as stConcurr must give 107 and not "Bolt M60", "Bolt
    // a" and "Bolt d" reach only the archived and the deleted goods, and the last text would match
    // every row if its quote ended the search string.
    const TextCase cases[] = {
        {"O'Brien", stBegin, 101},  {"o'b", stBegin, 101},        {"50%", stSubstr, 102}, {"50%", stBegin, 0},
        {"% o", stSubstr, 102},     {"a_b", stBegin, 104},         {"_b c", stSubstr, 104}, {"болт", stBegin, 106},
        {"bolt m6", stConcurr, 107}, {"hex nut", stConcurr, 108}, {"x nu", stSubstr, 108}, {"Bolt a", stBegin, 0},
        {"Bolt d", stBegin, 0},     {"' or 1=1 --", stSubstr, 0},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new edit for each case: a failed search can leave the former goods chosen, so 0 would
        // prove nothing on an edit that had already found something.
        auto edit = editOn<TvtMatSearchEdit>(*admin);
        edit->setSearchType(c.rule);
        enterAndSearch(*edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->GetID(), c.found);
    }
    // No case may have raised a message box, so a text that finds nothing has to do so quietly and
    // not through an error.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(SearchKinds, TypingCompletesTheFirstMatchAndTheArrowsWalkTheOthers)
{
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    QSignalSpy changes(edit.get(), &TvtSearchEdit::OnChange);
    // Three letters are enough to search goods. "Bolt archived" would come first by name if it
    // were not left out. The completed part is selected, so the next letter typed replaces it.
    type(*edit, QStringLiteral("bol"));
    EXPECT_EQ(edit->values().name, QStringLiteral("Bolt M6"));
    EXPECT_EQ(edit->editor()->text(), QStringLiteral("Bolt M6"));
    EXPECT_EQ(edit->editor()->selectedText(), QStringLiteral("t M6"));
    QTest::keyClick(edit->editor(), Qt::Key_Down);
    EXPECT_EQ(edit->values().name, QStringLiteral("Bolt M60"));
    // LastID holds the goods chosen before the current one.
    EXPECT_EQ(edit->LastID, 107);
    // There are just two matches, so Down on the last one stays there.
    QTest::keyClick(edit->editor(), Qt::Key_Down);
    EXPECT_EQ(edit->values().name, QStringLiteral("Bolt M60"));
    QTest::keyClick(edit->editor(), Qt::Key_Up);
    EXPECT_EQ(edit->values().name, QStringLiteral("Bolt M6"));
    EXPECT_EQ(edit->values().artikul, QStringLiteral("BM-6"));
    EXPECT_EQ(edit->values().producer, QStringLiteral("Fixit"));
    EXPECT_EQ(edit->values().msrname, QStringLiteral("pc"));
    // One change each for the typed match, the step down and the step up. The check is a minimum,
    // so further signals do not fail it.
    EXPECT_GE(changes.count(), 3);
}

TEST_F(SearchKinds, UpRightAfterTypingStaysAndWithoutSearchWhileTypingOnlyDownSearches)
{
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    QSignalSpy starts(edit.get(), &TvtSearchEdit::OnStartSearch);
    type(*edit, QStringLiteral("bolt m6"));
    // Typing has already started searches of its own, so the later checks compare with this count
    // and not with zero.
    const int queries = starts.count();
    QTest::keyClick(edit->editor(), Qt::Key_Up);
    EXPECT_EQ(starts.count(), queries);
    EXPECT_EQ(edit->GetID(), 107);

    // Switches search while typing off. From here the typed letters leave both the query count and
    // the chosen goods alone until Down is pressed.
    edit->searchMenu()->actions().last()->trigger();
    type(*edit, QStringLiteral("hex"));
    EXPECT_EQ(starts.count(), queries);
    EXPECT_EQ(edit->GetID(), 107);
    QTest::keyClick(edit->editor(), Qt::Key_Down);
    EXPECT_EQ(starts.count(), queries + 1);
    EXPECT_EQ(edit->GetID(), 108);
}

TEST_F(SearchKinds, AFailedTypingStepsBackToTheLastMatch)
{
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    QSignalSpy failures(edit.get(), &TvtSearchEdit::OnFailSearch);
    // After "hex" the editor shows "Hex nut" with " nut" selected. The z replaces the selection,
    // nothing matches, and the edit goes back to the last match with the same part selected, as if
    // z had not been typed.
    type(*edit, QStringLiteral("hexz"));
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(edit->editor()->text(), QStringLiteral("Hex nut"));
    EXPECT_EQ(edit->editor()->selectedText(), QStringLiteral(" nut"));
    EXPECT_EQ(edit->GetID(), 108);
}

TEST_F(SearchKinds, GoodsSearchesReadAtMostFiftyRows)
{
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    type(*edit, QStringLiteral("Item"));
    EXPECT_EQ(edit->searchDataSet().recordCount(), 50);
    // The first hit is already chosen, so 49 steps lead to the fiftieth.
    for (int step = 0; step < 49; ++step)
        QTest::keyClick(edit->editor(), Qt::Key_Down);
    EXPECT_EQ(edit->values().name, QStringLiteral("Item 050"));
    // The spy is made after the walk so that it counts only the step past the last row read. That
    // step fails and does not fetch Item 051.
    QSignalSpy failures(edit.get(), &TvtSearchEdit::OnFailSearch);
    QTest::keyClick(edit->editor(), Qt::Key_Down);
    EXPECT_EQ(failures.count(), 1);
}

TEST_F(SearchKinds, TwoLettersDoNotSearchAndGreyTheText)
{
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    QSignalSpy starts(edit.get(), &TvtSearchEdit::OnStartSearch);
    type(*edit, QStringLiteral("he"));
    EXPECT_EQ(starts.count(), 0);
    EXPECT_EQ(edit->editor()->palette().color(QPalette::Text), fromTColor(TColors::clInactiveCaption));
    // The third letter crosses the limit: one search starts, the colour returns to normal and the
    // goods are found. The limit is that of goods; the warehouse search below already finds by one
    // letter.
    QTest::keyClick(edit->editor(), 'x');
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(edit->editor()->palette().color(QPalette::Text), fromTColor(TColors::clWindowText));
    EXPECT_EQ(edit->GetID(), 108);
}

TEST_F(SearchKinds, EmptyingTheEditorClearsTheGoods)
{
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    type(*edit, QStringLiteral("hex"));
    ASSERT_EQ(edit->GetID(), 108);
    QSignalSpy changes(edit.get(), &TvtSearchEdit::OnChange);
    edit->editor()->selectAll();
    // Deletes through a key, as a user would, and the whole clearing must be reported as one
    // change.
    QTest::keyClick(edit->editor(), Qt::Key_Delete);
    EXPECT_EQ(edit->GetID(), 0);
    EXPECT_EQ(edit->values().name, QString());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SearchKinds, GoodsFoundWithoutStockNameNoWarehouse)
{
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    type(*edit, QStringLiteral("bolt m6"));
    EXPECT_EQ(edit->GetID(), 107);
    // Bolt M6 does lie at warehouses 1 and 2, but a search that allows goods without stock gives
    // one hit for the goods and no warehouse, so wid stays 0.
    EXPECT_EQ(edit->values().wid, 0);
}

// An empty `wids` sets no limit of its own. An empty `warehousesFound` means that the search finds
// nothing.
struct StockCase
{
    const char *user;
    QList<int> wids;
    QList<int> warehousesFound;
};

TEST_F(SearchKinds, GoodsWithStockAreFoundOncePerWarehouseTheUserMayWorkWith)
{
    // Bolt M6 lies at 1 and 2. The viewer may work with 2 and 3, which leaves 2; admin limited to
    // 2 and 3 also gets 2. The viewer limited to 1 gets nothing, so SetWIDs can narrow the user's
    // warehouses but not widen them.
    const StockCase cases[] = {
        {"admin", {}, {1, 2}},
        {"viewer", {}, {2}},
        {"admin", {2, 3}, {2}},
        {"viewer", {1}, {}},
    };
    for (const StockCase &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + QString::number(c.wids.size()).toStdString());
        auto edit = editOn<TvtMatSearchEdit>(QLatin1String(c.user) == u"admin" ? *admin : *viewer);
        edit->setAllowZeroRest(false);
        edit->SetWIDs(c.wids);
        // "Bolt M60" starts with the same text but has no stock, so it must not appear among the
        // hits.
        type(*edit, QStringLiteral("bolt m6"));
        QList<int> found;
        // After a search without hits the data set may be closed, hence the isActive check before
        // it is read.
        for (TdnClientDataSet &hits = edit->searchDataSet(); hits.isActive() && !hits.eof(); hits.next())
            found << hits.fieldByName(u"wid")->asInteger();
        EXPECT_EQ(found, c.warehousesFound);
        // The loop has moved the data set to its end, yet the values still have to be those of the
        // first hit: they do not follow the cursor when it is moved from outside. value(0) of an
        // empty list is 0, which is the wid expected when nothing was found.
        EXPECT_EQ(edit->values().wid, c.warehousesFound.value(0));
    }
}

TEST_F(SearchKinds, AChosenStockHitGivesItsWarehouse)
{
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    edit->setAllowZeroRest(false);
    type(*edit, QStringLiteral("bol"));
    EXPECT_EQ(edit->values().wid, 1);
    // The same goods again at another warehouse: the step changes wid from 1 to 2 while the id
    // stays 107.
    QTest::keyClick(edit->editor(), Qt::Key_Down);
    EXPECT_EQ(edit->GetID(), 107);
    EXPECT_EQ(edit->values().wid, 2);
}

TEST_F(SearchKinds, AWeightBarcodeFindsTheGoodsByItsItemCodeAndReadsTheWeight)
{
    UseScaleLabels(Profile());
    auto edit = editOn<TvtMatSearchEdit>(*admin);
    edit->SetSearchIndex(TvtMatSearchEdit::BarcodeField);
    QSignalSpy weights(edit.get(), &TvtMatSearchEdit::OnWeightChanged);
    // The label reads as 2, 123456, 01234, 5: the goods code is 123456 and the weight 1234
    // thousandths, so 1.234. The editor keeps the whole label and does not show the barcode of the
    // goods.
    enterAndSearch(*edit, QStringLiteral("2123456012345"));
    EXPECT_EQ(edit->GetID(), 107);
    EXPECT_DOUBLE_EQ(edit->Weight(), 1.234);
    EXPECT_EQ(weights.count(), 1);
    EXPECT_EQ(edit->editor()->text(), QStringLiteral("2123456012345"));

    // The same goods with the weight digits 02000, so 2.0. The weight signal must come even though
    // the goods did not change.
    enterAndSearch(*edit, QStringLiteral("2123456020005"));
    EXPECT_EQ(edit->GetID(), 107);
    EXPECT_DOUBLE_EQ(edit->Weight(), 2.0);
    EXPECT_EQ(weights.count(), 2);

    QSignalSpy failures(edit.get(), &TvtSearchEdit::OnFailSearch);
    // No goods have the code 999999. The search fails and the goods found before stay chosen.
    enterAndSearch(*edit, QStringLiteral("2999999010005"));
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(edit->GetID(), 107);
}

TEST_F(SearchKinds, GoodsLoadedByIdTakeTheirValuesVatAndWarehouse)
{
    auto edit = editOn<TvtMatSearchEdit>(*viewer);
    edit->setLoadNDS(true);
    edit->setLoadTaxes(true);
    QSignalSpy changes(edit.get(), &TvtSearchEdit::OnChange);
    // Loading by id picks a warehouse too: the bolt lies at 1 and 2, the viewer may work with 2
    // and 3, so 2 is the one in common. All of it is reported as a single change.
    edit->SetID(107);
    EXPECT_EQ(edit->values().name, QStringLiteral("Bolt M6"));
    EXPECT_EQ(edit->values().barcode, QStringLiteral("123456"));
    EXPECT_DOUBLE_EQ(edit->values().nds, 20);
    EXPECT_EQ(edit->values().wid, 2);
    EXPECT_TRUE(edit->Taxes().isActive());
    EXPECT_EQ(edit->editor()->text(), QStringLiteral("Bolt M6"));
    EXPECT_EQ(changes.count(), 1);

    // The new limit applies at once to the goods already loaded: there are no bolts at 3, so wid
    // drops to 0. The hex nut loaded next does lie at 3.
    edit->SetWIDs({3});
    EXPECT_EQ(edit->values().wid, 0);
    edit->SetID(108);
    EXPECT_EQ(edit->values().wid, 3);
    EXPECT_EQ(edit->LastID, 107);
    // Ctrl+L goes back to the goods in LastID.
    QTest::keyClick(edit->editor(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(edit->GetID(), 107);
    edit->SetID(0);
    EXPECT_EQ(edit->values().name, QString());
    EXPECT_FALSE(edit->Taxes().isActive());
}

TEST_F(SearchKinds, PartnersLeaveOutTheArchivedAndTheDeletedAndOwnFirmsMeanKindThree)
{
    auto edit = editOn<TvtKASearchEdit>(*viewer);
    type(*edit, QStringLiteral("sup"));
    QStringList found;
    for (TdnClientDataSet &hits = edit->searchDataSet(); !hits.eof(); hits.next())
        found << hits.fieldByName(u"name")->asString();
    // The names come in alphabetical order, "One" before "Own", although the own firm has the
    // lower id.
    EXPECT_EQ(found, (QStringList{"Supplier One", "Supplier Own Firm"}));
    EXPECT_EQ(edit->KAID(), 12);
    EXPECT_EQ(edit->KAgent().values().name, QStringLiteral("Supplier One"));

    edit->setSearchMode(smOwnFirms);
    type(*edit, QStringLiteral("sup"));
    EXPECT_EQ(edit->KAID(), 11);
    EXPECT_EQ(edit->searchDataSet().recordCount(), 1);
}

TEST_F(SearchKinds, DocumentsAreFoundByNumberWithinThePartnerTheFormSets)
{
    auto edit = editOn<TvtDocSearchEdit>(*viewer);
    edit->setWType(SeedBuilder::Outgoing);
    type(*edit, QStringLiteral("OUT-1"));
    EXPECT_EQ(edit->GetID(), 31);
    EXPECT_EQ(edit->values().kaid, 15);
    EXPECT_DOUBLE_EQ(edit->values().summpay, 40);
    EXPECT_DOUBLE_EQ(edit->values().balance, 60);
    // The first letter finds OUT-1 of partner 15: typing on still reaches
    // the document of another partner.
    type(*edit, QStringLiteral("OUT-2"));
    EXPECT_EQ(edit->GetID(), 32);
    EXPECT_EQ(edit->values().kaid, 12);

    // With partner 15 set, OUT-2 falls out as another partner's document and OUT-4 as another
    // document type.
    edit->SetFilterKAID(15);
    type(*edit, QStringLiteral("OUT-"));
    QStringList found;
    for (TdnClientDataSet &hits = edit->searchDataSet(); !hits.eof(); hits.next())
        found << hits.fieldByName(u"num")->asString();
    EXPECT_EQ(found, (QStringList{"OUT-1", "OUT-3"}));

    // Loading by id is not held back by the partner filter: OUT-2 belongs to partner 12, is loaded
    // all the same, and the filter stays at 15.
    edit->SetID(32);
    EXPECT_EQ(edit->values().num, QStringLiteral("OUT-2"));
    EXPECT_EQ(edit->editor()->text(), QStringLiteral("OUT-2"));
    EXPECT_EQ(edit->FilterKAID(), 15);
}

TEST_F(SearchKinds, DocumentsOfAJournalTheUserMayNotViewAreNotFound)
{
    auto edit = editOn<TvtDocSearchEdit>(*viewer);
    edit->setWType(SeedBuilder::Invoice);
    enterAndSearch(*edit, QStringLiteral("OUT-4"));
    EXPECT_EQ(edit->GetID(), 0);
    // The right on the journal also guards loading by id: document 34 exists, but its values stay
    // empty.
    edit->SetID(34);
    EXPECT_EQ(edit->values().num, QString());
}

TEST_F(SearchKinds, AContractOfTheOtherKindIsNotTaken)
{
    auto edit = editOn<TvtContractSearchEdit>(*viewer);
    edit->setContractType(ctIn);
    type(*edit, QStringLiteral("C-"));
    EXPECT_EQ(edit->searchDataSet().recordCount(), 1);
    // The seed gives contracts no fixed ids, so both ids are taken from searches. The second edit
    // exists only to learn the id of a contract of the other kind.
    const int supplierContract = edit->GetID();
    EXPECT_EQ(edit->Contract().values().num, QStringLiteral("C-100"));

    auto customers = editOn<TvtContractSearchEdit>(*viewer);
    customers->setContractType(ctOut);
    type(*customers, QStringLiteral("C-2"));
    const int customerContract = customers->GetID();
    ASSERT_GT(customerContract, 0);

    edit->SetID(customerContract);
    EXPECT_EQ(edit->GetID(), 0);
    EXPECT_EQ(edit->Contract().values().num, QString());
    bool settingId = false;
    // SettingID can be seen as true only while SetID is running, so it is read inside the change
    // signal. After the call it must be false again.
    QObject::connect(edit.get(), &TvtSearchEdit::OnChange, [&] { settingId = edit->SettingID; });
    edit->SetID(supplierContract);
    EXPECT_EQ(edit->GetID(), supplierContract);
    EXPECT_TRUE(settingId);
    EXPECT_FALSE(edit->SettingID);
}

TEST_F(SearchKinds, APaymentLoadedByIdSetsThePartnerWhenNoneIsSet)
{
    auto edit = editOn<TvtPayDocSearchEdit>(*viewer);
    edit->SetID(42);
    EXPECT_EQ(edit->FilterKAID(), 12);
    EXPECT_EQ(edit->editor()->text(), QStringLiteral("P-42"));
    // P-41 starts with the same text and is an incoming payment too, but belongs to partner 15. It
    // is left out only because loading payment 42 set the filter to partner 12.
    type(*edit, QStringLiteral("P-4"));
    EXPECT_EQ(edit->GetID(), 42);
    EXPECT_EQ(edit->searchDataSet().recordCount(), 1);

    edit->setPayDocType(pdtOut);
    type(*edit, QStringLiteral("P-4"));
    EXPECT_EQ(edit->GetID(), 43);
}

TEST_F(SearchKinds, AnOrderFoundIsTheChosenOneAndExecutedOrdersAreNotFound)
{
    auto edit = editOn<TvtOrderSearchEdit>(*viewer);
    edit->setDocType(otOut);
    type(*edit, QStringLiteral("ORD"));
    EXPECT_EQ(edit->GetID(), 71);
    EXPECT_EQ(edit->Order().values().num, QStringLiteral("ORD-71"));
    // ORD-72 is left out as executed and ORD-73 as a supplier's order.
    EXPECT_EQ(edit->searchDataSet().recordCount(), 1);
}

TEST_F(SearchKinds, DeletedCardsAreNotFoundAndAFoundCardIsLoaded)
{
    auto edit = editOn<TvtDiscCardSearchEdit>(*viewer);
    type(*edit, QStringLiteral("DC-6"));
    EXPECT_EQ(edit->GetID(), 61);
    EXPECT_EQ(edit->DiscCard().values().num, QStringLiteral("DC-61"));
    EXPECT_EQ(edit->searchDataSet().recordCount(), 1);
}

TEST_F(SearchKinds, ServicesAreFoundButNotTheirGroupsAndNeedTheRightOnServices)
{
    auto edit = editOn<TvtSvcSearchEdit>(*admin);
    type(*edit, QStringLiteral("deliv"));
    EXPECT_EQ(edit->GetID(), 1);
    EXPECT_EQ(edit->searchDataSet().recordCount(), 1);
    EXPECT_TRUE(edit->values().istransport);
    EXPECT_DOUBLE_EQ(edit->values().price, 10);

    auto refused = editOn<TvtSvcSearchEdit>(*viewer);
    type(*refused, QStringLiteral("deliv"));
    EXPECT_EQ(refused->GetID(), 0);
    ASSERT_FALSE(messages.isEmpty());
    // The refusal has to name the form whose right is needed.
    EXPECT_TRUE(messages.last().contains(QStringLiteral("TfmServices"))) << messages.last().toStdString();
}

TEST_F(SearchKinds, TheWarehouseListHoldsTheUsersWarehousesAndFirstChoosesTheDefault)
{
    auto edit = editOn<TvtWHouseSearchEdit>(*viewer);
    edit->LoadList();
    TdnDBLookupCombo *combo = edit->listCombo();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Cold store"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Shop"));
    EXPECT_EQ(edit->GetID(), 2);

    edit->SetID(3);
    EXPECT_EQ(edit->GetID(), 3);
    // Loading the list again keeps the warehouse chosen before. The default is taken only when
    // nothing is chosen yet.
    edit->LoadList();
    EXPECT_EQ(edit->GetID(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Shop"));

    auto all = editOn<TvtWHouseSearchEdit>(*admin);
    all->LoadList();
    // Warehouses 1, 2 and 3; the deleted one is not listed even for admin.
    EXPECT_EQ(all->listCombo()->count(), 3);
}

TEST_F(SearchKinds, TheWarehouseSearchFindsOnlyTheUsersWarehouses)
{
    auto edit = editOn<TvtWHouseSearchEdit>(*viewer);
    edit->SetViewMode(vmSearch);
    // Names are matched from their start here: "Cold store" also holds an s and sorts first, yet
    // Shop is found.
    type(*edit, QStringLiteral("s"));
    EXPECT_EQ(edit->GetID(), 3);
    EXPECT_EQ(edit->Warehouse().values().name, QStringLiteral("Shop"));
    type(*edit, QStringLiteral("m"));
    // No warehouse of the viewer starts with m, and Shop does not stay chosen, unlike the goods
    // after a failed barcode.
    EXPECT_EQ(edit->GetID(), 0);
}

} // namespace
