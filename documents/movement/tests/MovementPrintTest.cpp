// A stored movement printed from a real server on each of its printed forms,
// written to PDF and read back: the movement, its second layout, the form
// TORG-13, and the movement at the prices of a price type the user chooses
// in its dialog.

#include "documents/movement/tests/MovementSeed.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "core/data/dnClientDataSet.h"
#include "core/session/FrameKinds.h"
#include "core/session/SessionProfile.h"
#include "documents/movement/MovementPrint.h"
#include "documents/movement/WBMovSetPT.h"
#include "documents/print/tests/PrintedPages.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace movement;

// Prints movements through a logged-in session and reads the text back from the PDF. The capture
// in `prints` must exist before a print and go before the session does, which set-up and tear-down
// see to.
class MovementPrintTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(movementPrintSeed()); }

    void SetUp() override
    {
        // The base set-up has asserts of its own, and a failed one would leave just that function;
        // the macro stops this set-up too, before it uses a session that isn't there.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        prints.emplace();
    }
    void TearDown() override
    {
        prints.reset();
        AdminSessionTest::TearDown();
    }

    // The price type chosen in the dialog by `answer`, as the journal's print asks it.
    PriceTypeChoice choiceBy(ModalAnswerer answer)
    {
        // The returned function runs later, inside the print, so the answer is kept in the fixture
        // and not in a local. It holds one answer at a time: a second call replaces the answer of
        // the first.
        m_answer = std::move(answer);
        return [this] {
            // The answerer is in force just while the dialog is being asked, and its scope ends
            // with the choice.
            const ModalAnswererScope user(m_answer);
            return ChooseMovementPriceType(own(), QDateTime(QDate(2024, 3, 14), QTime(12, 0)));
        };
    }

    static void expectShown(const QString &text, const QStringList &shown, const char *what)
    {
        // Goes through the whole list without stopping, so one run names each missing text
        // together with the full print.
        for (const QString &expected : shown)
            EXPECT_TRUE(text.contains(expected)) << what << " lacks " << expected.toStdString() << "\n"
                                                 << text.toStdString();
    }

    // The session's report language is there only after the set-up.
    std::optional<EnglishPdfPrints> prints;
    ModalAnswerer m_answer;
};

// ---- the layouts ---------------------------------------------------------------------

struct LayoutCase
{
    const char *what;
    MovementLayout layout;
    // Texts expected in addition to those checked for each layout.
    QStringList shown;
};

// googletest finds this function by the argument's type and uses it to name the case; without it
// the struct would be printed as raw bytes.
void PrintTo(const LayoutCase &c, std::ostream *out)
{
    *out << c.what;
}

class MovementLayouts : public MovementPrintTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(MovementLayouts, PrintTheStoredMovementOnTheirTemplate)
{
    const LayoutCase &c = GetParam();
    // These layouts use the stored prices, so the function that chooses a price type is passed
    // empty.
    ASSERT_TRUE(PrintStoredMovement(own(), Printed, c.layout, {}, true));
    // The sums are checked against each other as well: 6.00 for the nuts and 10.00 for the bolts
    // make the total of 16.00.
    const QString text = prints->takeText();
    // What every layout shows of the movement: its warehouses, persons, goods and sums.
    expectShown(text,
                {QStringLiteral("MV-14"), QStringLiteral("14.03.2024"), QStringLiteral("Main warehouse"),
                 QStringLiteral("Far store"), QStringLiteral("Keeper"), QStringLiteral("Driver"), QStringLiteral("Nut"),
                 QStringLiteral("Bolt"), QStringLiteral("6.00"), QStringLiteral("10.00"), QStringLiteral("16.00")},
                c.what);
    expectShown(text, c.shown, c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MovementLayouts,
    ::testing::Values(LayoutCase{"the movement", MovementLayout::Movement,
                                 {QStringLiteral("Goods movement No. MV-14"), QStringLiteral("Shop opening")}},
                      LayoutCase{"the second layout", MovementLayout::Second,
                                 {QStringLiteral("Goods movement waybill No. MV-14"), QStringLiteral("B-40"),
                                  QStringLiteral("VAT, %"), QStringLiteral("Sent from"), QStringLiteral("Received at")}},
                      LayoutCase{"the form TORG-13", MovementLayout::Torg13,
                                 {QStringLiteral("TORG-13"), QStringLiteral("WAYBILL No. MV-14"), QStringLiteral("0330213"),
                                  QStringLiteral("B-40")}}));

TEST_F(MovementPrintTest, AMovementThatIsNotThereIsNotPrinted)
{
    // Fails the test if it is called at all; the returned value is there just because the
    // signature needs one.
    const auto neverAsked = []() -> std::optional<int> {
        ADD_FAILURE() << "a price type is asked for a movement that is not there";
        return Retail;
    };
    // 999 must stay an id that the seed doesn't use. The price type layout is tried as well,
    // because it alone could open a dialog before noticing that there is nothing to print.
    EXPECT_FALSE(PrintStoredMovement(own(), 999, MovementLayout::Movement));
    EXPECT_FALSE(PrintStoredMovement(own(), 999, MovementLayout::ByPriceType, neverAsked));
    EXPECT_TRUE(prints->takeText().isEmpty());
}

// ---- prices of a price type ----------------------------------------------------------

struct PriceTypeCase
{
    const char *what;
    int priceType;
    QStringList shown;     // each goods' price and sum, the total and its words
    QStringList notShown;  // the stored total and its words
};

void PrintTo(const PriceTypeCase &c, std::ostream *out)
{
    *out << c.what;
}

class PricesOfAPriceType : public MovementPrintTest, public ::testing::WithParamInterface<PriceTypeCase>
{
};

// The price type's price of each goods, with the position's VAT added as the
// price type's prices are without it; the default price type stands chosen
// when the dialog opens.
TEST_P(PricesOfAPriceType, ReplaceTheStoredPricesOfThePrint)
{
    const PriceTypeCase &c = GetParam();
    // No price type is expected to have this key, so -1 left after the print means that the
    // dialog's answer never ran.
    int shownFirst = -1;
    const auto chooseAndConfirm = [&](QDialog &dialog) {
        auto *priceTypes = dialog.findChild<TdnDBLookupCombo *>(QStringLiteral("lcbPriceTypes"));
        ASSERT_NE(priceTypes, nullptr);
        // Read before the test makes its own choice, as this is the price type the dialog itself
        // put forward.
        shownFirst = priceTypes->KeyValue();
        priceTypes->setFocus();
        priceTypes->SetKeyValue(c.priceType);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    };
    // The lambda is copied into the fixture but captures by reference, so shownFirst is set in
    // this function when the dialog runs.
    ASSERT_TRUE(PrintStoredMovement(own(), Printed, MovementLayout::ByPriceType, choiceBy(chooseAndConfirm)));
    EXPECT_EQ(shownFirst, Retail);
    const QString text = prints->takeText();
    expectShown(text, c.shown, c.what);
    // Finding the new prices isn't enough: a print that replaced the positions but kept the stored
    // total or its words must fail.
    for (const QString &stored : c.notShown)
        EXPECT_FALSE(text.contains(stored)) << c.what << " shows " << stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PriceTypes, PricesOfAPriceType,
    ::testing::Values(
        // Nuts 2.00 * 1.5 * 1.2 = 3.60, three of them 10.80; bolts 7.50, two 15.00.
        PriceTypeCase{"retail",
                      Retail,
                      {QStringLiteral("3.60"), QStringLiteral("10.80"), QStringLiteral("7.50"), QStringLiteral("15.00"),
                       QStringLiteral("25.80"), QStringLiteral("twenty-five 80")},
                      {QStringLiteral("16.00"), QStringLiteral("sixteen")}},
        // Nuts 2.00 * 1.1 * 1.2 = 2.64, three 7.92; bolts 5.50, two 11.00.
        PriceTypeCase{"wholesale",
                      Wholesale,
                      {QStringLiteral("2.64"), QStringLiteral("7.92"), QStringLiteral("5.50"), QStringLiteral("11.00"),
                       QStringLiteral("18.92"), QStringLiteral("eighteen 92")},
                      {QStringLiteral("16.00"), QStringLiteral("sixteen")}}));

class LeavingTheDialog : public MovementPrintTest, public ::testing::WithParamInterface<const char *>
{
};

// Apply is tried beside Cancel because it doesn't count as confirming either: in both cases no
// price type is chosen, the call returns false and no page comes out.
TEST_P(LeavingTheDialog, WithoutConfirmingPrintsNothing)
{
    const char *button = GetParam();
    const auto press = [button](QDialog &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    };
    EXPECT_FALSE(PrintStoredMovement(own(), Printed, MovementLayout::ByPriceType, choiceBy(press)));
    EXPECT_TRUE(prints->takeText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeavingTheDialog, ::testing::Values("btnCancel", "btnApply"));

// ---- the dialog ----------------------------------------------------------------------

TEST_F(MovementPrintTest, ThePriceTypesListAnswersANewPriceTypeThatBecomesTheChosenOne)
{
    // A second connection changes the table behind the dialog's back, so the new price type can
    // reach the dialog only through WMRefresh.
    const std::unique_ptr<TdnSocketConnection> admin =
        logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    TfrmWBMovSetPT dialog;
    dialog.setConnection(&own());
    dialog.OpenPriceTypes();
    ASSERT_EQ(dialog.PriceType(), Retail);

    adminExecute(*admin, QStringLiteral("insert into pricetypes (ptypeid, name, onvalue, extratype) "
                                        "values (3, 'Special', 5, 0)"));
    // The same id 3 is sent first as a warehouse, so the dialog has to go by the kind of list and
    // not by the id alone.
    dialog.WMRefresh(3, fkWarehouses);
    EXPECT_EQ(dialog.PriceType(), Retail) << "only the price types list answers here";
    dialog.WMRefresh(3, fkPriceTypes);
    EXPECT_EQ(dialog.PriceType(), 3);
    EXPECT_EQ(dialog.lcbPriceTypes->currentText(), QStringLiteral("Special"));
    // The server is shared by the suite, so the added row is removed; the test below counts
    // exactly 2 price types.
    adminExecute(*admin, QStringLiteral("delete from pricetypes where ptypeid = 3"));
}

TEST_F(MovementPrintTest, WithoutADefaultPriceTypeTheDialogStartsWithNone)
{
    const std::unique_ptr<TdnSocketConnection> admin =
        logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // Has to happen before OpenPriceTypes, which picks the default while it loads the list.
    adminExecute(*admin, QStringLiteral("update pricetypes set def = 0"));
    TfrmWBMovSetPT dialog;
    dialog.setConnection(&own());
    dialog.OpenPriceTypes();
    // Put back as soon as the dialog has read the list and before the checks, because other tests
    // on this server expect Retail to stand chosen.
    adminExecute(*admin, QStringLiteral("update pricetypes set def = 1 where ptypeid = %1").arg(Retail));
    // No choice is nullopt and not a key of 0, so a caller can't take it for a price type.
    EXPECT_EQ(dialog.PriceType(), std::nullopt);
    EXPECT_EQ(dialog.cdsPriceTypes->recordCount(), 2) << "every price type is offered";
}

} // namespace
