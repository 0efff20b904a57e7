/*
 * Drives the preview window through its named actions and input fields, and checks the page, zoom,
 * status text or file that results. The fixture binds a memory dataset to a small report, which
 * the tests prepare themselves or leave to showPreview. Window parts are looked up by object name,
 * so renaming one there breaks these tests. A callback stands in for the file dialogs and returns
 * paths in a temporary folder.
 */
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Forty-five goods on pages of twenty rows.
class Preview : public ::testing::Test
{
protected:
    // Of the page height of 120, the margins take 10 and the footer 10, which leaves 100 for rows
    // of height 5, so 20 fit. The pages hold items 0 to 19, 20 to 39 and 40 to 44, and the page
    // counts and search hits below depend on that.
    void SetUp() override
    {
        goods.addField(QStringLiteral("name"), TFieldType::String, 40);
        goods.createDataSet();
        for (int i = 0; i < 45; ++i) {
            goods.append();
            goods.fieldByName(u"name")->setValue(QStringLiteral("Item %1").arg(i));
            goods.post();
        }
        report.load(QByteArrayLiteral(
                        "<report version=\"1\" title=\"Goods\"><page size=\"100x120\" margins=\"5 5 5 5\">"
                        "<band kind=\"data\" name=\"MasterData1\" dataset=\"goods\">"
                        "<text name=\"Row\" left=\"0\" top=\"0\" width=\"90\" height=\"5\">[goods.name]</text></band>"
                        "<band kind=\"pageFooter\" name=\"PageFooter1\" height=\"10\">"
                        "<text left=\"0\" top=\"0\" width=\"90\" height=\"5\">Page [Page] of [TotalPages]</text></band>"
                        "</page></report>"),
                    QStringLiteral("preview.frf"));
        report.bindDataSet(QStringLiteral("goods"), &goods);
    }

    // EXPECT_NE rather than ASSERT_NE, because a fatal assertion can't stand in a function that
    // returns a value.
    template<typename T>
    static T *child(const QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void trigger(const QWidget &window, const char *action) { child<QAction>(window, action)->trigger(); }

    // Declared before the report that is bound to its address, so it is destroyed after it.
    TMemoryDataSet goods;
    Report report;
    QTemporaryDir folder;
};

TEST_F(Preview, PagesThroughTheReport)
{
    ReportPreview preview(report.prepare());
    preview.show();
    ASSERT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(child<QLabel>(preview, "lPageCount")->text(), QStringLiteral("of 3"));
    EXPECT_FALSE(child<QAction>(preview, "aPrior")->isEnabled());
    trigger(preview, "aNext");
    EXPECT_EQ(preview.currentPage(), 1);
    // The spin box counts pages from 1, currentPage() from 0.
    EXPECT_EQ(child<QSpinBox>(preview, "sbPage")->value(), 2);
    trigger(preview, "aLast");
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_FALSE(child<QAction>(preview, "aNext")->isEnabled());
    child<QSpinBox>(preview, "sbPage")->setValue(1);
    EXPECT_EQ(preview.currentPage(), 0);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 1);
    trigger(preview, "aFirst");
    EXPECT_EQ(preview.currentPage(), 0);
}

TEST_F(Preview, ZoomsToPercentagesAndToThePage)
{
    ReportPreview preview(report.prepare());
    preview.resize(800, 900);
    preview.show();
    QComboBox *zoom = child<QComboBox>(preview, "cbZoom");
    const double screenDpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    zoom->setCurrentText(QStringLiteral("200%"));
    EXPECT_DOUBLE_EQ(preview.shownDpi(), screenDpi * 2);
    QWidget *page = child<QWidget>(preview, "pageView");
    const int twiceAsWide = page->width();
    zoom->setCurrentText(QStringLiteral("100%"));
    // 24 pixels of the width don't grow with the zoom, so they come off before comparing. With 400
    // scaled pixels at 100%, the widths are 424 and 824, and (824 - 24) / 2 gives 400 again.
    EXPECT_NEAR(page->width() - 24, (twiceAsWide - 24) / 2, 2);
    zoom->setCurrentIndex(0); // page width
    const QWidget *viewport = child<QScrollArea>(preview, "saPages")->viewport();
    EXPECT_NEAR(page->width(), viewport->width(), 4);
    zoom->setCurrentIndex(1); // whole page
    EXPECT_LE(page->height(), viewport->height() + 2);
}

TEST_F(Preview, FindsTextOnTheFollowingPages)
{
    ReportPreview preview(report.prepare());
    preview.show();
    QLineEdit *find = child<QLineEdit>(preview, "edFind");
    // The row reads "Item 44", so this also checks that the search ignores case.
    find->setText(QStringLiteral("item 44"));
    trigger(preview, "aFind");
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_TRUE(child<QLabel>(preview, "lStatus")->text().isEmpty());
    // "Item 2" is on the first page, "Item 20" to "Item 29" on the second; then it wraps round.
    find->setText(QStringLiteral("Item 2"));
    trigger(preview, "aFirst");
    trigger(preview, "aFind");
    EXPECT_EQ(preview.currentPage(), 0);
    // Each trigger moves on by one hit, not by one page. The third page has no match, so the
    // search after these ten wraps.
    for (int i = 0; i < 10; ++i) {
        trigger(preview, "aFind");
        EXPECT_EQ(preview.currentPage(), 1);
    }
    trigger(preview, "aFind");
    EXPECT_EQ(preview.currentPage(), 0);
    find->setText(QStringLiteral("nowhere"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(child<QLabel>(preview, "lStatus")->text(), QStringLiteral("\"nowhere\" was not found"));
}

TEST_F(Preview, ExportsPdfAndKeepsThePreparedReport)
{
    ReportPreview preview(report.prepare());
    QStringList asked;
    preview.setFileChooser([&](bool forSaving, const QString &filter) {
        asked << QStringLiteral("%1 %2").arg(forSaving ? QStringLiteral("save") : QStringLiteral("open"), filter);
        // The PDF name is returned without a suffix, yet goods.pdf is opened below, so the preview
        // has to add it.
        return folder.filePath(filter.contains(QStringLiteral("pdf")) ? QStringLiteral("goods") : QStringLiteral("goods.vrp"));
    });
    trigger(preview, "aExportPdf");
    trigger(preview, "aSave");
    EXPECT_EQ(asked, (QStringList{QStringLiteral("save PDF files (*.pdf)"), QStringLiteral("save Prepared reports (*.vrp)")}));
    QFile pdf(folder.filePath(QStringLiteral("goods.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));

    ReportPreview other(PreparedReport{});
    other.setFileChooser([&](bool, const QString &) { return folder.filePath(QStringLiteral("goods.vrp")); });
    EXPECT_EQ(other.pageCount(), 0);
    trigger(other, "aOpen");
    ASSERT_EQ(other.pageCount(), 3);
    // The footer is the last item on its page. This window has no dataset, so the page numbers
    // must have been stored as finished text.
    EXPECT_EQ(other.report().pages[2].items.back().text(), QStringLiteral("Page 3 of 3"));
}

TEST_F(Preview, RunsModallyAfterPreparing)
{
    int shownPages = -1;
    // Queued first because showPreview blocks until the window closes; the timer then fires in the
    // window's event loop. If it never got to read the count, shownPages would still be -1.
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        shownPages = preview->pageCount();
        child<QAction>(*preview, "aClose")->trigger();
    });
    EXPECT_TRUE(showPreview(report));
    EXPECT_EQ(shownPages, 3);
}

TEST_F(Preview, PreparationStopsWhenCancelled)
{
    int asked = 0;
    // Returning false stops the preparation. Exactly five calls mean one per row, with counts 1 to
    // 5, and none after the refusal.
    EXPECT_THROW(report.prepare([&](int rows) {
        ++asked;
        return rows < 5;
    }),
                 ReportCancelled);
    EXPECT_EQ(asked, 5);
}

} // namespace
