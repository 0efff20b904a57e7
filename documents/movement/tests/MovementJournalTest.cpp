// The movement journal as a user works it, on a real server: what it lists
// and shows of a movement, the status filter, posting and unposting from the
// journal, the refusal to unpost a movement whose goods were taken at the
// destination, and deleting.

#include "documents/movement/tests/MovementSeed.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/client/HistoryShell.h"

#include "core/rules/DocKinds.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "common/LangText.h"
#include "documents/movement/EditWaybillMov.h"
#include "documents/movement/Register.h"
#include "documents/movement/WaybillMov.h"
#include "documents/print/tests/PrintedPages.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {

using namespace movement;

// Gives each test a fresh journal form over a server started once for the suite. Two connections
// are in play: own(), on which the journal works as a logged-in user, and admin, through which the
// tests read the tables directly. So a test can compare what the journal shows with what the
// database really holds.
class MovementJournal : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(movementSeed()); }

    // The order matters: the profile is read over a connection that must already be logged in, and
    // the journal gets its connection before it is opened.
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(own());
        // Set-up runs before each test, so the forms are registered just when the registry doesn't
        // know the journal yet.
        if (!Forms().find(QStringLiteral("TfmWaybillMov")))
            RegisterMovementForms(Forms());
        // Stands in for the user at message boxes. A box with OK alone gets mrOk, others get the
        // value `answer` has at that moment, so a test may change it between two actions. The
        // requests are kept for checking what was said.
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : int(answer);
        };
        list = std::make_unique<TfmWaybillMov>();
        list->setConnection(&own());
        // A fixed date, together with the month's period below, keeps the listing independent of
        // the day the tests run.
        list->SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        list->DoOpen(QVariant());
        list->panFilter->prdMain->setPeriodType(ptMonth);
        list->resize(1000, 700);
        list->show();
        list->DoShow();
    }
    // The journal goes first because it holds a pointer to the connection that dataModule gives
    // out.
    void TearDown() override
    {
        list.reset();
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // Reads the keys from the data set and sorts them, so a comparison doesn't depend on the
    // list's order. Expected lists must therefore be written in ascending order.
    QList<int> listed() const
    {
        QList<int> keys;
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row)
            keys.append(rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Finds the row by its key in the data set but takes the text from the grid's model, so the
    // test sees what the user sees, not the raw field.
    QString cell(int wbillid, const char *column) const
    {
        const auto *model = dynamic_cast<const DataSetRows *>(list->grdMain->model());
        const int section = list->grdMain->sectionOf(QString::fromLatin1(column));
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt() == wbillid)
                return model->indexOfDataSetRow(row, section).data().toString();
        }
        // A text that no cell holds, so a missing movement shows up plainly in the failure and
        // isn't taken for an empty cell.
        return QStringLiteral("<no row>");
    }
    // Goes to movement `wbillid` with its information page shown.
    void standOn(int wbillid)
    {
        list->pcMain->setCurrentIndex(TfmBaseWBDoc::pgInfo);
        // DoLocate goes by docid, so the movement's wbillid is first turned into one.
        list->DoLocate(valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid)).toInt());
        // A failed assert leaves this helper alone; the calling test records the failure and goes
        // on.
        ASSERT_EQ(list->currentValue(u"wbillid").toInt(), wbillid);
    }
    // Column 1 holds the value; the row is found by its name, so its place in the table doesn't
    // matter.
    QString info(const char *row) const
    {
        const QTableWidget &details = *list->tsInfo->inspMain;
        return details.item(DetailsTableRow(details, QString::fromLatin1(row)), 1)->text();
    }
    // The first column of the first row as text. A query without rows gives an empty text, which
    // toInt() turns into 0.
    QString valueOf(const QString &sql) { return adminRows(*admin, sql).value(0).value(0); }
    // The stock of the one goods Nut in a warehouse, asked for the last day of the month the
    // journal lists.
    QString remain(int wid)
    {
        return valueOf(QStringLiteral("select remain from sp_wmat_rest('2024-03-31', %1, %2)").arg(Nut).arg(wid));
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfmWaybillMov> list;
    // Yes by default, so questions don't stop an action; a test that wants a refusal sets this
    // before it acts.
    int answer = mrYes;
};

TEST_F(MovementJournal, ListsEachMovementWithItsWarehousesAndShowsItsPersons)
{
    EXPECT_EQ(listed(), (QList<int>{Unposted, Taken, Posted}));
    EXPECT_EQ(cell(Unposted, "colName"), QStringLiteral("Main warehouse"));
    EXPECT_EQ(cell(Unposted, "colwhIn"), QStringLiteral("Far store"));
    EXPECT_EQ(cell(Taken, "colwhIn"), QStringLiteral("Cold store"));
    EXPECT_EQ(cell(Unposted, "colNum"), QStringLiteral("MV-10"));

    // The rows irKAgent and irKAFullName, filled from a partner in other journals, show the source
    // warehouse and the person who hands the goods over here.
    standOn(Unposted);
    EXPECT_EQ(info("irKAgent"), QStringLiteral("Main warehouse"));
    EXPECT_EQ(info("irWHouseIn1"), QStringLiteral("Far store"));
    EXPECT_EQ(info("irKAFullName"), QStringLiteral("Keeper"));
    EXPECT_EQ(info("irPersonIn1"), QStringLiteral("Driver"));
    EXPECT_EQ(info("irPerson"), QStringLiteral("Porter"));
    EXPECT_EQ(info("irReason"), QStringLiteral("Restock"));
    const QTableWidget &details = *list->tsInfo->inspMain;
    // A hidden row can still hold text, so visibility is checked apart from the texts above.
    EXPECT_FALSE(details.isRowHidden(DetailsTableRow(details, QStringLiteral("irWHouseIn1"))));
    EXPECT_TRUE(details.isRowHidden(DetailsTableRow(details, QStringLiteral("irKAPhone"))));
}

// The journal goes into the main window's history under the warehouse
// section, on its current movement; and with no partner to filter by, its
// status box keeps its own width at the right.
TEST_F(MovementJournal, TheHistoryEntryGoesBackToTheWarehouseSectionOnTheCurrentMovement)
{
    standOn(Posted);
    // CurrentID may follow the located row only after events have run, and the history entry below
    // is expected to carry it, so the test waits for it first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->CurrentID == Posted; }));
    EXPECT_EQ(HistoryEntryOf(*list, shell),
              (HistoryEntry{quint8(DocSection::Warehouse), QStringLiteral("TfmWaybillMov"), Posted}));
    // A box no wider than its size hint was not stretched over the room left free, and an x beyond
    // half the journal's width puts it at the right.
    EXPECT_LE(list->panFilter->cbChecked->width(), list->panFilter->cbChecked->sizeHint().width());
    EXPECT_GT(list->panFilter->cbChecked->x(), list->width() / 2);
}

// The submenu's print commands print the current movement each on its own form.
TEST_F(MovementJournal, ThePrintCommandsPrintTheCurrentMovementOnTheirForms)
{
    const EnglishPdfPrints prints;
    standOn(Unposted);
    list->UpdateActionList();
    EXPECT_EQ(list->tbPrint->actions(), (QList<QAction *>{list->aWBMovPrint, list->aWBMovPrintW, list->aWBMovPrintPT}));
    // Neither title is part of the other, since "waybill" stands before "No." in the second, so
    // finding one proves which form was printed. The price type command is left out because it
    // prints at a price type the user has to choose; only its being enabled is checked below.
    const std::pair<QAction *, const char *> commands[] = {
        {list->aWBMovPrint, "Goods movement No. MV-10"},
        {list->aWBMovPrintW, "Goods movement waybill No. MV-10"},
    };
    for (const auto &[command, title] : commands) {
        ASSERT_TRUE(command->isEnabled()) << title;
        command->trigger();
        const QString text = prints.takeText();
        EXPECT_TRUE(text.contains(QLatin1StringView(title))) << title << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(u"Far store")) << title;
    }
    EXPECT_TRUE(list->aWBMovPrintPT->isEnabled());
    // The prints must also finish without any message to the user.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MovementJournal, TheStatusFilterListsPostedOrUnpostedMovementsOnly)
{
    // The first number is the index in the status box: 1 posted, 2 unposted, 0 both. 0 comes last,
    // so the full list is checked after the filter has narrowed it, not just in its starting
    // state.
    const std::pair<int, QList<int>> cases[] = {
        {1, {Taken, Posted}},
        {2, {Unposted}},
        {0, {Unposted, Taken, Posted}},
    };
    for (const auto &[status, expected] : cases) {
        list->panFilter->cbChecked->setCurrentIndex(status);
        // Loads the rows again, so the keys compared are those of the newly chosen status.
        list->DoRefresh(0, 0);
        EXPECT_EQ(listed(), expected) << "status " << status;
    }
}

// DoCheck(0) turns the current movement's status over: the first call posts, the second unposts.
// The far store holds 1 nut without this movement, 1 + 3 = 4 while it is posted, and 1 again
// afterwards.
TEST_F(MovementJournal, PostingFromTheJournalMovesTheGoodsAndUnpostingTakesThemBack)
{
    standOn(Unposted);
    list->DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted)), "1");
    EXPECT_EQ(remain(FarStore).toDouble(), 4) << "three now and one of MV-13";
    EXPECT_EQ(list->currentValue(u"wbillid").toInt(), Unposted) << "the list stays on it";
    EXPECT_EQ(list->currentValue(u"checked").toInt(), 1);

    list->DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted)), "0");
    EXPECT_EQ(remain(FarStore).toDouble(), 1);

    // The movement is unposted again here, so the call would post it; with No as the answer the
    // stored status must stay 0.
    answer = mrNo;
    list->DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Unposted)), "0")
        << "No leaves it as it was";
}

TEST_F(MovementJournal, AMovementWhoseGoodsASaleTookAtTheDestinationStaysPosted)
{
    // Any question with more than an OK button is cancelled, so the journal gets no consent to go
    // further.
    answer = mrCancel;
    standOn(Taken);
    list->DoCheck(0);
    EXPECT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Taken)), "1");
    EXPECT_EQ(remain(ColdStore).toDouble(), 1);
    ASSERT_FALSE(messages.isEmpty());
    // Looks for the refusal inside the message, which may hold more text than that.
    EXPECT_TRUE(messages.last().text.contains(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("CheckOut"))));
}

TEST_F(MovementJournal, DeletingTakesAnUnpostedMovementAwayAndRefusesAPostedOne)
{
    // `answer` is still Yes here, so the movement surviving this delete is the journal's refusal
    // and not the user's.
    standOn(Posted);
    list->DoDelete();
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(Posted)), "1");

    // Unposts the movement, the state in which deleting is allowed. The status is asserted because
    // the second delete would prove nothing on a movement still posted.
    list->DoCheck(0);
    ASSERT_EQ(valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(Posted)), "0");
    standOn(Posted);
    list->DoDelete();
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(Posted)), "0");
    EXPECT_FALSE(listed().contains(Posted));
    // The stock turns of the movement's position must go with it, or the goods would stay booked
    // to a document that no longer exists.
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from wmatturn where sourceid = %1").arg(PostedLine)), "0");
}

// The editor as a user works it: a stored movement opens with its warehouses
// and persons and its source fixed; Enter in the positions goes to the
// confirm button; the source chosen as destination is refused; a new
// destination is stored with the click on the confirm button.
TEST_F(MovementJournal, AUserChangesTheDestinationOfAStoredMovementInTheEditor)
{
    TfrmEditWaybillMov editor;
    editor.setConnection(&own());
    editor.SetParentName(QStringLiteral("fmWaybill"));
    editor.setid(Unposted);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Action states are brought up to date from the event loop, so the test asks for an update and
    // lets events run before reading them.
    editor.requestActionUpdate();
    QTest::qWait(250);
    // Finds a combo by its object name. An unknown name gives a null pointer, which the checks
    // below use without testing.
    const auto combo = [&editor](const char *name) { return editor.findChild<TdnDBLookupCombo *>(QLatin1StringView(name)); };
    EXPECT_EQ(editor.windowTitle(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("TitleEditMov")));
    EXPECT_EQ(combo("lcbWHouseOut")->currentText(), QStringLiteral("Main warehouse"));
    EXPECT_FALSE(combo("lcbWHouseOut")->isEnabled()) << "goods are listed from it";
    EXPECT_EQ(combo("lcbWHouseIn")->currentText(), QStringLiteral("Far store"));
    EXPECT_EQ(combo("lcbPersonNameOut")->currentText(), QStringLiteral("Keeper"));
    EXPECT_EQ(combo("lcbPersonNameIn")->currentText(), QStringLiteral("Driver"));
    EXPECT_EQ(combo("lcbMiddlePerson")->currentText(), QStringLiteral("Porter"));
    EXPECT_EQ(editor.Doc.mdDet.recordCount(), 1);

    // Focus has to be in the positions first, since the key's effect is judged by where the focus
    // ends up.
    editor.dbgWaybillDet->setFocus();
    QTest::keyClick(editor.dbgWaybillDet, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor.findChild<QWidget *>(QStringLiteral("btnOK")));

    TdnDBLookupCombo *destination = combo("lcbWHouseIn");
    destination->setFocus();
    // Choosing the source as destination must both clear the combo, whose key becomes 0, and tell
    // the user why.
    destination->setCurrentIndex(destination->findText(QStringLiteral("Main warehouse")));
    EXPECT_EQ(destination->KeyValue(), 0) << "the source is no destination";
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("SameWHErr")));

    destination->setCurrentIndex(destination->findText(QStringLiteral("Cold store")));
    editor.requestActionUpdate();
    QTest::qWait(250);
    // A click on a disabled button does nothing, so this assert tells a form that isn't ready from
    // a save that failed.
    ASSERT_TRUE(editor.aOK->isEnabled());
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnOK")), Qt::LeftButton);
    EXPECT_EQ(valueOf(QStringLiteral("select destwid from waybillmove where wbillid = %1").arg(Unposted)),
              QString::number(ColdStore));
    // The 3 nuts are the same amount that posting brings to the destination; changing the
    // destination must neither drop nor double the turns of the position.
    EXPECT_EQ(valueOf(QStringLiteral("select sum(amount) from wmatturn where sourceid = %1 and turntype = 2")
                          .arg(UnpostedLine)).toDouble(),
              3)
        << "its batch stays reserved for it";
}

} // namespace
