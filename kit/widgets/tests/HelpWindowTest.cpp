// The help window: shows a page, follows its links back and forth, returns to
// the main page, closes on Escape, and stays usable over a modal dialog.

#include "kit/widgets/HelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Two small linked pages are written to a temporary folder for each test, and the help is opened
// through ShowHelpWindow, as a caller would do it. The window is then looked up among the
// application's top-level widgets, where only a visible one counts as shown. Windows outlive the
// call that opened them, so TearDown deletes those left over and the next test starts without one.
class HelpPagesShown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        write("index.html", "<h1>Main</h1><a href=\"list.html\">List</a>");
        write("list.html", "<h1>List</h1><p>Insert adds a record.</p>");
    }
    void TearDown() override
    {
        // The loop walks a copy of the list, so deleting a window does not disturb it. The match
        // is by object name, so closed but still existing windows go too.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"frmHelp")
                delete window;
        }
    }
    void write(const char *name, const char *content)
    {
        // The file is flushed and closed when it goes out of scope, before the browser reads the
        // page.
        QFile file(m_dir.filePath(QLatin1StringView(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QUrl page(const char *name) const { return QUrl::fromLocalFile(m_dir.filePath(QLatin1StringView(name))); }
    static HelpWindow *shownWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *help = qobject_cast<HelpWindow *>(window); help && help->isVisible())
                return help;
        }
        // A closed window is hidden and gives null here, which the Escape test relies on.
        return nullptr;
    }

    QTemporaryDir m_dir;
};

TEST_F(HelpPagesShown, APageItsLinkBackForwardAndTheMainPage)
{
    // Starting away from the main page makes the Contents button a real step: the history becomes
    // list, index, so Back leads to list and Forward to index again.
    ShowHelpWindow(page("list.html"));
    HelpWindow *help = shownWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->tbHelp->toPlainText().contains(QStringLiteral("Insert adds a record.")));
    EXPECT_FALSE(help->btnBack->isEnabled());

    QTest::mouseClick(help->btnContents, Qt::LeftButton);
    EXPECT_EQ(help->tbHelp->source(), page("index.html"));
    EXPECT_TRUE(help->btnBack->isEnabled());
    QTest::mouseClick(help->btnBack, Qt::LeftButton);
    EXPECT_EQ(help->tbHelp->source(), page("list.html"));
    EXPECT_TRUE(help->btnForward->isEnabled());
    QTest::mouseClick(help->btnForward, Qt::LeftButton);
    EXPECT_EQ(help->tbHelp->source(), page("index.html"));
}

TEST_F(HelpPagesShown, OneWindowShowsEachPageAskedForAndEscapeClosesIt)
{
    ShowHelpWindow(page("list.html"));
    HelpWindow *first = shownWindow();
    ShowHelpWindow(page("index.html"));
    EXPECT_EQ(shownWindow(), first);
    EXPECT_EQ(first->tbHelp->source(), page("index.html"));
    // The key goes to the text browser, where a reader's focus would be, and must still close the
    // window around it.
    QTest::keyClick(first->tbHelp, Qt::Key_Escape);
    EXPECT_EQ(shownWindow(), nullptr);
}

TEST_F(HelpPagesShown, OverAModalDialogTheWindowBelongsToTheDialog)
{
    QDialog dialog;
    bool owned = false;
    // The call to exec blocks, so the body is queued first and runs inside the dialog's own event
    // loop, while the dialog is modal. Its reject then lets exec return.
    QTimer::singleShot(0, &dialog, [&] {
        ShowHelpWindow(page("list.html"));
        HelpWindow *help = shownWindow();
        owned = help && help->parentWidget() == &dialog;
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(owned) << "a window outside the dialog could not be used while it waits";
}

} // namespace
