// Every enabled command of every window the program shows leads to a window
// or printer this build has: the walk of CommandWalker through every section
// of the navigation window, as the administrator, on a database holding a
// record of each kind. Commands whose window is not built stay off, say why,
// and their shortcuts show nothing.

#include "CommandWalker.h"

#include "apps/Velto_Dorna/ProgramForms.h"
#include "core/session/DocumentPrint.h"
#include "documents/print/stored/StoredDocPrint.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "shell/SectionRights.h"
#include "shell/navigation/Register.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/NavigationPickingShell.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Ids of the seeded records, unique only within their own kind: Bolt, Bank and Receipt are all 1.
// A document line's id is its document's id times 100 plus a running number, so the line of Sale,
// 2, is 201 and the second batch of Receipt, 1, is 102.
enum : int {
    FarStore = 2,
    Bolt = 1,
    Nut = 2,
    Supplier = 20,
    Customer = 21,
    OwnFirm = 30,
    Storekeeper = 31,
    Bank = 1,
    Receipt = 1,
    Sale = 2,
    Move = 3,
    WriteOff = 4,
    Count = 5,
    Opening = 6,
    CustomerReturn = 7,
    SupplierReturn = 8,
    BoltBatch = 101,
    NutBatch = 102,
    SaleLine = 201,
    MoveLine = 301,
    WriteOffLine = 401,
    CountLine = 501,
    OpeningLine = 601,
    CustomerReturnLine = 701,
    SupplierReturnLine = 801,
};

// A record of every kind a window lists, dated yesterday so that every
// journal's period shows it.
SeedBuilder recordOfEachKind()
{
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.tax(1, QStringLiteral("VAT"), 20);
    seed.warehouse(FarStore, QStringLiteral("Far store"));
    seed.goodsGroup(1, QStringLiteral("Hardware"));
    seed.goods(Bolt, QStringLiteral("Bolt"), 1);
    seed.goods(Nut, QStringLiteral("Nut"), 1);
    seed.priceType(1, QStringLiteral("Retail"), 20);
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Customer, QStringLiteral("Customer"));
    seed.ownEnterprise(OwnFirm, QStringLiteral("Own firm")).with("def", 1);
    seed.employee(Storekeeper, QStringLiteral("Storekeeper"));
    seed.address(1, Customer, SeedBuilder::LegalAddress, QStringLiteral("Kyiv"), QStringLiteral("Main street 1"));
    seed.contactPerson(1, Customer, QStringLiteral("Buyer"));
    seed.bank(Bank, QStringLiteral("Bank"), QStringLiteral("300001"));
    seed.account(1, OwnFirm, Bank, QStringLiteral("2600100"));
    seed.cashDesk(1, QStringLiteral("Till"));
    seed.cardGroup(1, QStringLiteral("Cards"));
    seed.discountCard(1, QStringLiteral("0001"), Customer);

    seed.waybill(Receipt, SeedBuilder::Incoming, yesterday, Supplier);
    seed.position(BoltBatch, Receipt, Bolt, 10, 2);
    seed.position(NutBatch, Receipt, Nut, 10, 1);
    seed.arrive(Receipt);
    seed.waybill(Sale, SeedBuilder::Outgoing, yesterday, Customer);
    seed.position(SaleLine, Sale, Bolt, 2, 5);
    seed.issue(BoltBatch, SaleLine, 2);
    // From here on the waybills are seeded with checked 0 and without arrive or issue calls,
    // unlike the receipt and the sale above.
    seed.waybill(Move, SeedBuilder::Movement, yesterday).with("checked", 0);
    seed.movementWarehouses(Move, 1, FarStore);
    seed.position(MoveLine, Move, Nut, 1, 1);
    seed.waybill(WriteOff, -5, yesterday).with("checked", 0);
    seed.position(WriteOffLine, WriteOff, Nut, 1, 1);
    seed.waybill(Count, 7, yesterday).with("checked", 0);
    seed.position(CountLine, Count, Nut, 10, 1);
    seed.waybill(Opening, SeedBuilder::OpeningBalance, yesterday).with("checked", 0);
    seed.position(OpeningLine, Opening, Bolt, 1, 2);
    seed.waybill(CustomerReturn, SeedBuilder::CustomerReturn, yesterday, Customer).with("checked", 0);
    seed.position(CustomerReturnLine, CustomerReturn, Bolt, 1, 5);
    seed.waybill(SupplierReturn, SeedBuilder::ReturnToSupplier, yesterday, Supplier).with("checked", 0);
    seed.position(SupplierReturnLine, SupplierReturn, Nut, 1, 1);
    seed.payment(1, SeedBuilder::PaymentIn, yesterday, Customer, 10);
    seed.payment(2, SeedBuilder::PaymentOut, yesterday, Supplier, 20);
    seed.contract(QStringLiteral("C-1"), SeedBuilder::CustomerContract, yesterday, Customer);
    seed.contractLine(1, QStringLiteral("C-1"), Bolt, 5, 5);
    return seed;
}

// The sections of the main window, each a navigation tree of its own.
const QList<quint8> Sections{vtRefs, vtDocs, vtReports, vtService, vtWarehouse, vtFinances, vtInternet};

// Commands whose window this build does not have, in whatever form: they stay
// off, their tooltip says so, and their shortcuts show nothing.
const QSet<QString> UnbuiltCommands{QStringLiteral("aOrder"), QStringLiteral("aFinance")};

// Selects the tooltip that toolTipOf expects on the command that is off.
enum class Lacks { Window, Printer };

// Where a user met commands whose window or printer this build lacks.
const std::pair<const char *, Lacks> MetUnbuilt[]{
    {"TfrmEditWaybill>TfrmEditPosition/aOrder", Lacks::Window},
    {"TfrmEditContr>TfrmEditPosition/aOrder", Lacks::Window},
    {"TfrmEditWaybill/aFinance", Lacks::Window},
    {"TfrmEditWaybillOut/aFinance", Lacks::Window},
    {"TfrmEditWBReturnIn/aFinance", Lacks::Window},
    {"TfrmEditWBReturnOut/aFinance", Lacks::Window},
    {"TfrmEditPayDoc/aFinance", Lacks::Window},
    {"TfrmKATurnover/aPrintMain", Lacks::Printer},
};

// Gives the same two texts that CommandWalker::answerMessage takes for a finding when a message
// box shows them: they belong in the tooltip of a disabled command, not in an answer to pressing
// one.
QString toolTipOf(Lacks lacks)
{
    return lacks == Lacks::Window ? GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild"))
                                  : DocumentPrinterMissingText();
}

class CommandWalk : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(recordOfEachKind()); }

    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; the macro makes this
        // one stop too, before it uses a session that was not set up.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/ENG/"));
        RegisterProgramForms(Forms());
        InstallNavigationWindow();
        InstallDocumentPrinter();
        // The lock screen opens again to the administrator's password.
        walkShell.unlockPasswords = {TestServer::AdminPassword};
        SetClientShell(&walkShell);
    }
    // Clears what is held outside the fixture, so that the next test's SetUp registers its forms
    // into an empty registry and not on top of these.
    void TearDown() override
    {
        SetDocumentPrinter(nullptr);
        SetCCPickerClass(nullptr);
        SetCCMainClass(nullptr);
        Forms() = FormRegistry();
        AdminSessionTest::TearDown();
    }

    NavigationPickingShell walkShell;
};

TEST_F(CommandWalk, EveryCommandReachesOnlyWhatThisBuildHasAndEveryUnbuiltOneIsOffAndSilent)
{
    // Its constructor takes over the answering of modal dialogs and watches Forms() for missing
    // classes; its destructor undoes both, so it lives only as long as the test body.
    CommandWalker walker;
    // Message boxes go to the walker, which answers No where that is offered and records a finding
    // if the text speaks of a missing window or printer or the box offers error tools.
    walkShell.onMessage = [&walker](const MessageDlgRequest &request) { return walker.answerMessage(request); };
    // Given before the walk, because a shortcut is pressed at the moment its command is met.
    walker.pressShortcutsOf(UnbuiltCommands);
    for (const quint8 section : Sections)
        walker.walkSection(section);
    // Comes after the sections, as it opens only the registered dialogs that their walk has not
    // shown.
    walker.walkUnreachedDialogs();

    EXPECT_TRUE(walker.findings().isEmpty()) << walker.findings().join(u'\n').toStdString();

    // Only frames are checked: the call above creates the dialogs left over by itself, whereas a
    // frame shows only if some node of the navigation trees leads to it.
    for (const QString &className : Forms().classNames()) {
        if (Forms().frameTraits(className))
            EXPECT_TRUE(walker.shownClasses().contains(className)) << className.toStdString() << " was never shown";
    }

    const auto expectOffAndSilent = [](const QString &command, const CommandWalker::SeenCommand &seen, Lacks lacks) {
        // The walker keeps this true once any meeting found the command enabled, so a single such
        // meeting fails the test; the tooltip is that of the last meeting.
        EXPECT_FALSE(seen.enabled) << command.toStdString();
        EXPECT_EQ(seen.toolTip, toolTipOf(lacks)) << command.toStdString();
        // A command without a shortcut has nothing to press; with one, silence proves something
        // only if the keys were really sent.
        EXPECT_TRUE(seen.shortcut.isEmpty() || seen.shortcutPressed) << command.toStdString();
        EXPECT_TRUE(seen.shortcutShowed.isEmpty())
            << command.toStdString() << ": " << seen.shortcutShowed.join(u'\n').toStdString();
    };
    // Keys read as windows, a slash and the command, so the last section of
    // "TfrmEditWaybill>TfrmEditPosition/aOrder" is aOrder, wherever it was met.
    for (auto seen = walker.seenCommands().cbegin(); seen != walker.seenCommands().cend(); ++seen) {
        if (UnbuiltCommands.contains(seen.key().section(u'/', -1)))
            expectOffAndSilent(seen.key(), *seen, Lacks::Window);
    }
    // The loop above passes if an unbuilt command is never met at all; this fixed list makes a
    // lost meeting fail. It also covers aPrintMain, which is not in UnbuiltCommands.
    for (const auto &[command, lacks] : MetUnbuilt) {
        const auto seen = walker.seenCommands().constFind(QString::fromLatin1(command));
        if (seen == walker.seenCommands().cend())
            ADD_FAILURE() << command << " was never met";
        else
            expectOffAndSilent(seen.key(), *seen, lacks);
    }
}

// The document dialogs whose payment box offers the finances list on its pay
// type, by its button and by Ctrl+Ins.
const char *const PayingDialogs[]{"TfrmEditWaybill", "TfrmEditWaybillOut", "TfrmEditWBReturnIn",
                                  "TfrmEditWBReturnOut"};

TEST_F(CommandWalk, ThePayTypeOffersNoFinancesListWhileThisBuildLacksIt)
{
    // Closing the changed document asks whether to save it: only what the
    // finances commands show counts.
    QStringList shown;
    // True only around the key press, so that the question about saving on closing is answered but
    // not counted.
    bool listening = false;
    walkShell.onMessage = [&shown, &listening](const MessageDlgRequest &request) {
        if (listening)
            shown.append(request.text);
        return CautiousAnswer(request.buttons);
    };
    for (const char *className : PayingDialogs) {
        SCOPED_TRACE(className);
        // Emptied for each dialog class, so that one class's finding is not reported again under
        // the next.
        shown.clear();
        bool documentShown = false;
        // Handles the document itself on the first call; a later call means that another window
        // opened, which counts whether or not listening is set.
        ModalAnswererScope document([&](QDialog &dialog) {
            if (documentShown) {
                shown.append(QStringLiteral("the window ") + QLatin1StringView(dialog.metaObject()->className()));
                return;
            }
            // Set before any control is touched, since a window opened by the steps below comes
            // back into this same handler.
            documentShown = true;
            auto *pay = dialog.findChild<QCheckBox *>(QStringLiteral("chbPay"));
            auto *finances = dialog.findChild<QToolButton *>(QStringLiteral("btnFinPay"));
            auto *payType = dialog.findChild<QWidget *>(QStringLiteral("lcbPayType"));
            // Leaves only this handler when it fails; the test goes on with the next dialog class.
            ASSERT_TRUE(pay && finances && payType);
            // Ticking the payment box must enable the pay type, which otherwise could not take the
            // focus for the key press, while the finances button stays off.
            pay->setChecked(true);
            EXPECT_TRUE(payType->isEnabled());
            EXPECT_FALSE(finances->isEnabled());
            EXPECT_EQ(finances->toolTip(), toolTipOf(Lacks::Window));
            // Focus and keyboard shortcuts work only in the active window; without this wait,
            // silence could just mean that the key got nowhere.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            payType->setFocus();
            listening = true;
            QTest::keyClick(payType, Qt::Key_Insert, Qt::ControlModifier);
            // Lets events queued by the key press run while messages are still being recorded.
            QTest::qWait(10);
            listening = false;
        });
        DialogRequest request;
        request.dialogClass = dialogClassOf(QString::fromLatin1(className));
        request.onDate = QDateTime::currentDateTime();
        OpenEditDialog(request);
        // Checked once the dialog has closed, when everything the key press brought up has been
        // gathered.
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    }
}

} // namespace
