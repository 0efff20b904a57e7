// The discount for the selected positions as a user meets it: typed or
// chosen from the quick buttons, kept within 0 to 100, confirmed with Enter
// and dropped with Escape.

#include "documents/dialogs/SetDiscount.h"

#include "common/MessageDlg.h"
#include "kit/widgets/dnCalcEdit.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test gets its own shown dialog, driven through real key and mouse events, so the checks
// cover the wiring of the controls as well as the figures.
class SetDiscountTest : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        // The texts come before the dialog is built, because the first test compares its title and
        // label with literal wording.
        loadClientTexts();
        Profile().NextCtrlOnEnter = false;
        dialog = std::make_unique<TfrmSetDiscount>();
        dialog->show();
        // A fatal failure in SetUp makes gtest skip the test body, so no test sends keys to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void TearDown() override
    {
        // The dialog goes while the client runtime is still up; left to the member's destructor it
        // would outlive the base TearDown.
        dialog.reset();
        ClientRuntimeTest::TearDown();
    }

    void type(const QString &text)
    {
        QTest::keyClicks(dialog->edDisc, text);
    }

    std::unique_ptr<TfrmSetDiscount> dialog;
};

TEST_F(SetDiscountTest, OpensOnThePercentWithItsTexts)
{
    EXPECT_EQ(QApplication::focusWidget(), dialog->edDisc);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Discount for the selected positions"));
    EXPECT_EQ(dialog->lDisc->text(), QStringLiteral("Discount, %:"));
    EXPECT_FALSE(dialog->btnApply->isVisible());
}

TEST_F(SetDiscountTest, EnterConfirmsTheTypedPercent)
{
    type(QStringLiteral("12.5"));
    QTest::keyClick(dialog->edDisc, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(mrOk));
    EXPECT_DOUBLE_EQ(dialog->Discount(), 12.5);
}

TEST_F(SetDiscountTest, EscapeLeavesWithoutAnAnswer)
{
    type(QStringLiteral("30"));
    QTest::keyClick(dialog->edDisc, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(mrCancel));
}

TEST_F(SetDiscountTest, QuickButtonsSetTheirPercent)
{
    const struct
    {
        QToolButton *button;
        double percent;
    } cases[] = {{dialog->dnSpeedButton2, 5}, {dialog->dnSpeedButton3, 7}, {dialog->dnSpeedButton4, 10}};
    for (const auto &c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(dialog->Discount(), c.percent) << c.button->objectName().toStdString();
        // QString::number gives "5" for 5, so the edit must show a whole percent without decimals.
        EXPECT_EQ(dialog->edDisc->text(), QString::number(c.percent));
    }
}

TEST_F(SetDiscountTest, APercentOverHundredIsHundred)
{
    type(QStringLiteral("150"));
    // The getter already answers 100 while the dialog is open; the edit itself is checked after
    // OK.
    EXPECT_DOUBLE_EQ(dialog->Discount(), 100);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), int(mrOk));
    EXPECT_DOUBLE_EQ(dialog->edDisc->Value(), 100) << "the edit shows what the opener gets";
}

TEST_F(SetDiscountTest, LeavingTheEditBoundsThePercent)
{
    // setValue puts in -20 without typing. The edit needs the focus first, so that Tab really
    // leaves it and the bound turns -20 into 0.
    dialog->edDisc->setValue(-20);
    dialog->edDisc->setFocus();
    QTest::keyClick(dialog->edDisc, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(dialog->edDisc->Value(), 0);
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
