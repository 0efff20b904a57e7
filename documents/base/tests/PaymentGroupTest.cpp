// The payment group of a document dialog on a real server: its lists, the
// pages of the pay types, what paying at once enables, the payment sum
// converted at the dialog's rate, a typed sum kept, and a payment chosen by
// its number filling the group.

#include "PaymentRows.h"
#include "documents/base/PaymentGroup.h"

#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "core/rules/Partners.h"
#include "core/session/LoginSession.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/widgets/StandInFormScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Tests the payment group inside a small host dialog, working its controls directly and reading
// back their values, the modified flag and the messages shown. SetUp() builds the host on a seeded
// server, gives the group a document rate of 2 for the dollar and then declares the payment
// loaded, so that a test starts with an unmodified group. The group belongs to the host, so
// `group` has to be fetched again whenever the host is rebuilt. The tests then follow changes of
// pay type, currency, sum and payment number through the group, and end with keyboard focus moving
// between it and the host's buttons.
class PaymentGroupTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(paymentRows()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        // Must stand before the host is built, because the group looks for the finances form to
        // decide whether its button can be used.
        finances.emplace(FinancesListClass());
        host = std::make_unique<PaymentHost>(own());
        group = host->group;
        group->SetDocumentRate(Dollar, 2);
        // Setting a rate can mark the payment as changed. Declaring it loaded afterwards clears
        // that mark.
        group->PaymentLoaded();
    }
    void TearDown() override
    {
        host.reset();
        finances.reset();
        AdminSessionTest::TearDown();
    }

    static QStringList itemsOf(const TdnDBLookupCombo &lookup)
    {
        QStringList items;
        for (int i = 0; i < lookup.count(); ++i)
            items.append(lookup.itemText(i));
        return items;
    }

    // The sum and currency as the user sets them.
    void pay(double summ, int currid)
    {
        // The currency comes first: with a sum already entered, a change of currency would convert
        // it.
        group->cbPayCurr->SetKeyValue(currid);
        group->edPaySumm->setValue(summ);
    }

    // A build with the finances list, which the pay type's button opens.
    std::optional<StandInFormScope> finances;
    std::unique_ptr<PaymentHost> host;
    PaymentGroup *group = nullptr;
};

TEST_F(PaymentGroupTest, ListsComeFromTheServerWithTheDefaultCashDeskChosen)
{
    EXPECT_EQ(itemsOf(*group->lcbPayType), (QStringList{QStringLiteral("Cash"), QStringLiteral("Cashless")}));
    EXPECT_EQ(group->lcbCashDesks->KeyValue(), 2);
    EXPECT_EQ(itemsOf(*group->lcbAccount), QStringList{QStringLiteral("26001 at First Bank")})
        << "only the accounts of the own enterprises";
    EXPECT_FALSE(group->PayModified);
}

TEST_F(PaymentGroupTest, PayTypesAreNamedInTheInterfaceLanguage)
{
    const struct
    {
        const char *language;
        QStringList names;
    } cases[] = {
        {"ENG", {"Cash", "Cashless"}},
        {"RUS", {"Наличный расчёт", "Безналичный расчёт"}},
        {"UKR", {"Готівковий розрахунок", "Безготівковий розрахунок"}},
        {"ESP", {"Efectivo", "Transferencia bancaria"}},
    };
    for (const auto &c : cases) {
        // The names are fetched when the list opens, so the list is opened again after each change
        // of language.
        LangManager()->setActiveLngDesc(QString::fromLatin1(c.language));
        group->OpenPayTypes();
        EXPECT_EQ(itemsOf(*group->lcbPayType), c.names) << c.language;
    }
}

// Type 0 stands for no choice and hides the pages altogether.
TEST_F(PaymentGroupTest, ThePayTypeShowsItsPage)
{
    const struct
    {
        int ptypeid;
        QWidget *page;
    } cases[] = {{PaymentGroup::Cash, group->tsCash}, {PaymentGroup::Cashless, group->tsCashless}, {0, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ptypeid);
        // Picks a different type first, so that the choice under test is a real change. The flag
        // is then cleared, so that it can be set by that choice alone.
        group->lcbPayType->SetKeyValue(c.ptypeid == PaymentGroup::Cash ? PaymentGroup::Cashless : PaymentGroup::Cash);
        group->PayModified = false;
        group->lcbPayType->SetKeyValue(c.ptypeid);
        // Visibility is asked relative to the group because the host is never shown in this test,
        // and isVisible() would be false throughout.
        EXPECT_EQ(group->pcPayType->isVisibleTo(group), c.page != nullptr);
        if (c.page)
            EXPECT_EQ(group->pcPayType->currentWidget(), c.page);
        EXPECT_TRUE(group->PayModified);
    }
}

TEST_F(PaymentGroupTest, PayingAtOnceEnablesTheInputs)
{
    const QList<QWidget *> inputs{group->edPayNum,     group->lcbPayType,   group->edPaySumm,    group->cbPayCurr,
                                  group->lcbPayMPerson, group->btnPayMPerson, group->lcbAccount,  group->lcbCashDesks,
                                  group->btnCashDesks, group->btnFinPay,    group->lPaySumm,     group->lAcc};
    // Ticking comes first, so the second pass checks that unticking really disables inputs that
    // were enabled. The box itself stays usable, or paying could not be turned on again.
    for (const bool paying : {true, false}) {
        group->chbPay->setChecked(paying);
        for (QWidget *input : inputs)
            EXPECT_EQ(input->isEnabled(), paying) << input->objectName().toStdString();
        EXPECT_TRUE(group->chbPay->isEnabled());
    }
}

TEST_F(PaymentGroupTest, WithoutTheFinancesListThePayTypeButtonStaysOffAndSaysWhy)
{
    // The host is destroyed, the form withdrawn and the host built anew, since the existing group
    // was made while the form was there. Paying then enables the pay type but not its button.
    host.reset();
    finances.reset();
    host = std::make_unique<PaymentHost>(own());
    group = host->group;
    group->chbPay->setChecked(true);
    EXPECT_TRUE(group->lcbPayType->isEnabled());
    EXPECT_FALSE(group->btnFinPay->isEnabled());
    EXPECT_EQ(group->btnFinPay->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild")));
}

// Conversion goes through the base currency: 100 dollars at 2 make 200 hryvnias, and back again
// 100 dollars. To euros it is 100 * 2 / 4 = 50.
TEST_F(PaymentGroupTest, TheSumConvertsAtTheDocumentRateAndBack)
{
    pay(100.00, Dollar);
    group->cbPayCurr->SetKeyValue(Hryvnia);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 200.00) << "the dollar at the dialog's rate 2, not the stored 2.5";
    group->cbPayCurr->SetKeyValue(Dollar);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 100.00);
    group->cbPayCurr->SetKeyValue(Euro);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 50.00) << "the euro at its stored rate 4";
    EXPECT_TRUE(group->PayModified);
    EXPECT_TRUE(messages.isEmpty());
}

// The rate is already 2 from SetUp(), so the first call changes the currency alone and must not
// mark the payment. Going from 2 to 2.1 does.
TEST_F(PaymentGroupTest, ANewDocumentRateMarksThePaymentChanged)
{
    group->PaymentLoaded();
    group->SetDocumentRate(Hryvnia, 2);
    EXPECT_FALSE(group->PayModified) << "only the currency changed";
    group->SetDocumentRate(Hryvnia, 2.1);
    EXPECT_TRUE(group->PayModified);
}

// The pound cannot be converted, so the choice is taken back and one error is shown. The sum must
// stay in step with the currency: the next change starts from 100 hryvnias and gives 100 / 2 = 50
// dollars.
TEST_F(PaymentGroupTest, ACurrencyWithoutARateKeepsTheSumAndTheCurrency)
{
    pay(100.00, Hryvnia);
    group->cbPayCurr->SetKeyValue(Pound);
    EXPECT_EQ(group->cbPayCurr->KeyValue(), Hryvnia);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 100.00);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, mdkError);
    EXPECT_FALSE(messages[0].text.contains(u"missing"));

    group->cbPayCurr->SetKeyValue(Dollar);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 50.00) << "the last currency kept converts on";
}

// A sum offered by the document fills the field until the user types one. From then on 120 stands
// against an offer of 650.
TEST_F(PaymentGroupTest, ATypedSumIsKeptWhenTheTotalChanges)
{
    group->chbPay->setChecked(true);
    group->OfferPaySumm(500);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 500);
    EXPECT_FALSE(group->PaySummTyped());

    group->edPaySumm->clear();
    // Real key presses are needed, since a value set by the program, as by OfferPaySumm(), does
    // not count as typed.
    QTest::keyClicks(group->edPaySumm, QStringLiteral("120"));
    EXPECT_TRUE(group->PaySummTyped());
    EXPECT_TRUE(group->PayModified);
    group->OfferPaySumm(650);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 120);

    // Declaring the payment loaded also forgets that the sum was typed, so the next offer is taken
    // again.
    group->PaymentLoaded();
    EXPECT_FALSE(group->PayModified);
    group->OfferPaySumm(650);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 650);
}

TEST_F(PaymentGroupTest, AChosenPaymentFillsTheGroupWithoutConvertingItsTotal)
{
    // Starting in hryvnias makes the payment's dollars a change of currency. Its total of 75.5 has
    // to arrive as it is, not converted at the rate of 2.
    pay(10, Hryvnia);
    // Desk 1 is not the default, which is 2, so a desk that was kept can be told from one that was
    // reset.
    group->lcbCashDesks->SetKeyValue(1);
    group->edPayNum->SetID(51);
    EXPECT_EQ(group->lcbPayType->KeyValue(), PaymentGroup::Cashless);
    EXPECT_EQ(group->cbPayCurr->KeyValue(), Dollar);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 75.5);
    EXPECT_EQ(group->lcbAccount->KeyValue(), 31);
    EXPECT_EQ(group->lcbCashDesks->KeyValue(), 1) << "a payment without a cash desk keeps the one shown";
    EXPECT_EQ(group->lcbPayMPerson->KeyValue(), 0);

    group->edPayNum->SetID(52);
    EXPECT_EQ(group->lcbPayType->KeyValue(), PaymentGroup::Cash);
    EXPECT_EQ(group->lcbAccount->KeyValue(), 0) << "a payment without an account clears it";
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 12);

    // Id 0 means no payment chosen and sets the sum to 0.
    group->edPayNum->SetID(0);
    EXPECT_DOUBLE_EQ(group->edPaySumm->Value(), 0);
}

TEST_F(PaymentGroupTest, ATypedPaymentNumberIsRememberedWhilePaying)
{
    group->chbPay->setChecked(true);
    QTest::keyClicks(group->edPayNum->editor(), QStringLiteral("P-5"));
    EXPECT_EQ(group->PayNumText, QStringLiteral("P-5"));
    EXPECT_TRUE(group->PayModified);

    group->chbPay->setChecked(false);
    group->PayModified = false;
    // Unticking has disabled the field, so it is enabled by hand to let the key through. The
    // remembered number must stay P-5, while the edit still marks the payment as changed.
    group->edPayNum->setEnabled(true);
    QTest::keyClicks(group->edPayNum->editor(), QStringLiteral("9"));
    EXPECT_EQ(group->PayNumText, QStringLiteral("P-5")) << "not while paying is off";
    EXPECT_TRUE(group->PayModified);
}

// With the box unticked there is nothing to fill in, so Enter and Ctrl+Down go straight to the
// confirm button. With it ticked, Enter on the box stays among the inputs, and the currency is the
// one that leads on to the buttons.
TEST_F(PaymentGroupTest, KeysLeaveAnUntickedGroupForTheButtons)
{
    Profile().NextCtrlOnEnter = true;
    host->show();
    // Keyboard focus needs a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    const struct
    {
        const char *name;
        bool paying;
        QWidget *from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool toButtons;
    } cases[] = {
        {"Enter on the unticked box", false, group->chbPay, Qt::Key_Return, Qt::NoModifier, true},
        {"Ctrl+Down on the unticked box", false, group->chbPay, Qt::Key_Down, Qt::ControlModifier, true},
        {"Enter on the ticked box", true, group->chbPay, Qt::Key_Return, Qt::NoModifier, false},
        {"Enter on the payment currency", true, group->cbPayCurr, Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the focus, because the currency box is enabled by ticking and a disabled
        // widget cannot take the focus.
        group->chbPay->setChecked(c.paying);
        c.from->setFocus();
        QTest::keyClick(c.from, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget() == host->btnOK, c.toButtons);
        EXPECT_TRUE(host->isVisible()) << "no key closes the dialog";
    }
    // With the confirm action disabled its button cannot take the focus, so the same key has to
    // lead to Cancel.
    host->aOK->setEnabled(false);
    group->chbPay->setChecked(false);
    group->chbPay->setFocus();
    QTest::keyClick(group->chbPay, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), host->btnCancel) << "Cancel while confirm is disabled";
}

} // namespace
