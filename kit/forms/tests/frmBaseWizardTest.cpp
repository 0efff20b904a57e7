// The wizard walks its pages forwards and backwards past the pages marked to
// be skipped, never out of its pages, and ends with Finish or Cancel.

#include "ManualClock.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "kit/forms/frmBaseWizard.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// One case for FindNextPage: tags holds one entry per page, and 1 marks a page to be passed over.
// The walk starts at page from, and reached is the page expected, or -1 where no unmarked page
// lies in that direction.
struct Walk
{
    QList<int> tags;
    bool forward;
    int from;
    int reached;
};

void PrintTo(const Walk &walk, std::ostream *os)
{
    *os << (walk.forward ? "forward" : "back") << " from " << walk.from << " over tags";
    for (int tag : walk.tags)
        *os << ' ' << tag;
}

class PageWalks : public ::testing::TestWithParam<Walk>
{
};

TEST_P(PageWalks, PassOverMarkedPagesAndStayInsideThePages)
{
    EXPECT_EQ(FindNextPage(GetParam().tags, GetParam().forward, GetParam().from), GetParam().reached);
}

// With tags 0, 1, 0, 0 a forward walk from page 0 passes page 1 and reaches 2, and the walk back
// from 2 reaches 0. The last cases start just outside the pages (-1, and 2 of two pages) or have
// no pages at all, and must also give -1.
INSTANTIATE_TEST_SUITE_P(
    Walks, PageWalks,
    ::testing::Values(Walk{{0, 1, 0, 0}, true, 0, 2}, Walk{{0, 1, 0, 0}, false, 2, 0}, Walk{{0, 1, 1, 0}, true, 0, 3},
                      Walk{{0, 0, 0, 0}, true, 1, 2}, Walk{{0, 0, 0, 0}, true, 3, -1}, Walk{{0, 0, 0, 0}, false, 0, -1},
                      // Marked pages at the ends: the walk would leave the pages.
                      Walk{{1, 0, 0, 1}, false, 1, -1}, Walk{{1, 0, 0, 1}, true, 2, -1}, Walk{{1, 1, 0}, false, 2, -1},
                      Walk{{0, 0}, true, -1, -1}, Walk{{0, 0}, false, 2, -1}, Walk{{}, true, 0, -1}));

// Four pages, each with an edit to take the focus.
class TfrmTestWizard : public TfrmBaseWizard
{
    Q_OBJECT
public:
    TfrmTestWizard()
    {
        setObjectName(QStringLiteral("frmTestWizard"));
        for (int i = 0; i < 4; ++i) {
            // The wizard's own tsMain serves as page 0 and is not added again; the three new pages
            // follow it, so edPage0 to edPage3 match the page indexes.
            QWidget *page = i == 0 ? tsMain : new QWidget(pcMain);
            if (i > 0)
                pcMain->addWidget(page);
            auto *edit = new QLineEdit(page);
            edit->setObjectName(QStringLiteral("edPage%1").arg(i));
            (new QVBoxLayout(page))->addWidget(edit);
        }
    }
    using TfrmBaseSkin::actionUpdates;
};

class Wizard : public ::testing::Test
{
protected:
    // Runs the throttle of the action updates on the hand-driven clock, so that the tests do not
    // wait for real time to pass.
    Wizard() { wizard.actionUpdates().setClock(hand.clock()); }

    int page() const { return wizard.pcMain->currentIndex(); }
    // Presses a button and lets the actions catch up.
    void press(QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        // The clock moves only when told to. A full interval is added after each press, so that
        // the throttle does not hold back the updates of the next one.
        hand.advance(ActionUpdateThrottle::DefaultInterval);
    }
    QString focusedName() const
    {
        // No widget may have the focus; the empty name then fails a comparison instead of
        // following a null pointer.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Members are destroyed in reverse order, so the session and the clock outlive the wizard,
    // which is declared after them.
    ClientSession session;
    ClockHand hand;
    TfrmTestWizard wizard;
};

TEST_F(Wizard, NextAndBackPassOverMarkedPagesAndNextFinishesOnTheLastPage)
{
    wizard.SetPageTag(1, 1);
    // Set up before RunModal, which does not return until the dialog closes; the presses are made
    // from inside the modal run.
    const ModalAnswererScope answer([this](QDialog &shown) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        EXPECT_FALSE(wizard.aPrior->isEnabled()) << "no way back from the first page";
        EXPECT_EQ(wizard.btnNext->text(),
                  GetLangText(QStringLiteral("Common"), QStringLiteral("Next")) + QStringLiteral(" >"));
        // Page 1 is marked, so the presses walk 0, 2, 0, 2, 3, and the last one, on page 3,
        // finishes.
        press(wizard.btnNext);
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(focusedName(), u"edPage2");
        EXPECT_TRUE(wizard.aPrior->isEnabled());
        press(wizard.btnPrior);
        EXPECT_EQ(page(), 0);
        EXPECT_FALSE(wizard.aPrior->isEnabled());
        press(wizard.btnNext);
        press(wizard.btnNext);
        EXPECT_EQ(page(), 3);
        EXPECT_EQ(wizard.btnNext->text(), GetLangText(QStringLiteral("Common"), QStringLiteral("Finish")));
        press(wizard.btnNext);
    });
    EXPECT_EQ(RunModal(wizard), mrOk);
    EXPECT_FALSE(wizard.Cancelled);
}

TEST_F(Wizard, MarkedPagesAtBothEndsKeepTheWizardOnItsPage)
{
    // The tags become 1, 0, 0, 1, so only pages 1 and 2 can be reached. The test starts on page 1,
    // because page 0 is marked.
    wizard.SetPageTag(0, 1);
    wizard.SetPageTag(3, 1);
    wizard.pcMain->setCurrentIndex(1);
    const ModalAnswererScope answer([this](QDialog &shown) {
        press(wizard.btnPrior);
        EXPECT_EQ(page(), 1);
        press(wizard.btnNext);
        EXPECT_EQ(page(), 2);
        press(wizard.btnNext);
        EXPECT_EQ(page(), 2) << "only the marked last page lies ahead";
        EXPECT_TRUE(shown.isVisible());
        // Ends the modal run, as neither Back nor Next can close the wizard from page 2.
        QTest::mouseClick(wizard.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(RunModal(wizard), mrCancel);
    EXPECT_TRUE(wizard.Cancelled);
}

TEST_F(Wizard, EscapeCancelsAsTheCancelButtonDoes)
{
    const ModalAnswererScope answer([](QDialog &shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    EXPECT_EQ(RunModal(wizard), mrCancel);
    EXPECT_TRUE(wizard.Cancelled);
}

} // namespace

#include "frmBaseWizardTest.moc"
