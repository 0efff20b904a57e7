// The optional panels chooser: one box per panel of its opener, fixed panels
// offered but not changeable, and the answer sent on confirm and Apply only.

#include "documents/dialogs/SetPanels.h"

#include "testsupport/client/ClientRuntimeFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

class PanelsChooser : public ClientRuntimeTest
{
protected:
    // The editor is never shown, so isVisible() is false for all four panels. What sets panSN
    // apart is the explicit hide(), which isHidden() reports.
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        for (const char *name : {"panMat", "panPrice", "panSN", "panDiscount"}) {
            auto *panel = new QWidget(&editor);
            panel->setObjectName(QString::fromLatin1(name));
            panels.append(panel);
        }
        // The goods and the price cannot be hidden; the serial numbers are hidden.
        panels[0]->setProperty("Tag", 1);
        panels[1]->setProperty("Tag", 1);
        panels[2]->hide();
        dialog = std::make_unique<TfrmSetPanels>();
        // The connection belongs to this one dialog: a test that builds a second dialog gets no
        // entries in answers from it.
        QObject::connect(dialog.get(), &TfrmSetPanels::WMRealignPanels, dialog.get(),
                         [this](const QList<PanelChoice> &choices) { answers.append(choices); });
    }
    void TearDown() override
    {
        dialog.reset();
        ClientRuntimeTest::TearDown();
    }

    // Offers the first `count` panels in list order. PanelList is filled before SetPanels(), and
    // the window must be active before a test checks focus or sends keys. A failed assertion here
    // returns from this helper but does not stop the calling test.
    void offer(int count)
    {
        for (int i = 0; i < count; ++i)
            dialog->PanelList.append({panels.at(i)->objectName(), panels.at(i)});
        dialog->SetPanels();
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // The boxes are found by object name with an index from 0, so box(2) is "chbPanel2" and stands
    // for panSN; the result is null when there is no such box.
    QCheckBox *box(int index) const
    {
        return dialog->findChild<QCheckBox *>(QStringLiteral("chbPanel%1").arg(index));
    }

    // The editor owns the panels as their parent, so the list below holds plain pointers that stay
    // valid as long as the editor does.
    QWidget editor;
    QList<QWidget *> panels;
    std::unique_ptr<TfrmSetPanels> dialog;
    QList<QList<PanelChoice>> answers;
};

TEST_F(PanelsChooser, OffersEachPanelAsItIsShownAndFixedOnesDisabled)
{
    offer(4);
    const struct
    {
        bool checked;
        bool enabled;
    } expected[] = {{true, false}, {true, false}, {false, true}, {true, true}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(box(i), nullptr);
        EXPECT_EQ(box(i)->text(), panels.at(i)->objectName());
        EXPECT_EQ(box(i)->isChecked(), expected[i].checked) << i;
        EXPECT_EQ(box(i)->isEnabled(), expected[i].enabled) << i;
    }
    // The first two boxes are disabled, so the focus starts on the third, the first that can be
    // changed.
    EXPECT_EQ(dialog->focusWidget(), box(2));
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("SetPanels")));
}

TEST_F(PanelsChooser, GrowsByARowForEachPanelAfterTheFirst)
{
    offer(1);
    const int designed = dialog->height();
    dialog = std::make_unique<TfrmSetPanels>();
    offer(4);
    // Four panels are three more than one, so 72 pixels make 24 for each added row.
    EXPECT_EQ(dialog->height(), designed + 72);
}

TEST_F(PanelsChooser, NothingChangedOnlyCancelCloses)
{
    offer(4);
    EXPECT_FALSE(dialog->aOK->isEnabled());
    EXPECT_FALSE(dialog->aApply->isEnabled());
    QTest::keyClick(box(2), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(answers.isEmpty());
}

TEST_F(PanelsChooser, ConfirmSendsEveryPanelsChoiceAndCloses)
{
    offer(4);
    QTest::keyClick(box(2), Qt::Key_Space);
    QTest::keyClick(box(3), Qt::Key_Space);
    // The actions are not expected to follow the key press at once, so the test waits until
    // confirm is enabled before it clicks.
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->aOK->isEnabled(); }));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    ASSERT_EQ(answers.size(), 1);
    const QList<PanelChoice> &choices = answers.first();
    ASSERT_EQ(choices.size(), 4);
    // Space ticks the hidden third panel and unticks the fourth; the two fixed panels are sent
    // too, still visible.
    const bool visible[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(choices.at(i).panel, panels.at(i));
        EXPECT_EQ(choices.at(i).visible, visible[i]) << i;
    }
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PanelsChooser, ApplySendsTheChoiceAndStaysOpenUntilTheNextChange)
{
    offer(4);
    QTest::keyClick(box(2), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->aApply->isEnabled(); }));
    QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.first().at(2).visible);
    EXPECT_TRUE(dialog->isVisible());
    // The flag must be down as soon as Apply returns, while the two actions may follow a little
    // later and are waited for.
    EXPECT_FALSE(dialog->PanelsModified);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog->aOK->isEnabled() && !dialog->aApply->isEnabled(); }));
}

} // namespace
