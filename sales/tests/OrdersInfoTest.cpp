// The orders information on a real server: the lines of orders that the
// provider answers to each filter and to whom, and the dialog as an invoice
// and as the partner list open it.

#include "sales/tests/SalesFixture.h"

#include "common/LangText.h"
#include "core/rules/Partners.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "kit/search/vtPeriod.h"
#include "platform/rpc/RpcError.h"
#include "sales/dialogs/OrdersInfo.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <algorithm>

namespace sales {
namespace {

// Lies in March 2024. Tests that need the whole month set the period themselves and do not rely on
// what the dialog derives from this date.
const QDateTime WorkingDate(QDate(2024, 3, 15), QTime(9, 0));

// The helpers reduce both the provider's answer and the dialog's list to sorted line ids, so each
// test states plain numbers and does not depend on the order of the rows.
class OrdersInfo : public SalesTest
{
protected:
    struct Filter
    {
        QDate from;
        QDate to;
        // For this and the fields below 0 means no restriction, so a case names only what it
        // filters by. For wtype, -16 picks customer orders and 16 supplier orders.
        int matid = 0;
        int kaid = 0;
        int wtype = 0;
        // 1 leaves out the executed orders: of the March lines it drops 4301 and keeps the other
        // three.
        int checked = 0;
    };
    // The lines the provider answers to `filter` on `connection`, posid and price.
    static QList<std::pair<int, QVariant>> linesOf(TdnSocketConnection &connection, const Filter &filter)
    {
        // The last day runs to 23:59:59, so an order made during that day still counts. The first
        // begins at midnight.
        const auto lines = OpenProvider(connection, QStringLiteral("pOrders_GetInfo"),
                                        {{QStringLiteral("fromdate"), QDateTime(filter.from, QTime(0, 0))},
                                         {QStringLiteral("todate"), QDateTime(filter.to, QTime(23, 59, 59))},
                                         {QStringLiteral("matid"), filter.matid},
                                         {QStringLiteral("kaid"), filter.kaid},
                                         {QStringLiteral("wtype"), filter.wtype},
                                         {QStringLiteral("checked"), filter.checked}});
        QList<std::pair<int, QVariant>> found;
        for (lines->first(); !lines->eof(); lines->next())
            found.append({lines->fieldByName(u"posid")->asInteger(), lines->fieldByName(u"price")->value()});
        // Sorted by posid alone, so the answers to two users can be compared index by index even
        // where their prices differ.
        std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return found;
    }
    static QList<int> posidsOf(const QList<std::pair<int, QVariant>> &lines)
    {
        QList<int> posids;
        for (const auto &line : lines)
            posids.append(line.first);
        return posids;
    }
    // The lines the dialog lists.
    static QList<int> listedIn(const TfrmOrdersInfo &dialog)
    {
        QList<int> posids;
        // Read through a const reference by row number, so the dialog's current row stays where it
        // is.
        const TDataSet &rows = *dialog.cdsView;
        for (int row = 0; row < rows.recordCount(); ++row)
            posids.append(rows.valueAt(row, rows.fieldByName(u"posid")->index()).toInt());
        std::sort(posids.begin(), posids.end());
        return posids;
    }
    static void showMarch(TfrmOrdersInfo &dialog)
    {
        // The custom period is chosen before its two dates are set. The list follows each change
        // at once: the tests read it right after this call without waiting.
        dialog.prdMain->setPeriodType(ptCustom);
        dialog.prdMain->SetFromDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        dialog.prdMain->SetToDate(QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    }
};

TEST_F(OrdersInfo, TheProviderAnswersTheLinesOfTheOrdersEachFilterNames)
{
    const QDate march1(2024, 3, 1);
    const QDate march31(2024, 3, 31);
    struct Case
    {
        const char *name;
        Filter filter;
        QList<int> lines;
    };
    const Case cases[]{
        {"every order of March", {march1, march31}, {4101, 4102, 4201, 4301}},
        {"Acme's customer orders", {march1, march31, 0, Acme, -16}, {4101, 4102, 4201}},
        {"of nuts", {march1, march31, Nut}, {4101, 4201, 4301}},
        {"not executed", {march1, march31, 0, 0, 0, 1}, {4101, 4102, 4201}},
        {"supplier orders", {march1, march31, 0, 0, 16}, {4301}},
        {"customer orders of any date", {QDate(100, 1, 1), QDate(9999, 12, 31), 0, 0, -16}, {4101, 4102, 4201, 4401}},
        {"of February", {QDate(2024, 2, 1), QDate(2024, 2, 29)}, {4401}},
        {"Zenith's of March", {march1, march31, 0, Zenith}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(posidsOf(linesOf(own(), c.filter)), c.lines) << c.name;
}

TEST_F(OrdersInfo, PurchasePricesAreWithheldFromAUserWithoutTheRightToSeeThem)
{
    std::unique_ptr<TdnSocketConnection> clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    const Filter nutsOfMarch{{2024, 3, 1}, {2024, 3, 31}, Nut};
    const auto admins = linesOf(*admin, nutsOfMarch);
    const auto clerks = linesOf(*clerk, nutsOfMarch);
    // Both users must get the same rows, only the price may be missing. It is fatal because the
    // loop uses one index for both lists.
    ASSERT_EQ(posidsOf(clerks), posidsOf(admins));
    for (qsizetype line = 0; line < clerks.size(); ++line) {
        const bool purchase = clerks[line].first == 4301;
        EXPECT_EQ(clerks[line].second.isNull(), purchase) << clerks[line].first;
        EXPECT_FALSE(admins[line].second.isNull()) << clerks[line].first;
    }
}

TEST_F(OrdersInfo, TheProviderRefusesAUserWithoutTheViewRightOnOrders)
{
    // Withdrawn before the clerk logs in, so the session has no view right from its start.
    adminExecute(*admin, QStringLiteral("update useraccess set canview = 0 where userid = %1 and funid in "
                                        "(select funid from functions where classname = 'TfmOrders')")
                             .arg(int(Clerk)));
    std::unique_ptr<TdnSocketConnection> clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    try {
        linesOf(*clerk, {{2024, 3, 1}, {2024, 3, 31}});
        // Reached only if the call did not throw; without it the test would pass when nothing was
        // refused.
        ADD_FAILURE() << "the orders were listed";
    } catch (const rpc::RemoteError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("TfmOrders"))) << error.message().toStdString();
    }
    // Given back so that the clerk's rights are again as the other tests expect them.
    adminExecute(*admin, QStringLiteral("update useraccess set canview = 1 where userid = %1 and funid in "
                                        "(select funid from functions where classname = 'TfmOrders')")
                             .arg(int(Clerk)));
}

TEST_F(OrdersInfo, OpenedFromAnInvoiceItShowsThePartnersCustomerOrdersAndTheirTotals)
{
    // The checks run inside the modal dialog. Had it not opened, or had the lambda returned early,
    // none would have failed, so the flag is set at its very end and tested after the call.
    bool answered = false;
    ModalAnswererScope answer([&](QDialog &shown) {
        auto &dialog = dynamic_cast<TfrmOrdersInfo &>(shown);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_FALSE(dialog.cbDocType->isEnabled());
        EXPECT_EQ(dialog.cbDocType->currentData().toInt(), -16);
        EXPECT_EQ(dialog.lcbKAgent->KeyValue(), int(Acme));
        EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral(": Acme"))) << dialog.windowTitle().toStdString();
        showMarch(dialog);
        EXPECT_EQ(listedIn(dialog), (QList<int>{4101, 4102, 4201}));
        // Two for three listed lines: orders are counted, not their lines.
        EXPECT_EQ(dialog.txtTotalDocs->text(), QStringLiteral("2"));
        EXPECT_EQ(dialog.txtTotalAmount->text(), QStringLiteral("10"));
        EXPECT_EQ(dialog.txtTotalSum->text(), QStringLiteral("13.01")) << "each line rounded to cents first";
        // The key press needs a focus inside the dialog, which may arrive a little after the
        // window is shown.
        QTRY_VERIFY(dialog.isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        answered = true;
    });
    ShowOrdersInfo(Acme, -16, WorkingDate);
    EXPECT_TRUE(answered);
}

TEST_F(OrdersInfo, OpenedFromThePartnerListEveryKindAndStatusMayBeChosen)
{
    ModalAnswererScope answer([&](QDialog &shown) {
        auto &dialog = dynamic_cast<TfrmOrdersInfo &>(shown);
        EXPECT_TRUE(dialog.cbDocType->isEnabled());
        EXPECT_EQ(dialog.cbDocType->currentIndex(), 0);
        EXPECT_EQ(dialog.cbDocType->currentText(), GetLangText(QStringLiteral("Common"), QStringLiteral("All")));
        showMarch(dialog);
        dialog.lcbKAgent->SetKeyValue(0);
        EXPECT_EQ(listedIn(dialog), (QList<int>{4101, 4102, 4201, 4301}));
        dialog.cbDocStatus->setCurrentIndex(1);
        EXPECT_EQ(listedIn(dialog), (QList<int>{4101, 4102, 4201})) << "the executed supplier order goes";
        dialog.chbGrp->setChecked(true);
        EXPECT_EQ(dialog.grdMain->groupColumns(), QStringList{QStringLiteral("colNum")});
        dialog.chbGrp->setChecked(false);
        EXPECT_TRUE(dialog.grdMain->groupColumns().isEmpty());
        // Zenith has no orders in March, so the panel for an empty list must take the place of the
        // grid and the count must fall back to 0.
        dialog.lcbKAgent->SetKeyValue(Zenith);
        EXPECT_TRUE(listedIn(dialog).isEmpty());
        EXPECT_TRUE(dialog.panEmpty->isVisible());
        EXPECT_FALSE(dialog.grdMain->isVisible());
        EXPECT_EQ(dialog.txtTotalDocs->text(), QStringLiteral("0"));
    });
    // A kind of 0 leaves the choice of document type open, whereas -16 in the test above locked
    // it.
    ShowOrdersInfo(Acme, 0, WorkingDate);
}

} // namespace
} // namespace sales
