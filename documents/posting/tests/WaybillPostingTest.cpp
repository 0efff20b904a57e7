// Posting and unposting waybills through the real server: the stock they move,
// the orders they set, what keeps them posted and who may do it.

#include "documents/posting/tests/PostingSeed.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/LangText.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LangSettings.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "documents/waybillout/Register.h"
#include "documents/waybillout/WaybillOut.h"
#include "documents/posting/WaybillPosting.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"

#include <QLocale>
#include <memory>

namespace posting {
namespace {

// Expected texts are named by section and key and looked up when compared, so an expectation does
// not depend on the wording. The lookup needs the texts that SetUp loads.
QString lang(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

// Answers every question and offer alike and keeps what it was asked, told and shown.
class AnsweringPrompts : public PostingPrompts
{
public:
    // The order inside matters: the question is recorded first, then the hook runs, and the answer
    // is read last, so whatever the hook does happens after the asking and before the caller gets
    // its reply.
    bool confirm(const QString &question) override
    {
        asked.append(question);
        // An empty std::function throws when called, and most tests set no hook.
        if (beforeAnswer)
            beforeAnswer();
        return answer;
    }
    // An offer does not run beforeAnswer. The hook belongs to confirm alone, so a race staged
    // through it starts at the posting or unposting question.
    bool offer(const QString &message, bool orCancel) override
    {
        offered.append({message, orCancel});
        return answer;
    }
    void tell(const QString &message) override { told.append(message); }
    void showDependents(const QString &caption, const QList<DocsListRow> &rows) override
    {
        // Each showing replaces the one before, whereas asked, offered and told grow until a test
        // clears them.
        shownCaption = caption;
        shownRows = rows;
    }

    // The default is consent: a test that leaves it alone confirms the posting question and also
    // accepts the offer to see the dependent documents.
    bool answer = true;
    // Runs when the question is asked: what another session does meanwhile.
    std::function<void()> beforeAnswer;
    QStringList asked;
    // The flag beside each message is the orCancel the caller passed.
    QList<std::pair<QString, bool>> offered;
    QStringList told;
    QString shownCaption;
    QList<DocsListRow> shownRows;
};

// Two connections run side by side: own() is the client session that posts, and admin reads the
// result back from a session of its own. The fixture does not undo what a test commits, so a test
// works on its own documents, compares with a value read beforehand, or puts the old state back.
class PostingTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // GoogleTest calls this once per suite, and the parameterized fixtures below inherit it, so
    // the tests of one suite work on the same seeded database.
    static void SetUpTestSuite() { startSharedServer(postingSeed()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // An ASSERT returns from SetUp when it fails, so the profile is set up only for a session
        // that has logged in.
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
    }
    void TearDown() override
    {
        // Teardown runs against the order of SetUp: the connections go first, the client runtime
        // they were created under goes last.
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // The waybill as the journal's row of it says.
    PostedWaybill waybill(int wbillid, DocKind kind)
    {
        // The row is read anew on each call, so the waybill carries its present state. That is
        // what lets two equal toggle calls post first and unpost next.
        const auto row = OpenProvider(own(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), wbillid}});
        return PostedWaybillOfRow(kind, [&row](QStringView field) { return row->fieldByName(field)->value(); });
    }
    // There is no direction to pass: DoCheck goes by the state in the row just read. With
    // `editing` set the user is asked the PostedEditConfirm question, as the sold receipt's test
    // shows.
    WaybillPosting::Outcome toggle(int wbillid, DocKind kind, bool editing = false)
    {
        return WaybillPosting(own(), prompts).DoCheck(waybill(wbillid, kind), editing);
    }

    // The first value of a statement run as the administrator.
    QVariant valueOf(const QString &sql, TdnSocketConnection *connection = nullptr)
    {
        // The statement text goes in as a macro of the pSQL provider, not as a bound parameter, so
        // the callers build the complete SQL with arg().
        auto statement = ProviderDataSet(connection ? *connection : *admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->open();
        return statement->isEmpty() ? QVariant() : statement->field(0)->value();
    }
    // The statement runs on the connection it is given and joins the transaction open there. The
    // races rely on this to write a sale that is not committed yet.
    void executeAsAdmin(TdnSocketConnection &connection, const QString &sql)
    {
        auto statement = ProviderDataSet(connection, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->execute();
    }
    int checked(int wbillid)
    {
        return valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(wbillid)).toInt();
    }
    // The kinds of the turns position `sourceid` causes on batch `posid`, "-" for none.
    QString turnKinds(int posid, int sourceid)
    {
        // list() over no rows is null, and coalesce turns that into "-". In the tests below a
        // posted receipt line gives "1", goods still expected "3", a reservation "2" and a shipped
        // line "-1".
        return valueOf(QStringLiteral("select coalesce(list(turntype, ','), '-') from wmatturn "
                                      "where posid = %1 and sourceid = %2")
                           .arg(posid)
                           .arg(sourceid))
            .toString();
    }
    // What batch `posid` holds (remain) and what is reserved of it, as of `ondate`.
    std::pair<double, double> batch(int posid, int matid, const char *ondate)
    {
        const QList<QStringList> rows =
            adminRows(*admin, QStringLiteral("select remain, rsv from sp_wmat_batches('%1', %2, 1) where posid = %3")
                                  .arg(QLatin1StringView(ondate))
                                  .arg(matid)
                                  .arg(posid));
        // A batch that is not in the result counts as holding nothing with nothing reserved, so an
        // unposted receipt's batch compares as {0, 0}.
        return rows.isEmpty() ? std::pair{0.0, 0.0} : std::pair{rows[0][0].toDouble(), rows[0][1].toDouble()};
    }
    double remain(int matid, const char *ondate)
    {
        return valueOf(QStringLiteral("select remain from sp_wmat_rest('%1', %2, 1)").arg(QLatin1StringView(ondate)).arg(matid))
            .toDouble();
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    AnsweringPrompts prompts;
};

TEST_F(PostingTest, PostingAReceiptPutsItsGoodsInStockOnItsDate)
{
    // Other receipts may already have put nuts in stock by this time, so the ten are checked as a
    // difference from what was there.
    const double nutsBefore = remain(Nut, "2024-03-01 09:00");

    EXPECT_EQ(toggle(NewReceipt, DocKind::WaybillIn), WaybillPosting::Outcome::Posted);

    EXPECT_EQ(prompts.asked, QStringList{lang("Common", "CheckConfirm")});
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.told.join(u'\n').toStdString();
    EXPECT_EQ(checked(NewReceipt), 1);
    // A receipt line is the source of its own batch, hence the same number for batch and source.
    EXPECT_EQ(turnKinds(1001, 1001), QStringLiteral("1"));
    // One minute before the receipt's time there is nothing yet: the stock turns on the document's
    // date and time, not on the moment of posting.
    EXPECT_EQ(remain(Nut, "2024-03-01 08:59"), 0);
    EXPECT_EQ(remain(Nut, "2024-03-01 09:00"), nutsBefore + 10);
    EXPECT_EQ(remain(Bolt, "2024-03-01 09:00"), 5);
}

TEST_F(PostingTest, AReceiptWhoseGoodsAreSoldStaysPostedAndListsTheSaleUntilTheSaleIsGone)
{
    // Refusing the offer must leave both the receipt and the list alone. The same toggle is then
    // repeated with consent, which shows the list but still does not unpost.
    prompts.answer = false;
    EXPECT_EQ(toggle(SoldReceipt, DocKind::WaybillIn), WaybillPosting::Outcome::Unchanged);
    EXPECT_TRUE(prompts.shownRows.isEmpty()) << "cancelled: no list";

    prompts.answer = true;
    EXPECT_EQ(toggle(SoldReceipt, DocKind::WaybillIn), WaybillPosting::Outcome::Unchanged);
    // The offered message is two texts joined by a carriage return, and the flag compared below
    // says it was offered with a cancel.
    const QString refusal = lang("fmWaybill", "CheckOut") + u'\r' + lang("fmWaybill", "CheckOut2");
    EXPECT_EQ(prompts.offered.last(), std::pair(refusal, true));
    EXPECT_TRUE(prompts.asked.isEmpty()) << "no unposting question";
    const QDateTime receiptDate(QDate(2024, 3, 2), QTime(9, 0));
    // The caption quotes the receipt as title, number prefix, IN-200, the date word and the short
    // local date, so the expected string is put together in the same order and with the same
    // locale.
    EXPECT_EQ(prompts.shownCaption, lang("frmDocsList", "DocsList_Title") + QStringLiteral(" \"")
                                        + lang("fmWaybill", "TitleWaybill") + GetAmountPrefix(true)
                                        + QStringLiteral("IN-200 ") + lang("fmWaybill", "AttDate") + u' '
                                        + QLocale().toString(receiptDate, QLocale::ShortFormat) + u'"');
    // An ASSERT, because the rows are indexed next: first the sale, then its one line.
    ASSERT_EQ(prompts.shownRows.size(), 2);
    const DocsListRow &sale = prompts.shownRows[0];
    // A document row carries its own number in both docid and pwbid.
    EXPECT_EQ(std::tuple(sale.docid, sale.pwbid, sale.wtype, sale.num, sale.checked),
              std::tuple(int(Sale), int(Sale), -1, QStringLiteral("WB-210"), true));
    EXPECT_EQ(sale.ondate, QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
    // A position row has the position's number, 2101, in docid and the sale it belongs to in
    // pwbid. Its kind is DocsListPositionKind instead of a document kind.
    const DocsListRow &line = prompts.shownRows[1];
    EXPECT_EQ(std::tuple(line.docid, line.pwbid, line.wtype, line.posnum, line.name, line.amount),
              std::tuple(2101, int(Sale), DocsListPositionKind, 1, QStringLiteral("Nut"), 4.0));
    EXPECT_EQ(checked(SoldReceipt), 1);
    EXPECT_EQ(turnKinds(2001, 2001), QStringLiteral("1"));

    // The sale unposted still holds the goods; deleted, it no longer does.
    EXPECT_EQ(toggle(Sale, DocKind::WaybillOut), WaybillPosting::Outcome::Unposted);
    // Unposting turns the sale's shipment back into a hold on the batch, so the receipt is still
    // refused. Only deleting the sale releases the goods.
    EXPECT_EQ(toggle(SoldReceipt, DocKind::WaybillIn), WaybillPosting::Outcome::Unchanged);
    RunInTransaction(own(), [this] {
        ExecuteProvider(own(), QStringLiteral("pWaybill_Del"),
                        {{QStringLiteral("wbillid"), int(Sale)}, {QStringLiteral("wtype"), -1}});
    });
    // Unposting the sale asked a question of its own, which would otherwise stand in front of the
    // one checked below.
    prompts.asked.clear();
    EXPECT_EQ(toggle(SoldReceipt, DocKind::WaybillIn, true), WaybillPosting::Outcome::Unposted);
    EXPECT_EQ(prompts.asked, QStringList{lang("Common", "PostedEditConfirm")});
    EXPECT_EQ(checked(SoldReceipt), 0);
    // A receipt that came from no order leaves no turn behind. One made from an order goes back to
    // expected goods, as the next test shows.
    EXPECT_EQ(turnKinds(2001, 2001), QStringLiteral("-"));
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.told.join(u'\n').toStdString();
}

TEST_F(PostingTest, AReceiptFromAnOrderSwitchesItsExpectedGoodsAndTheOrdersStatus)
{
    struct Step
    {
        WaybillPosting::Outcome outcome;
        int posted;
        QString turns;
        int orderStatus;
    };
    // Post, unpost and post again: the turn goes 1, 3, 1 and the order's status 1, 2, 1. The third
    // step proves that unposting left a state that can be posted again.
    const Step steps[]{
        {WaybillPosting::Outcome::Posted, 1, QStringLiteral("1"), 1},
        {WaybillPosting::Outcome::Unposted, 0, QStringLiteral("3"), 2},
        {WaybillPosting::Outcome::Posted, 1, QStringLiteral("1"), 1},
    };
    for (const Step &step : steps) {
        EXPECT_EQ(toggle(OrderedReceipt, DocKind::WaybillIn), step.outcome);
        EXPECT_EQ(checked(OrderedReceipt), step.posted);
        EXPECT_EQ(turnKinds(3101, 3101), step.turns);
        EXPECT_EQ(checked(SupplierOrder), step.orderStatus);
    }
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.told.join(u'\n').toStdString();
}

// The order's status follows the receipt: the post right on receipts is
// all it takes, no right on orders.
TEST_F(PostingTest, AStorekeeperWithThePostRightAloneSwitchesAReceiptFromAnOrderAndTheOrdersStatus)
{
    std::unique_ptr<TdnSocketConnection> keeper = logIn(*server, QStringLiteral("keeper"), KeeperPassword);
    // The waybill's row is read through the administrator's session and only DoCheck runs as the
    // keeper, so the test depends on the keeper's right to post and not on a right to read the
    // journal.
    const auto toggleAsKeeper = [&] {
        return WaybillPosting(*keeper, prompts).DoCheck(waybill(KeeperReceipt, DocKind::WaybillIn), false);
    };
    EXPECT_EQ(toggleAsKeeper(), WaybillPosting::Outcome::Posted);
    EXPECT_EQ(checked(KeeperReceipt), 1);
    EXPECT_EQ(checked(KeeperOrder), 1);
    EXPECT_EQ(toggleAsKeeper(), WaybillPosting::Outcome::Unposted);
    EXPECT_EQ(checked(KeeperReceipt), 0);
    EXPECT_EQ(checked(KeeperOrder), 2);
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.told.join(u'\n').toStdString();
}

struct OrderStatusCall
{
    const char *name;
    bool asKeeper;   // else the clerk, who may not post
    int order;
    int status;
    bool allowed;
};

// Who may set an order's status without the right on orders, straight on the server.
TEST_F(PostingTest, AnOrdersStatusIsSetOnlyWithTheRightOnTheWaybillsThatShipIt)
{
    // Each call differs from a neighbour in one thing: the user, the status, or whether a waybill
    // ships the order. KeeperOrder has such a waybill and LoneOrder has none, so the keeper may
    // set status 1 on the first but not on the second.
    const OrderStatusCall calls[] = {
        {"posted by the poster", true, KeeperOrder, 1, true},
        {"posted by one who may not post", false, KeeperOrder, 1, false},
        {"posted with no waybill shipping it", true, LoneOrder, 1, false},
        {"unposted by the clerk's save", false, KeeperOrder, 2, true},
        {"given up while a waybill ships it", false, KeeperOrder, 0, false},
        {"given up by one who may delete waybills", false, LoneOrder, 0, true},
        {"given up by one who may not delete", true, LoneOrder, 0, false},
    };
    std::unique_ptr<TdnSocketConnection> keeper = logIn(*server, QStringLiteral("keeper"), KeeperPassword);
    std::unique_ptr<TdnSocketConnection> clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    for (const OrderStatusCall &call : calls) {
        SCOPED_TRACE(call.name);
        TdnSocketConnection &user = call.asKeeper ? *keeper : *clerk;
        // The old status is kept for both outcomes: an allowed call is set back to it, a refused
        // one must still show it.
        const int before = checked(call.order);
        TrStart(user);
        const auto setStatus = [&] {
            ExecuteProvider(user, QStringLiteral("pOrder_UpdStatus"),
                            {{QStringLiteral("wbillid"), call.order}, {QStringLiteral("checked"), call.status}});
        };
        if (call.allowed) {
            EXPECT_NO_THROW(setStatus());
            EXPECT_TRUE(TrCommit(user, false, false));
            EXPECT_EQ(checked(call.order), call.status);
            // The allowed change was committed, so the administrator writes the old status back.
            // Without this the later cases on the same order would start from another state.
            executeAsAdmin(*admin, QStringLiteral("update waybilllist set checked = %1 where wbillid = %2")
                                       .arg(before)
                                       .arg(call.order));
        } else {
            EXPECT_THROW(setStatus(), RefusalError);
            // The refusal leaves the transaction open, and the next case may start one on the same
            // connection.
            TrRollback(user);
            EXPECT_EQ(checked(call.order), before);
        }
    }
}

TEST_F(PostingTest, TheOutgoingJournalsCheckActionPostsAndUnpostsTheCurrentWaybill)
{
    // The registry is reached through a global function and can hold the journal already, so it is
    // registered only when it is not found.
    if (!Forms().find(QStringLiteral("TfmWaybillOut")))
        RegisterWaybillOutJournal(Forms());
    TfmWaybillOut journal;
    journal.setConnection(&own());
    // The date and the month period together put the list on March 2024, where the sale checked
    // below has its day, the 12th.
    journal.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    journal.DoOpen(QVariant());
    journal.panFilter->prdMain->setPeriodType(ptMonth);
    journal.resize(1000, 700);
    journal.show();
    journal.DoShow();
    // The journal asks through the shell's message boxes and not through `prompts`. A box with
    // just an OK button is answered OK, other boxes Yes, and each request is kept for
    // messageTexts().
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return request.buttons == mdbOk ? int(mrOk) : int(mrYes);
    };
    // DoLocate finds a row by docid, while the seed names the sale by wbillid.
    const int docid = valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(JournalSale)).toInt();

    struct Step
    {
        const char *actionKey;
        const char *question;
        int posted;
        QString turns;
        std::pair<double, double> batchOnSaleDay;
    };
    // The batch holds 20 bolts and the sale takes 3. Posted, 17 remain with none reserved;
    // unposted, all 20 are back and 3 of them are reserved again.
    const Step steps[]{
        {"Check", "CheckConfirm", 1, QStringLiteral("-1"), {17, 0}},
        {"UnCheck", "UncheckConfirm", 0, QStringLiteral("2"), {20, 3}},
    };
    for (const Step &step : steps) {
        journal.DoLocate(docid);
        ASSERT_TRUE(journal.aCheck->isEnabled());
        // The one action serves both directions, and its text names what the next press will do.
        EXPECT_EQ(journal.aCheck->text(), lang("Common", step.actionKey));
        messages.clear();
        journal.aCheck->trigger();

        EXPECT_EQ(messageTexts(), QStringList{lang("Common", step.question)});
        EXPECT_EQ(checked(JournalSale), step.posted);
        // The list must stay on the same sale after the change and show its new state, not just
        // have it in the database.
        EXPECT_EQ(journal.currentValue(u"wbillid").toInt(), int(JournalSale));
        EXPECT_EQ(journal.currentValue(u"checked").toInt(), step.posted) << "the list shows it";
        EXPECT_EQ(turnKinds(4001, 4101), step.turns);
        EXPECT_EQ(batch(4001, Bolt, "2024-03-12 10:00"), step.batchOnSaleDay);
    }
}

// A sale that ships an invoice names it in its shipdocid; the invoice's state
// counts the lines that posted sales shipped: 1 some, 2 all of them.
struct InvoiceShipping
{
    // The name becomes part of the test's name, so in each of these tables it must be unique and
    // made of letters and digits.
    const char *name;
    int sale;
    int invoice;
    int shippedState;
};

class InvoiceShipped : public PostingTest, public ::testing::WithParamInterface<InvoiceShipping>
{
};

TEST_P(InvoiceShipped, WhileTheSaleThatShipsItIsPosted)
{
    const InvoiceShipping &c = GetParam();
    EXPECT_EQ(toggle(c.sale, DocKind::WaybillOut), WaybillPosting::Outcome::Posted);
    EXPECT_EQ(checked(c.invoice), c.shippedState);
    // The second toggle also puts the sale back as it was found.
    EXPECT_EQ(toggle(c.sale, DocKind::WaybillOut), WaybillPosting::Outcome::Unposted);
    // An invoice falls back to 0, unlike a supplier's order, which returns to 2 when its receipt
    // is unposted.
    EXPECT_EQ(checked(c.invoice), 0) << "nothing shipped";
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.told.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PostingTest, InvoiceShipped,
                         ::testing::Values(InvoiceShipping{"EveryLine", InvoiceSale, Invoice, 2},
                                           InvoiceShipping{"OneOfTwoLines", PartInvoiceSale, PartInvoice, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// Posting an outgoing waybill that is not covered by reservations (without
// asking to post it), or that ships goods still expected from a supplier,
// leaves it as it was.
struct OutgoingRefusal
{
    const char *name;
    int wbillid;
    // The reply given to the offer and the question alike. It decides between opening the editor
    // and leaving the sale alone.
    bool answer;
    WaybillPosting::Outcome outcome;
    // Whether the posting question comes before the refusal.
    bool asked;
    // The texts offered (section and key, with No) and told; empty for none.
    std::pair<const char *, const char *> offered;
    // The section and key of the text told without a choice; empty when the user is told nothing.
    std::pair<const char *, const char *> told;
};

QString textOf(const std::pair<const char *, const char *> &key)
{
    // A pair left as {} holds null pointers and gives an empty string, which equals what value(0)
    // returns for an empty list. So "no text" is compared like any other expectation.
    return key.first ? lang(key.first, key.second) : QString();
}

class OutgoingRefusals : public PostingTest, public ::testing::WithParamInterface<OutgoingRefusal>
{
};

TEST_P(OutgoingRefusals, LeaveTheWaybillUnposted)
{
    const OutgoingRefusal &refusal = GetParam();
    prompts.answer = refusal.answer;
    EXPECT_EQ(toggle(refusal.wbillid, DocKind::WaybillOut), refusal.outcome);
    EXPECT_EQ(prompts.offered.value(0).first, textOf(refusal.offered));
    EXPECT_EQ(prompts.told.value(0), textOf(refusal.told));
    // The whole list is compared, so an unreserved sale must be refused before the posting
    // question, while expected goods are found after it has been confirmed.
    EXPECT_EQ(prompts.asked, refusal.asked ? QStringList{lang("Common", "CheckConfirm")} : QStringList());
    EXPECT_EQ(checked(refusal.wbillid), 0);
}

// UnreservedSale serves two cases because neither answer changes it: yes asks for the editor, no
// ends the matter.
INSTANTIATE_TEST_SUITE_P(
    PostingTest, OutgoingRefusals,
    ::testing::Values(OutgoingRefusal{"UnreservedOpensTheEditor", UnreservedSale, true,
                                      WaybillPosting::Outcome::OpenEditor, false, {"fmWaybill", "NotRsv"}, {}},
                      OutgoingRefusal{"UnreservedLeftAlone", UnreservedSale, false, WaybillPosting::Outcome::Unchanged,
                                      false, {"fmWaybill", "NotRsv"}, {}},
                      OutgoingRefusal{"ExpectedGoods", SaleOfExpected, true, WaybillPosting::Outcome::Unchanged, true,
                                      {}, {"fmOrders", "CantShipOrderedPos"}}),
    [](const ::testing::TestParamInfo<OutgoingRefusal> &info) { return std::string(info.param.name); });

TEST_F(PostingTest, AReturnFromTheCustomerKeepsTheSalePostedAndIsListed)
{
    // The default answer accepts the offer, so the dependents are shown although the sale stays
    // posted.
    EXPECT_EQ(toggle(ReturnedSale, DocKind::WaybillOut), WaybillPosting::Outcome::Unchanged);

    EXPECT_EQ(prompts.offered.value(0).first, lang("fmWaybill", "CheckOut") + u'\r' + lang("fmWaybill", "CheckOut2"));
    // Just the title and the number are looked for here; the complete caption is pinned by the
    // sold receipt's test.
    EXPECT_TRUE(prompts.shownCaption.contains(lang("fmWaybill", "TitleWaybillOut") + GetAmountPrefix(true)
                                              + QStringLiteral("WB-710")));
    ASSERT_EQ(prompts.shownRows.size(), 2);
    EXPECT_EQ(std::tuple(prompts.shownRows[0].docid, prompts.shownRows[0].wtype, prompts.shownRows[0].num),
              std::tuple(int(CustomerReturn), 6, QStringLiteral("RET-720")));
    EXPECT_EQ(std::tuple(prompts.shownRows[1].docid, prompts.shownRows[1].pwbid, prompts.shownRows[1].amount),
              std::tuple(7201, int(CustomerReturn), 1.0));
    EXPECT_EQ(checked(ReturnedSale), 1);
    EXPECT_EQ(turnKinds(7001, 7101), QStringLiteral("-1"));
}

// Another session takes the batch of a receipt that is being unposted: while
// the user answers the question, or in a transaction that commits only after
// the unposting. Either way one of them wins and the batch never gives more
// than it holds.
struct Race
{
    const char *name;
    int receipt;
    // True commits the sale while the unposting question is open. False leaves it uncommitted
    // during the unposting and tries the commit afterwards.
    bool takerCommitsFirst;
};

class Races : public PostingTest, public ::testing::WithParamInterface<Race>
{
protected:
    // A sale of all five nuts of batch `receipt`1, reserved, written in
    // `session`'s open transaction.
    void reserveAll(TdnSocketConnection &session, int receipt)
    {
        const int sale = receipt + 50;
        // %1 appears twice, also inside the quoted number, and one arg() call fills both places.
        executeAsAdmin(session, QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked) "
                                               "values (%1, -1, 'WB-%1', '2024-03-20 10:00', %2, 0)")
                                    .arg(sale)
                                    .arg(Acme));
        executeAsAdmin(session, QStringLiteral("insert into waybilldet (posid, wbillid, matid, wid, amount, price) "
                                               "values (%1, %2, %3, 1, 5, 5)")
                                    .arg(sale * 10 + 1)
                                    .arg(sale)
                                    .arg(Nut));
        // This is the reservation itself: a turn of kind 2 on the receipt's batch, caused by the
        // sale's line, for all five nuts.
        executeAsAdmin(session, QStringLiteral("insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount) "
                                               "values (%1, %2, %3, 1, 2, '2024-03-20 10:00', 5)")
                                    .arg(receipt * 10 + 1)
                                    .arg(sale * 10 + 1)
                                    .arg(Nut));
    }
};

TEST_P(Races, OneWinsAndTheBatchNeverGivesMoreThanItHolds)
{
    const Race &race = GetParam();
    // A third session, so that its transaction is independent of the one that unposts and of the
    // one that reads the results.
    std::unique_ptr<TdnSocketConnection> taker = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    const auto takeTheBatch = [&] {
        TrStart(*taker);
        reserveAll(*taker, race.receipt);
    };
    if (race.takerCommitsFirst) {
        prompts.beforeAnswer = [&] {
            takeTheBatch();
            // A failed ASSERT leaves only this lambda, not the test; the toggle goes on and the
            // checks below still run.
            ASSERT_TRUE(TrCommit(*taker, false, false));
        };
    } else {
        takeTheBatch();
    }

    const WaybillPosting::Outcome outcome = toggle(race.receipt, DocKind::WaybillIn);
    // In the first case the taker has committed already and the right side is not evaluated. In
    // the second the commit is tried here, and its result tells whether the sale got through.
    const bool takerCommitted = race.takerCommitsFirst || TrCommit(*taker, false, false);

    // Comparing two booleans for inequality means exactly one is true: both winning would oversell
    // the batch, both losing would fail as well.
    EXPECT_NE(outcome == WaybillPosting::Outcome::Unposted, takerCommitted) << "exactly one wins";
    const auto [held, reserved] = batch(race.receipt * 10 + 1, Nut, "2024-03-31 00:00");
    // If the taker won, the batch still holds its 5 nuts and all 5 are reserved. If the unposting
    // won, the batch is gone and both figures are 0.
    EXPECT_EQ(held, takerCommitted ? 5 : 0);
    EXPECT_EQ(reserved, takerCommitted ? 5 : 0);
    EXPECT_EQ(checked(race.receipt), takerCommitted ? 1 : 0);
    // The text is checked where the order of events is fixed. It names the receipt and the count 1
    // for the one sale that took its goods.
    if (race.takerCommitsFirst)
        EXPECT_EQ(prompts.told, QStringList{lang("DbExceptions", "e_doc_goods_taken")
                                                .arg(QStringLiteral("IN-%1").arg(race.receipt), QStringLiteral("1"))});
}

// Each case has a receipt of its own, since the winner's change is committed and would decide the
// next race beforehand.
INSTANTIATE_TEST_SUITE_P(PostingTest, Races,
                         ::testing::Values(Race{"TakenWhileTheUserAnswers", RacedReceiptA, true},
                                           Race{"TakenInATransactionThatCommitsLater", RacedReceiptB, false}),
                         [](const ::testing::TestParamInfo<Race> &info) { return std::string(info.param.name); });

TEST_F(PostingTest, AFailedCommitIsToldInPlainWordsAndChangesNothing)
{
    // The sale is dated before its goods arrived: the stock check of the commit refuses it.
    EXPECT_EQ(toggle(EarlySale, DocKind::WaybillOut), WaybillPosting::Outcome::Unchanged);

    // In the user's words: which batch, when, and how much it lacked.
    const QString words = lang("DbExceptions", "e_stock_short_on_date");
    ASSERT_EQ(prompts.told.size(), 1);
    // The words up to the first placeholder and the batch number after them are compared; the
    // trailing space keeps a longer number from matching.
    EXPECT_TRUE(prompts.told.at(0).startsWith(words.left(words.indexOf(u'%')) + QStringLiteral("10001 ")))
        << prompts.told.at(0).toStdString();
    EXPECT_EQ(checked(EarlySale), 0);
    // The turn is still a reservation, so the switch to shipped was undone together with the
    // posted mark.
    EXPECT_EQ(turnKinds(10001, 10101), QStringLiteral("2"));
    // A transaction left open would be carried into whatever this session does next.
    EXPECT_FALSE(own().InTransaction());
}

// The database makes the journal's refusals again, whatever a client sends:
// switching a document to the state it is in, unposting one whose goods were
// taken or returned, shipping goods that have not arrived.
struct StateRefusal
{
    const char *name;
    const char *provider;
    int wbillid;
    // Zero means that the provider is called without this parameter.
    int turntype;
    const char *exception;
    // The values fill the placeholders of the refusal's text in this order, such as the document's
    // number and then a count.
    QStringList values;
};

class StateRefusals : public PostingTest, public ::testing::WithParamInterface<StateRefusal>
{
};

TEST_P(StateRefusals, AreMadeByTheDatabase)
{
    const StateRefusal &refusal = GetParam();
    const int before = checked(refusal.wbillid);
    ProviderParams params{{QStringLiteral("wbillid"), refusal.wbillid}};
    if (refusal.turntype != 0)
        params.append({QStringLiteral("turntype"), refusal.turntype});

    // It stays empty when nothing is refused, so an accepted call fails the comparison with the
    // expected words.
    QString told;
    // The providers are called directly, without DoCheck, so a refusal here can only come from the
    // server's side.
    TrStart(*admin);
    try {
        ExecuteProvider(*admin, QString::fromLatin1(refusal.provider), params);
    } catch (const RefusalError &error) {
        told = WaybillPosting::FailureText(error);
    }
    // Rolled back whether or not the call was refused, so no case alters the seed for the next
    // one.
    TrRollback(*admin);

    QString words = lang("DbExceptions", refusal.exception);
    // Each arg() fills the lowest placeholder number still left: IN-700 goes into the first, then
    // 1 into the second.
    for (const QString &value : refusal.values)
        words = words.arg(value);
    EXPECT_EQ(told, words);
    EXPECT_EQ(checked(refusal.wbillid), before);
}

INSTANTIATE_TEST_SUITE_P(
    PostingTest, StateRefusals,
    ::testing::Values(
        StateRefusal{"PostedAlready", "pWaybillCheck_Set1", ReturnedSale, 0, "e_doc_posted_already", {"WB-710"}},
        StateRefusal{"NotPosted", "pWaybillCheck_Set0", UnreservedSale, 0, "e_doc_unposted_already", {"WB-510"}},
        StateRefusal{"GoodsTaken", "pWaybillCheck_Set0", ReturnedReceipt, 0, "e_doc_goods_taken", {"IN-700", "1"}},
        StateRefusal{"Returned", "pWaybillCheck_Set0", ReturnedSale, 0, "e_doc_returned", {"WB-710", "1"}},
        StateRefusal{"NotArrived", "pWMatTurnType_Upd", SaleOfExpected, -1, "e_doc_not_arrived", {"WB-610"}}),
    [](const ::testing::TestParamInfo<StateRefusal> &info) { return std::string(info.param.name); });

// The server refuses every posting call of a user without the post right on
// the document's journal, whatever the user's other rights.
struct UnrightedCall
{
    // The provider's name is also the test's name, so a second case for the same provider would
    // need another way of naming.
    const char *provider;
    int wbillid;
    int turntype;
};

class UnrightedCalls : public PostingTest, public ::testing::WithParamInterface<UnrightedCall>
{
};

TEST_P(UnrightedCalls, AreRefusedByTheServer)
{
    const UnrightedCall &call = GetParam();
    std::unique_ptr<TdnSocketConnection> clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    const int before = checked(call.wbillid);
    ProviderParams params{{QStringLiteral("wbillid"), call.wbillid}};
    if (call.turntype != 0)
        params.append({QStringLiteral("turntype"), call.turntype});

    TrStart(*clerk);
    // The type matters: a lost connection or another failure must not pass for the server's
    // refusal.
    EXPECT_THROW(ExecuteProvider(*clerk, QString::fromLatin1(call.provider), params), RefusalError);
    TrRollback(*clerk);

    EXPECT_EQ(checked(call.wbillid), before);
}

// The calls cover marking, turns and account positions, each on a clerk's document in the state
// that call is meant for, so that the missing right is what stands in the way.
INSTANTIATE_TEST_SUITE_P(PostingTest, UnrightedCalls,
                         ::testing::Values(UnrightedCall{"pWaybillCheck_Set1", ClerkReceipt, 0},
                                           UnrightedCall{"pWMatTurn_Ins", ClerkReceipt, 0},
                                           UnrightedCall{"pWaybillCheck_Set0", ClerkPostedReceipt, 0},
                                           UnrightedCall{"pWMatTurnType_Upd", ClerkSale, -1},
                                           UnrightedCall{"pWaybill_UpdAccPos", ClerkSale, 0}),
                         [](const ::testing::TestParamInfo<UnrightedCall> &info) {
                             return std::string(info.param.provider);
                         });

} // namespace
} // namespace posting
