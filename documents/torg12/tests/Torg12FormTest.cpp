// The goods waybill form over a real server: what it shows of a stored
// outgoing waybill, its values saved per waybill in one transaction and read
// back, its defaults, its print read back from PDF, and the server's refusal
// of users without the right.

#include "documents/torg12/Torg12.h"

#include "documents/torg12/tests/Torg12Seed.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "core/data/dnClientDataSet.h"
#include "core/session/FrameKinds.h"
#include "core/session/SessionProfile.h"
#include "documents/print/tests/PrintedPages.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/xLabelEx.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace torg12;

// The tests share one seeded server, so what one of them stores would reach the next. SetUp
// therefore empties the two tables the form writes to before each test. Changes to other tables
// need care, because this class does not undo them.
class Torg12FormTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(torg12Seed()); }

    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone. The macro makes
        // this one stop too, before it uses a session that may not exist.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        // Report language and folder are global settings. The print test needs them to point at
        // the staged Russian templates.
        CurrentLangSelection().RepLang = QStringLiteral("RUS");
        CurrentLangSelection().RepLangIndex = 1;
        CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/RUS/"));
        // With no saved row and no defaults, a form opened next shows what comes from the waybill
        // itself.
        adminExecute(own(), QStringLiteral("delete from wbtorg12"));
        adminExecute(own(), QStringLiteral("delete from wbtorg12params"));
    }

    // The form of waybill `wbillid` as the printer opens it, on `connection`.
    std::unique_ptr<TfrmTorg12> openForm(int wbillid, TdnSocketConnection *connection = nullptr)
    {
        // The connection is set before anything is loaded, and SetID comes last, when template and
        // date are in place. A null connection means the administrator's session.
        auto form = std::make_unique<TfrmTorg12>();
        form->setConnection(connection ? connection : &own());
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(form->LoadTemplate());
        form->SetOnDate(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        form->SetID(wbillid);
        return form;
    }

    // The saved values of the waybill's form, as text, in the order of the row.
    QList<QStringList> savedRows(int wbillid)
    {
        return adminRows(own(), QStringLiteral("select docnum, netto, shipkaid, shipid, okdp from wbtorg12 "
                                               "where wbillid = %1").arg(wbillid));
    }

    static void setText(QLineEdit *edit, const QString &text)
    {
        // Typing over the selection replaces the old text and emits the signals of a user's edit,
        // which QLineEdit::setText() would not do in full. An empty `text` types nothing and
        // leaves the old content in place.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(Torg12FormTest, AWaybillPrintedForTheFirstTimeShowsItsPartiesAndTheFormDefaults)
{
    const auto form = openForm(Outgoing11);
    EXPECT_EQ(form->edNum->text(), QStringLiteral("OUT-11"));
    EXPECT_EQ(form->edDocDate->date(), QDate(2024, 3, 5));
    EXPECT_EQ(form->edOKUD->text(), QStringLiteral("0330212"));
    EXPECT_EQ(form->edDocCount->text(), QStringLiteral("1"));
    // Until other parties are chosen, consignee and payer are both the waybill's customer, so the
    // same three lines are expected in each.
    for (const TxLabelEx *party : {form->txtShipEx, form->txtKAEx}) {
        const QStringList lines = party->Captions();
        ASSERT_EQ(lines.size(), 3) << party->objectName().toStdString();
        // The trailing comma and blank belong to the line: they separate it from the address when
        // the lines are joined.
        EXPECT_EQ(lines[0], QStringLiteral("Acme Trading LLC, ИНН/КПП 7701234567/770101001, "));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("Moscow, 1 Tverskaya"))) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("тел.: 495 111 22 33"))) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].contains(QStringLiteral("40702810900000000777"))) << lines[2].toStdString();
    }
    EXPECT_EQ(form->txtShipKAOKPO->text(), QStringLiteral("55667788"));
    EXPECT_EQ(form->txtKAOKPO->text(), QStringLiteral("55667788"));
    // The enterprise is shipper and supplier at once, so both places must carry the same text.
    EXPECT_EQ(form->txtShipEnt->text(), form->txtEnt->text());
    for (const char *part : {"Main Office Trading LLC, ИНН/КПП 7705000001/770501001", "Moscow, 5 Arbat",
                             "тел.: 495 000 11 22", "40702810000000000001"})
        EXPECT_TRUE(form->txtEnt->text().contains(QString::fromUtf8(part))) << form->txtEnt->text().toStdString();
    EXPECT_EQ(form->txtEntOKPO->text(), QStringLiteral("11223344"));
    // The two signers are told apart by jobtype in the seed: 0 for Sidorov, 1 for Petrova.
    EXPECT_EQ(form->txtDir->text(), QStringLiteral("Sidorov"));
    EXPECT_EQ(form->txtBuh->text(), QStringLiteral("Petrova"));
    EXPECT_EQ(form->txtReason->text(), QStringLiteral("Contract 5"));
    EXPECT_EQ(form->edAtt->text(), QStringLiteral("Petrov"));
    EXPECT_EQ(form->txtAttNum->text(), QStringLiteral("A-15"));
    EXPECT_FALSE(form->txtAttDate->text().isEmpty());
    // The person comes from the waybill's personid; the label beside shows that person's job, not
    // the name.
    EXPECT_EQ(form->lcbShipper->KeyValue(), Storekeeper);
    EXPECT_EQ(form->lShipper->text(), QStringLiteral("Storekeeper"));
    EXPECT_FALSE(form->lD1->text().isEmpty());
    // Filling the fields on loading must not count as an edit, or the save would be offered at
    // once.
    EXPECT_FALSE(form->isModified());
    form->show();
    // Pending events run first, so that the state of the save action is current when it is read.
    QApplication::processEvents();
    EXPECT_FALSE(form->aSave->isEnabled()) << "nothing changed yet";
}

TEST_F(Torg12FormTest, TheAccountOfTheInvoiceAWaybillShipsIsTheEnterprisesOnTheForm)
{
    // This waybill is linked to an invoice whose defnum names the second account. Without that
    // link the enterprise's default account, ending in 0001, would be expected.
    const auto form = openForm(Outgoing12);
    EXPECT_TRUE(form->txtEnt->text().contains(QStringLiteral("40702810000000000002"))) << form->txtEnt->text().toStdString();
    EXPECT_TRUE(form->txtShipEnt->text().contains(QStringLiteral("40702810000000000002")));
}

TEST_F(Torg12FormTest, EditedValuesAreSavedForTheWaybillAndComeBackOnReopening)
{
    {
        // The inner block destroys this form before the second one opens, so the values checked
        // below must have come back from the server.
        const auto form = openForm(Outgoing11);
        form->show();
        setText(form->edNum, QStringLiteral("T-11"));
        // The number goes into the Calc field and its words appear in the neighbouring one; 12.7
        // also shows that the fraction is dropped.
        setText(form->edNettoCalc, QStringLiteral("12.7"));
        EXPECT_EQ(form->edNetto->text(), QStringLiteral("Двенадцать кг"));
        setText(form->edPlaceCountCalc, QStringLiteral("2"));
        setText(form->edOKDP, QStringLiteral("5190000"));
        setText(form->edAtt, QStringLiteral("Semenov"));
        form->edDocDate->setDate(QDate(2024, 3, 7));
        // The payer starts with the Moscow address and the account ending in 777. The seed gives
        // two of each, so one click per line reaches the second.
        emit form->txtKAEx->itemClicked(1);   // the payer's next address
        emit form->txtKAEx->itemClicked(2);   // and next account
        // This changes the consignee alone: below, the first party is Birch while the payer keeps
        // the customer's Tula address.
        form->WMRefresh(OtherCustomer, fkPartners);
        form->lcbShipper->SetKeyValue(Manager);
        EXPECT_EQ(form->lShipper->text(), QStringLiteral("General manager"));
        QApplication::processEvents();
        ASSERT_TRUE(form->aSave->isEnabled());
        form->aSave->trigger();
        // An empty list means that the save reported nothing to the user.
        EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(form->result(), int(mrOk));
    }
    const auto again = openForm(Outgoing11);
    EXPECT_EQ(again->edNum->text(), QStringLiteral("T-11"));
    EXPECT_EQ(again->edNetto->text(), QStringLiteral("Двенадцать кг"));
    EXPECT_EQ(again->edPlaceCount->text(), QStringLiteral("Два"));
    EXPECT_EQ(again->edOKDP->text(), QStringLiteral("5190000"));
    EXPECT_EQ(again->edAtt->text(), QStringLiteral("Semenov"));
    EXPECT_EQ(again->edDocDate->date(), QDate(2024, 3, 7));
    // Birch has no full name and no kpp in the seed, hence the short name and the slash with
    // nothing after it.
    EXPECT_TRUE(again->txtShipEx->Captions().value(0).startsWith(QStringLiteral("Birch, ИНН/КПП 5009998887/")));
    const QStringList payer = again->txtKAEx->Captions();
    EXPECT_TRUE(payer.value(1).contains(QStringLiteral("Tula, 7 Depot Rd"))) << payer.value(1).toStdString();
    EXPECT_TRUE(payer.value(2).contains(QStringLiteral("40702810900000000888"))) << payer.value(2).toStdString();
    EXPECT_EQ(again->lcbShipper->KeyValue(), Manager);
    EXPECT_FALSE(again->isModified());

    // The default box was left unticked, so the edited code must stay with the first waybill.
    const auto other = openForm(Outgoing12);
    EXPECT_TRUE(other->edOKDP->text().isEmpty()) << "the codes were not kept as defaults";
    EXPECT_EQ(other->edNum->text(), QStringLiteral("OUT-12")) << "another waybill has its own values";
}

TEST_F(Torg12FormTest, CodesKeptAsDefaultsAreProposedForTheNextWaybill)
{
    {
        const auto form = openForm(Outgoing11);
        form->show();
        setText(form->edOKUD, QStringLiteral("0330299"));
        setText(form->edOKDP, QStringLiteral("5190000"));
        setText(form->edDocCount, QStringLiteral("3"));
        // Without this tick the three values would be stored for this waybill alone.
        form->chbDefault->setChecked(true);
        form->aSave->trigger();
        EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    }
    // Nothing was saved for this waybill, so its codes and copies can come just from the stored
    // defaults.
    const auto next = openForm(Outgoing12);
    EXPECT_EQ(next->edOKUD->text(), QStringLiteral("0330299"));
    EXPECT_EQ(next->edOKDP->text(), QStringLiteral("5190000"));
    EXPECT_EQ(next->edDocCount->text(), QStringLiteral("3"));
}

TEST_F(Torg12FormTest, ASaveThatFailsKeepsWhatWasSavedBeforeAndTheFormOpen)
{
    {
        // A first successful save supplies the row that the failing one must leave as it was.
        const auto form = openForm(Outgoing11);
        form->show();
        setText(form->edNetto, QStringLiteral("first"));
        form->aSave->trigger();
        ASSERT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    }
    const QList<QStringList> before = savedRows(Outgoing11);
    // Guards the later comparison: two empty lists would be equal as well and prove nothing.
    ASSERT_EQ(before.size(), 1);

    const auto form = openForm(Outgoing11);
    form->show();
    // Leaver serves this test alone. His record is deleted below and SetUp does not restore it, so
    // other tests should not rely on him.
    form->lcbShipper->SetKeyValue(Leaver);
    setText(form->edNetto, QStringLiteral("second"));
    // Asks for the defaults too, so that the check covers both parts of the save.
    form->chbDefault->setChecked(true);
    // The person chosen leaves meanwhile: the values naming him cannot be written.
    adminExecute(own(), QStringLiteral("delete from kagent where kaid = %1").arg(Leaver));
    form->aSave->trigger();
    EXPECT_FALSE(messages.isEmpty()) << "the failure is shown";
    EXPECT_TRUE(form->isVisible()) << "the form stays open";
    EXPECT_EQ(form->edNetto->text(), QStringLiteral("second"));
    // The save deletes the old row before it inserts the new one. Finding the old row here shows
    // that the delete was undone together with the failed insert.
    EXPECT_EQ(savedRows(Outgoing11), before);
    EXPECT_TRUE(adminRows(own(), QStringLiteral("select okud from wbtorg12params")).isEmpty());
}

TEST_F(Torg12FormTest, SavingNeedsANumberAndTheCopiesStayWithinBounds)
{
    const auto form = openForm(Outgoing11);
    form->show();
    // The field corrects itself while typing: 0 becomes 1 and 200000 becomes 100000, the two ends
    // of Torg12DocCount.
    setText(form->edDocCount, QStringLiteral("0"));
    EXPECT_EQ(form->edDocCount->text(), QStringLiteral("1"));
    setText(form->edDocCount, QStringLiteral("200000"));
    EXPECT_EQ(form->edDocCount->text(), QStringLiteral("100000"));
    QApplication::processEvents();
    // Shows that the save is available at this point, so that the blank number alone explains its
    // being disabled below.
    EXPECT_TRUE(form->aSave->isEnabled());
    // The field is emptied first, so that it holds nothing but the two blanks.
    form->edNum->clear();
    QTest::keyClicks(form->edNum, QStringLiteral("  "));
    QApplication::processEvents();
    EXPECT_FALSE(form->aSave->isEnabled()) << "a blank number";
    // Eleven characters are typed and the last one is dropped.
    setText(form->edNum, QStringLiteral("12345678901"));
    EXPECT_EQ(form->edNum->text(), QStringLiteral("1234567890")) << "ten characters typed at most";
}

TEST_F(Torg12FormTest, TheKeyboardWalksThePaperAndEscapeLeavesWithoutSaving)
{
    const auto form = openForm(Outgoing11);
    form->show();
    // QApplication::focusWidget() is null while no window of the program is active, so the form is
    // activated before the focus is followed.
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->edNum) << "the number first";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->edDocDate);
    QTest::keyClick(form->edDocDate, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edOKUD) << "Enter moves on";
    QTest::keyClick(form->edOKUD, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->edOKDP);
    // Leaves an unsaved edit behind, so that Escape has something to discard.
    QTest::keyClicks(form->edOKDP, QStringLiteral("123"));
    QTest::keyClick(form->edOKDP, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), int(mrCancel));
    EXPECT_TRUE(savedRows(Outgoing11).isEmpty());
}

TEST_F(Torg12FormTest, TheFormPrintsTheWaybillsGoodsOnTheStatutoryForm)
{
    const EnglishPdfPrints pdf;
    int shown = 0;
    // ShowWBTorg12 shows the form modally and would wait for a user. This handler acts as that
    // user: it checks the form, types a weight and asks for the preview.
    const ModalAnswererScope user([&](QDialog &dialog) {
        // The cast holds because this form is the one dialog expected here; the count of 1 below
        // checks it.
        auto &form = static_cast<TfrmTorg12 &>(dialog);
        ++shown;
        // The waybill has three rows, two of goods and one service.
        EXPECT_EQ(form.mdReport.recordCount(), 2) << "the goods without the service";
        EXPECT_FALSE(form.lSumStr->text().isEmpty());
        setText(form.edNettoCalc, QStringLiteral("5"));
        form.btnPreview->click();
    });
    ASSERT_TRUE(ShowWBTorg12(own(), Outgoing11));
    EXPECT_EQ(shown, 1);
    const QString text = pdf.takeText();
    // The amounts follow from the seed at 20% tax: two nuts at 120 make 200.00 net at 100.00 each,
    // and one bolt at 15 makes 12.50. Together they give 212.50 net, 42.50 tax and 255.00 in all.
    // The last text is the typed 5 in words.
    for (const char *expected : {"OUT-11", "0330212", "Hex nut M8", "Bolt M8x40", "HN-8", "200.00", "100.00",
                                 "212.50", "42.50", "255.00", "Acme Trading LLC", "Main Office Trading LLC",
                                 "11223344", "Contract 5", "Ivanov", "Sidorov", "Petrova", "Пять кг"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Unloading")));
}

TEST_F(Torg12FormTest, AWaybillThatCannotBeReadOpensNoForm)
{
    // The seed has no waybill 999. The handler expects no dialog, so the call has to give up
    // before it shows a form.
    const ModalAnswererScope user([](QDialog &) {}, ModalAnswererScope::Expect::NoDialog);
    EXPECT_FALSE(ShowWBTorg12(own(), 999));
}

// The form's providers as users without the right call them.
struct RefusalCase
{
    // Printed with a failure to tell which case it was.
    const char *what;
    int user;
    const char *provider;
    ProviderParams params;
    // True for providers that return rows, which are opened; false for those that are executed.
    bool opens;
};

// Deriving from the form's fixture gives each case the emptied tables that its last check relies
// on.
class Torg12Refusals : public Torg12FormTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(Torg12Refusals, TheServerRefusesUsersWithoutTheRight)
{
    const RefusalCase &c = GetParam();
    // A separate session for the restricted user. The administrator's stays open, and savedRows
    // reads through it.
    const auto connection = c.user == Clerk ? logIn(*server, QStringLiteral("clerk"), ClerkPassword)
                                            : logIn(*server, QStringLiteral("stranger"), StrangerPassword);
    const rpc::ErrorCategory category = categoryOfFailure([&] {
        if (c.opens)
            OpenProvider(*connection, QString::fromLatin1(c.provider), c.params);
        else
            ExecuteProvider(*connection, QString::fromLatin1(c.provider), c.params);
    });
    // The category matters: a call that failed for another reason, such as a bad parameter, would
    // not prove the refusal.
    EXPECT_EQ(category, rpc::ErrorCategory::AccessDenied) << c.what;
    EXPECT_TRUE(savedRows(Outgoing11).isEmpty()) << c.what;
}

// Stranger has no grant at all, Clerk has the view right alone. The waybill and customer named in
// the parameters exist, so the right is what the cases differ by.
INSTANTIATE_TEST_SUITE_P(
    Cases, Torg12Refusals,
    ::testing::Values(
        RefusalCase{"reading without the view right", Stranger, "pWBTorg12_Get", {{"wbillid", Outgoing11}}, true},
        RefusalCase{"defaults without the view right", Stranger, "pWBTorg12Params_Get", {}, true},
        RefusalCase{"forgetting with the view right alone", Clerk, "pWBTorg12_Del", {{"wbillid", Outgoing11}}, false},
        RefusalCase{"writing with the view right alone",
                    Clerk,
                    "pWBTorg12_Ins",
                    {{"wbillid", Outgoing11}, {"docnum", "X"}, {"shipkaid", Customer}},
                    false},
        RefusalCase{"defaults with the view right alone", Clerk, "pWBTorg12Params_Ins",
                    {{"okud", "1"}, {"okdp", "2"}, {"doccount", 1}}, false}));

TEST_F(Torg12FormTest, AUserWhoMayOnlyViewSeesTheFormButItsSaveIsRefused)
{
    // Declared before the form, so it is destroyed after it; the form holds a plain pointer to
    // this connection.
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    const auto form = openForm(Outgoing11, clerk.get());
    EXPECT_EQ(form->edNum->text(), QStringLiteral("OUT-11"));
    form->show();
    setText(form->edNetto, QStringLiteral("refused"));
    // The action can be triggered here although the user lacks the right: the refusal comes from
    // the server and reaches the user as a message.
    form->aSave->trigger();
    EXPECT_FALSE(messages.isEmpty()) << "the refusal is shown";
    EXPECT_TRUE(form->isVisible());
    // Read through the administrator's session, so an empty result means that nothing was stored,
    // not that the clerk may not see it.
    EXPECT_TRUE(savedRows(Outgoing11).isEmpty());
}

} // namespace
