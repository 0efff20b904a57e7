/*
 * Runs whole reports from XML template to prepared pages and output. A test builds its template
 * with small string helpers, loads it into a Report, binds datasets or record counts, sets hooks,
 * and calls prepare(), which yields pages of DrawItems whose texts and rectangles are compared.
 * Loading comes before the bindings in these tests, and all bindings and hooks must be in place
 * before prepare(). The ReportOutput tests carry a prepared report on to PDF, printer, file and
 * image, and need the pdfinfo and pdftotext programs.
 */
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/Ean13.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrinting.h"

#include <QBuffer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A template of one page with the given bands; pages are 100 mm wide.
QByteArray onePage(const QString &bands, const QString &size = QStringLiteral("100x120"))
{
    // With margins of 5 mm the default page leaves 90 x 110 mm to print on, the numbers behind
    // most expectations below. Both values go into one arg() call, so a percent sign with a digit
    // inside the bands is not taken for a placeholder. The bands are inserted as they are and must
    // already be valid XML.
    return QStringLiteral("<report version=\"1\"><page name=\"P\" size=\"%1\" margins=\"5 5 5 5\">%2</page></report>")
        .arg(size, bands)
        .toUtf8();
}

// The width is fixed at 90, the full printable width of a page from onePage. Content is escaped,
// so expressions may hold quotes or `<`; `extra` is not, since it carries ready attributes.
QString text(const QString &name, const QString &content, double top = 0, double height = 5, const QString &extra = {})
{
    return QStringLiteral("<text name=\"%1\" left=\"0\" top=\"%2\" width=\"90\" height=\"%3\" %4>%5</text>")
        .arg(name)
        .arg(top)
        .arg(height)
        .arg(extra, content.toHtmlEscaped());
}

// Attributes and objects are inserted as raw XML. The height is that of the whole band in
// millimetres, so a caller that stacks objects below 5 mm must pass a larger one.
QString band(const QString &kind, const QString &name, const QString &attributes, const QString &objects, double height = 5)
{
    return QStringLiteral("<band kind=\"%1\" name=\"%2\" height=\"%3\" %4>%5</band>").arg(kind, name).arg(height).arg(attributes, objects);
}

// Goods rows: group, name, amount, price.
class Goods : public TMemoryDataSet
{
public:
    // The fields have to be declared before createDataSet() builds the set from them. The name is
    // given 4000 characters because one test stores a text of 60 lines in it, about 470
    // characters.
    Goods()
    {
        addField(QStringLiteral("grp"), TFieldType::String, 20);
        addField(QStringLiteral("name"), TFieldType::String, 4000);
        addField(QStringLiteral("amount"), TFieldType::Integer);
        addField(QStringLiteral("price"), TFieldType::Float);
        createDataSet();
    }
    // The row is complete only after post(), so the setters must stay between append() and post().
    void add(const QString &group, const QString &name, int amount, double price = 0)
    {
        append();
        fieldByName(u"grp")->setValue(group);
        fieldByName(u"name")->setValue(name);
        fieldByName(u"amount")->setValue(amount);
        fieldByName(u"price")->setValue(price);
        post();
    }
};

// The texts of the objects named `name`, page by page, in print order.
QList<QStringList> textsByPage(const PreparedReport &prepared, const QString &name)
{
    // A page without such objects still adds an empty list, so an index into the result is the
    // page's index. The name must match in letter case.
    QList<QStringList> pages;
    for (const PreparedPage &page : prepared.pages) {
        QStringList texts;
        for (const DrawItem &item : page.items)
            if (item.name == name)
                texts << item.text();
        pages << texts;
    }
    return pages;
}

// Flattening drops the page borders, which suits checks on the order or number of texts regardless
// of where pages break.
QStringList textsOf(const PreparedReport &prepared, const QString &name)
{
    QStringList all;
    for (const QStringList &page : textsByPage(prepared, name))
        all << page;
    return all;
}

// Failure is returned as text in angle brackets instead of being thrown, so a comparison that then
// fails shows the program's error output. A program that does not start or runs past 30 seconds
// counts as failed.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Gives -1 when pdfinfo fails or prints no page line, a value that cannot be mistaken for a real
// count.
int pdfPageCount(const QString &path)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// One row holds 60 lines, more than a page can take, between two short rows that show where
// printing resumes. The frame and stretch attributes let the object grow with its text, and the
// footer reduces the room on each page.
TEST(ReportLayout, CutsABandThatStretchesPastThePageAndGoesOnOverleaf)
{
    Goods goods;
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    goods.add(QStringLiteral("A"), QStringLiteral("first row"), 1);
    goods.add(QStringLiteral("A"), lines.join(u'\n'), 1);
    goods.add(QStringLiteral("A"), QStringLiteral("after"), 1);
    Report report;
    report.load(onePage(band(QStringLiteral("data"), QStringLiteral("MasterData1"), {},
                             text(QStringLiteral("Body"), QStringLiteral("[goods.name]"), 0, 5,
                                  QStringLiteral("stretch=\"true\" frame=\"all\"")))
                        + band(QStringLiteral("pageFooter"), QStringLiteral("PageFooter1"), {},
                               text(QStringLiteral("Foot"), QStringLiteral("Page [Page]")))),
                QStringLiteral("stretch.frf"));
    // The band names no dataset, so it runs over the main dataset, while the expression
    // `goods.name` needs the set bound under that name. Both calls are therefore required.
    report.bindDataSet(QStringLiteral("goods"), &goods);
    report.setMainDataSet(&goods);
    const PreparedReport prepared = report.prepare();
    ASSERT_GE(prepared.pages.size(), 3u);
    // Every line once, in order, whatever the pages.
    QStringList printed;
    // A cut object appears as several items, each with its share of the lines. Splitting them
    // again and joining the pieces must give 62 lines; a line lost or printed twice at a page
    // break would show up here.
    for (const QString &body : textsOf(prepared, QStringLiteral("Body")))
        printed << body.split(u'\n');
    EXPECT_EQ(printed, QStringList{QStringLiteral("first row")} + lines + QStringList{QStringLiteral("after")});
    // Nothing of the body runs into the footer's room (120 - 5 - 5 mm).
    for (const PreparedPage &page : prepared.pages) {
        for (const DrawItem &item : page.items) {
            if (item.name == u"Body") {
                // The small tolerance absorbs floating-point error in the millimetre positions.
                EXPECT_LE(item.rect.bottom(), 110.0 + 1e-6);
            }
        }
    }
    EXPECT_EQ(textsOf(prepared, QStringLiteral("Foot")).size(), qsizetype(prepared.pages.size()));
}

// The rectangle is 150 mm tall and the page offers 110, so moving it to a new page can never make
// it fit. It must be printed where it starts, while the text at 140 mm goes to the second page.
// Endless page feeds would be the result if the layout kept waiting for enough room.
TEST(ReportLayout, LetsAnObjectTallerThanThePageOverrunItRatherThanLoop)
{
    Report report;
    report.load(onePage(band(QStringLiteral("title"), QStringLiteral("Title1"), {},
                             QStringLiteral("<rectangle name=\"Tall\" left=\"0\" top=\"0\" width=\"50\" height=\"150\"/>"
                                            "<text name=\"Below\" left=\"60\" top=\"140\" width=\"30\" height=\"5\">below</text>"),
                             150)
                        + band(QStringLiteral("columnHeader"), QStringLiteral("ColumnHeader1"), {}, text(QStringLiteral("Caption"), QStringLiteral("caption")))),
                QStringLiteral("tall.frf"));
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 2u);
    EXPECT_EQ(prepared.pages[0].items.front().name, QStringLiteral("Tall"));
    EXPECT_EQ(textsByPage(prepared, QStringLiteral("Below")), (QList<QStringList>{{}, {QStringLiteral("below")}}));
    // The title comes first; its overleaf part gets the column header once.
    EXPECT_EQ(textsByPage(prepared, QStringLiteral("Caption")), (QList<QStringList>{{}, {QStringLiteral("caption")}}));
}

// Rows are grouped by a change of `ds.grp` from one row to the next, so the test data keeps equal
// groups adjacent. No main dataset is set, because the data band names its own.
TEST(ReportLayout, PrintsGroupHeadersAndFootersWithTheirSums)
{
    Goods goods;
    goods.add(QStringLiteral("Tools"), QStringLiteral("Hammer"), 2, 10.5);
    goods.add(QStringLiteral("Tools"), QStringLiteral("Saw"), 1, 20);
    goods.add(QStringLiteral("Paint"), QStringLiteral("White"), 5, 3);
    goods.add(QStringLiteral("Nails"), QStringLiteral("Small"), 0, 1);
    const QString row = text(QStringLiteral("Row"), QStringLiteral("[ds.name]"));
    Report report;
    report.load(onePage(band(QStringLiteral("groupHeader"), QStringLiteral("GroupHeader1"),
                             QStringLiteral("data=\"MasterData1\" condition=\"ds.grp\""),
                             text(QStringLiteral("Group"), QStringLiteral("[ds.grp]")))
                        + band(QStringLiteral("data"), QStringLiteral("MasterData1"), QStringLiteral("dataset=\"ds\""), row)
                        + band(QStringLiteral("groupFooter"), QStringLiteral("GroupFooter1"), QStringLiteral("group=\"GroupHeader1\""),
                               text(QStringLiteral("GroupSum"),
                                    QStringLiteral("[count()] rows, [sum(ds.amount * ds.price)]"), 0, 5,
                                    QStringLiteral("format=\",0.00\"")))
                        + band(QStringLiteral("summary"), QStringLiteral("Summary1"), {},
                               text(QStringLiteral("Total"), QStringLiteral("[sum(ds.amount)] pcs, max [max(ds.price)]")))),
                QStringLiteral("groups.frf"));
    report.bindDataSet(QStringLiteral("ds"), &goods);
    const PreparedReport prepared = report.prepare();
    QStringList order;
    for (const DrawItem &item : prepared.pages.front().items)
        order << item.text();
    // The sums are 2 * 10.5 + 1 * 20 = 41 for Tools, 5 * 3 = 15 for Paint and 0 * 1 = 0 for Nails,
    // so each footer must start counting afresh. The footer's format also turns the row count into
    // 2.00. The summary has no format and covers all rows: 2 + 1 + 5 + 0 = 8 pieces.
    EXPECT_EQ(order, (QStringList{QStringLiteral("Tools"), QStringLiteral("Hammer"), QStringLiteral("Saw"),
                                  QStringLiteral("2.00 rows, 41.00"), QStringLiteral("Paint"), QStringLiteral("White"),
                                  QStringLiteral("1.00 rows, 15.00"), QStringLiteral("Nails"), QStringLiteral("Small"),
                                  QStringLiteral("1.00 rows, 0.00"), QStringLiteral("8 pcs, max 20")}));
}

// The footer needs the total number of pages, which is known only when the last row is placed,
// along with a sum that restarts on each page.
TEST(ReportLayout, NumbersPagesOfTheirTotal)
{
    Goods goods;
    for (int i = 0; i < 70; ++i)
        goods.add(QStringLiteral("G"), QStringLiteral("Item %1").arg(i), i);
    Report report;
    report.load(onePage(band(QStringLiteral("pageHeader"), QStringLiteral("PageHeader1"), QStringLiteral("printOnFirstPage=\"false\""),
                             text(QStringLiteral("Head"), QStringLiteral("continued")))
                        + band(QStringLiteral("data"), QStringLiteral("MasterData1"), {}, text(QStringLiteral("Row"), QStringLiteral("[goods.name]")))
                        + band(QStringLiteral("pageFooter"), QStringLiteral("PageFooter1"), {},
                               text(QStringLiteral("Foot"), QStringLiteral("Page [Page] of [TotalPages], [sum(goods.amount)]")))),
                QStringLiteral("pages.frf"));
    report.setMainDataSet(&goods);
    report.bindDataSet(QStringLiteral("goods"), &goods);
    const PreparedReport prepared = report.prepare();
    const int pages = int(prepared.pages.size());
    ASSERT_GE(pages, 3);
    const QStringList footers = textsOf(prepared, QStringLiteral("Foot"));
    ASSERT_EQ(footers.size(), pages);
    int rowsBefore = 0;
    for (int page = 0; page < pages; ++page) {
        // A page footer's sum counts the rows of its own page.
        const QStringList rows = textsByPage(prepared, QStringLiteral("Row"))[page];
        // Each row's amount equals its index, so the expected sum follows from the number of rows
        // printed. A first page with 21 rows holds amounts 0 to 20 and must show 210; the next
        // page starts from 21.
        int pageSum = 0;
        for (int i = 0; i < rows.size(); ++i)
            pageSum += rowsBefore + i;
        rowsBefore += int(rows.size());
        EXPECT_EQ(footers[page], QStringLiteral("Page %1 of %2, %3").arg(page + 1).arg(pages).arg(pageSum));
    }
    // The header is switched off for the first page only, so it appears once less than there are
    // pages. The next check makes sure that the first page is the one without it.
    EXPECT_EQ(textsOf(prepared, QStringLiteral("Head")).size(), pages - 1);
    EXPECT_EQ(textsByPage(prepared, QStringLiteral("Head")).front().size(), 0);
}

// The detail dataset starts empty and is refilled while the report runs. Each master row's amount
// says how many details it gets: 2, 0 and 3.
TEST(ReportLayout, LetsTheCallerReloadTheDetailForEachMasterRow)
{
    Goods masters;
    masters.add(QStringLiteral("1"), QStringLiteral("Kyiv"), 2);
    masters.add(QStringLiteral("2"), QStringLiteral("Lviv"), 0);
    masters.add(QStringLiteral("3"), QStringLiteral("Odesa"), 3);
    Goods details;
    Report report;
    report.load(onePage(band(QStringLiteral("data"), QStringLiteral("MasterData1"), QStringLiteral("dataset=\"master\""),
                             text(QStringLiteral("Master"), QStringLiteral("[master.name]")))
                        + band(QStringLiteral("data"), QStringLiteral("DetailData1"),
                               QStringLiteral("dataset=\"detail\" master=\"MasterData1\""),
                               text(QStringLiteral("Detail"), QStringLiteral("[master.name]/[detail.name]")))
                        + band(QStringLiteral("footer"), QStringLiteral("DetailFooter1"), QStringLiteral("data=\"DetailData1\""),
                               text(QStringLiteral("DetailCount"), QStringLiteral("[count()]")))),
                QStringLiteral("detail.frf"));
    report.bindDataSet(QStringLiteral("master"), &masters);
    report.bindDataSet(QStringLiteral("detail"), &details);
    QStringList hooked;
    // The hook runs with the dataset already on its new row, so `masters` can be read directly. It
    // is also called for the detail dataset; returning early there keeps the set from being
    // emptied while its own rows are printed.
    report.setRowHook([&](const QString &dataset) {
        hooked << dataset;
        if (dataset != u"master")
            return;
        details.emptyDataSet();
        for (int i = 1; i <= masters.fieldByName(u"amount")->asInteger(); ++i)
            details.add(QString(), QStringLiteral("d%1").arg(i), i);
    });
    const PreparedReport prepared = report.prepare();
    QStringList order;
    for (const DrawItem &item : prepared.pages.front().items)
        order << item.text();
    // Lviv has no details, so neither a detail row nor a detail footer follows it. The other two
    // footers count their own master's rows only, 2 and 3.
    EXPECT_EQ(order, (QStringList{QStringLiteral("Kyiv"), QStringLiteral("Kyiv/d1"), QStringLiteral("Kyiv/d2"), QStringLiteral("2"),
                                  QStringLiteral("Lviv"), QStringLiteral("Odesa"), QStringLiteral("Odesa/d1"),
                                  QStringLiteral("Odesa/d2"), QStringLiteral("Odesa/d3"), QStringLiteral("3")}));
    EXPECT_EQ(hooked.count(QStringLiteral("master")), 3);
}

// After a repeated header of 5 mm, 105 mm remain for rows of 10 mm: ten rows fit and 5 mm are left
// over. Without keepTogether the first half of an eleventh row could be printed there and the
// second half overleaf, which the numbers are chosen to provoke.
TEST(ReportLayout, RepeatsMarkedHeadersAndKeepsBandsTogether)
{
    Goods goods;
    for (int i = 0; i < 30; ++i)
        goods.add(QStringLiteral("G"), QStringLiteral("Item %1").arg(i), i);
    Report report;
    report.load(onePage(band(QStringLiteral("header"), QStringLiteral("Header1"), QStringLiteral("data=\"MasterData1\" repeat=\"true\""),
                             text(QStringLiteral("Caption"), QStringLiteral("Name")))
                        + band(QStringLiteral("data"), QStringLiteral("MasterData1"), QStringLiteral("keepTogether=\"true\""),
                               text(QStringLiteral("Row"), QStringLiteral("[goods.name]"), 0, 5)
                                   + text(QStringLiteral("Row2"), QStringLiteral("[goods.amount]"), 5, 5),
                               10)),
                QStringLiteral("repeat.frf"));
    report.setMainDataSet(&goods);
    report.bindDataSet(QStringLiteral("goods"), &goods);
    const PreparedReport prepared = report.prepare();
    ASSERT_GE(prepared.pages.size(), 3u);
    // Exactly one caption per page is expected, so this fails both when the header is missing
    // overleaf and when it is printed twice.
    for (const QStringList &page : textsByPage(prepared, QStringLiteral("Caption")))
        EXPECT_EQ(page, QStringList{QStringLiteral("Name")});
    // A row's two lines always share a page.
    EXPECT_EQ(textsOf(prepared, QStringLiteral("Row")).size(), 30);
    // Comparing the counts page by page detects a split row, since its upper and lower texts would
    // then be counted on different pages.
    for (size_t page = 0; page < prepared.pages.size(); ++page)
        EXPECT_EQ(textsByPage(prepared, QStringLiteral("Row"))[qsizetype(page)].size(),
                  textsByPage(prepared, QStringLiteral("Row2"))[qsizetype(page)].size());
}

// A band can run over a plain number of records instead of a dataset. The names differ in letter
// case between the template, the binding and the lookups, so the test also covers matching without
// regard to case.
TEST(ReportLayout, RunsOverRecordCountsAndAsksTheCallerForValues)
{
    Report report;
    report.load(onePage(band(QStringLiteral("data"), QStringLiteral("MasterData1"), QStringLiteral("dataset=\"rows\""),
                             text(QStringLiteral("Copy"), QStringLiteral("[CopyText] [Line] [missing]")))),
                QStringLiteral("copies.frf"));
    // The caller points the band at a dataset of copies, as the payment orders do.
    ASSERT_TRUE(report.setBandDataSet(QStringLiteral("masterdata1"), QStringLiteral("Copies")));
    EXPECT_FALSE(report.setBandDataSet(QStringLiteral("NoBand"), QStringLiteral("Copies")));
    report.bindRecordCount(QStringLiteral("copies"), 3);
    // The callback has three answers: a value, a null QVariant for a name that is known but empty,
    // and nullopt for a name it leaves to the report. `missing` therefore prints as nothing,
    // leaving a trailing space, and `Line` still gets the report's own row number.
    report.setValueCallback([&](const QString &name) -> std::optional<QVariant> {
        if (name.compare(QStringLiteral("copytext"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("copy %1").arg(report.currentRecord(QStringLiteral("Copies")));
        if (name == u"missing")
            return QVariant();
        return std::nullopt;
    });
    EXPECT_EQ(textsOf(report.prepare(), QStringLiteral("Copy")),
              (QStringList{QStringLiteral("copy 1 1 "), QStringLiteral("copy 2 2 "), QStringLiteral("copy 3 3 ")}));
    // The current record is meaningful only during prepare(), and must be back at 0 afterwards.
    EXPECT_EQ(report.currentRecord(QStringLiteral("copies")), 0);
}

// The cross band marks the strip from 10 to 30 mm of the data row. The object inside it is printed
// once for each of the three column records, and what stands to the right of the strip has to move
// along.
TEST(ReportLayout, RepeatsCrossColumnsAtTheWidthsTheCallerGives)
{
    Goods rows;
    rows.add(QStringLiteral("r"), QStringLiteral("row"), 1);
    Report report;
    report.load(onePage(band(QStringLiteral("cross"), QStringLiteral("Cross1"), QStringLiteral("dataset=\"cols\" left=\"10\" width=\"20\""), {})
                        + band(QStringLiteral("data"), QStringLiteral("MasterData1"), QStringLiteral("dataset=\"rows\""),
                               QStringLiteral("<text name=\"Num\" left=\"0\" top=\"0\" width=\"10\" height=\"5\">#</text>"
                                              "<text name=\"Cell\" left=\"10\" top=\"0\" width=\"20\" height=\"5\">[Cell]</text>"
                                              "<text name=\"End\" left=\"30\" top=\"0\" width=\"10\" height=\"5\">end</text>"))),
                QStringLiteral("cross.frf"));
    report.bindDataSet(QStringLiteral("rows"), &rows);
    report.bindRecordCount(QStringLiteral("cols"), 3);
    // While a column is printed, currentRecord gives the column's number for `cols`, so the same
    // template object prints c1, c2 and c3.
    report.setValueCallback([&](const QString &name) -> std::optional<QVariant> {
        if (name == u"Cell")
            return QStringLiteral("c%1").arg(report.currentRecord(QStringLiteral("cols")));
        return std::nullopt;
    });
    report.setColumnWidthHook([](const QString &band, int column, double width) {
        EXPECT_EQ(band, QStringLiteral("Cross1"));
        // Column numbers start at 1 and the given width is the template's 20 mm. Multiplying by
        // the double first keeps the division from being cut to whole numbers.
        return width * column / 2; // 10, 20, 30 mm
    });
    const PreparedReport prepared = report.prepare();
    // Keying by text works because the five printed texts differ; two equal texts would overwrite
    // each other and break the size check below.
    std::map<QString, QRectF> placed;
    for (const DrawItem &item : prepared.pages.front().items)
        placed[item.text()] = item.rect;
    ASSERT_EQ(placed.size(), 5u);
    // Positions include the 5 mm margin: c1 starts at 5 + 10 = 15, c2 at 15 + 10 = 25 and c3 at 25
    // + 20 = 45. The closing text follows c3 at 45 + 30 = 75, having moved by the 40 mm that the
    // columns gained over their original 20.
    EXPECT_DOUBLE_EQ(placed[QStringLiteral("c1")].left(), 15);
    EXPECT_DOUBLE_EQ(placed[QStringLiteral("c1")].width(), 10);
    EXPECT_DOUBLE_EQ(placed[QStringLiteral("c2")].left(), 25);
    EXPECT_DOUBLE_EQ(placed[QStringLiteral("c3")].left(), 45);
    EXPECT_DOUBLE_EQ(placed[QStringLiteral("c3")].width(), 30);
    EXPECT_DOUBLE_EQ(placed[QStringLiteral("end")].left(), 75);
}

// Hooks receive an object after its expressions are computed and before it is placed, so they can
// still change its text, looks and size. The hook is registered as `memoc` for an object named
// `MemoC`, so names match in any letter case.
TEST(ReportLayout, LetsBeforePrintHooksChangeObjects)
{
    Goods goods;
    goods.add(QStringLiteral("1"), QStringLiteral("group row"), 1);
    goods.add(QStringLiteral("0"), QStringLiteral("goods row"), 2);
    Report report;
    report.load(onePage(band(QStringLiteral("data"), QStringLiteral("MasterData1"), {},
                             text(QStringLiteral("MemoC"), QStringLiteral("[ds.name]"), 0, 5, QStringLiteral("tag=\"[ds.amount * 10]\""))
                                 + text(QStringLiteral("Hidden"), QStringLiteral("x"), 5))),
                QStringLiteral("hooks.frf"));
    report.setMainDataSet(&goods);
    report.bindDataSet(QStringLiteral("ds"), &goods);
    QStringList tags;
    report.setBeforePrint(QStringLiteral("memoc"), [&](PrintedObject &object) {
        tags << object.tag;
        // The dataset stands on the row being printed, so the hook can decide by fields that the
        // object itself does not show.
        if (goods.fieldByName(u"grp")->asString() == u"1") {
            object.bold = true;
            object.fill = QColor(0xF7, 0xF7, 0xF7);
            object.size.setWidth(40);
            object.text = object.text.toUpper();
        }
    });
    report.setBeforePrint(QStringLiteral("Hidden"), [](PrintedObject &object) { object.visible = false; });
    const PreparedReport prepared = report.prepare();
    // Two rows with two objects would give four items; the invisible ones must be left out of the
    // page altogether.
    ASSERT_EQ(prepared.pages.front().items.size(), 2u);
    const DrawItem &group = prepared.pages.front().items[0];
    const DrawItem &plain = prepared.pages.front().items[1];
    EXPECT_EQ(group.text(), QStringLiteral("GROUP ROW"));
    EXPECT_TRUE(group.font.bold);
    EXPECT_EQ(group.fill, QColor(0xF7, 0xF7, 0xF7));
    EXPECT_DOUBLE_EQ(group.rect.width(), 40);
    // The second row has to look as the template defines it. If the hook's changes were kept in
    // the template instead of in a copy for one printing, bold and fill would carry over from the
    // first row.
    EXPECT_EQ(plain.text(), QStringLiteral("goods row"));
    EXPECT_FALSE(plain.font.bold);
    EXPECT_FALSE(plain.fill.isValid());
    EXPECT_EQ(tags, (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
}

// An error during prepare() must tell the template's author which object to look at. Column 3 is
// the slash, counted within the expression `1 / ds.amount`.
TEST(ReportLayout, NamesTheObjectWhoseExpressionFails)
{
    Goods goods;
    goods.add(QStringLiteral("1"), QStringLiteral("x"), 0);
    Report report;
    report.load(onePage(band(QStringLiteral("data"), QStringLiteral("MasterData1"), {},
                             text(QStringLiteral("Ratio"), QStringLiteral("[1 / ds.amount]")))),
                QStringLiteral("fails.frf"));
    report.setMainDataSet(&goods);
    report.bindDataSet(QStringLiteral("ds"), &goods);
    try {
        report.prepare();
        FAIL() << "prepared";
    } catch (const ReportError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Object \"Ratio\": Division by zero (column 3)"));
    }
    // An unknown dataset name is no obstacle to loading, since binding comes later; it has to be
    // reported when the report is prepared.
    Report unbound;
    unbound.load(onePage(band(QStringLiteral("data"), QStringLiteral("MasterData1"), QStringLiteral("dataset=\"nope\""), {})),
                 QStringLiteral("unbound.frf"));
    EXPECT_THROW(unbound.prepare(), ReportError);
}

// Charts read the dataset by themselves, so they work in a title band, where no data band moves
// through the rows. The line chart splits its points by `ds.grp`, and its dates differ because
// each adds its own amount to today.
TEST(ReportLayout, ComputesChartPointsFromTheirDataset)
{
    Goods goods;
    goods.add(QStringLiteral("a"), QStringLiteral("Tools"), 30);
    goods.add(QStringLiteral("b"), QStringLiteral("Paint"), 10);
    goods.add(QStringLiteral("a"), QStringLiteral("Nails"), 60);
    Report report;
    report.load(onePage(band(QStringLiteral("title"), QStringLiteral("Title1"), {},
                             QStringLiteral("<chart name=\"Pie\" left=\"0\" top=\"0\" width=\"90\" height=\"50\" kind=\"pie\" "
                                            "dataset=\"ds\" label=\"ds.name\" value=\"ds.amount\"/>"
                                            "<chart name=\"Lines\" left=\"0\" top=\"50\" width=\"90\" height=\"50\" kind=\"line\" "
                                            "dataset=\"ds\" date=\"today() + ds.amount\" value=\"ds.amount\" series=\"ds.grp\"/>"),
                             100)),
                QStringLiteral("chart.frf"));
    report.bindDataSet(QStringLiteral("ds"), &goods);
    // Starting on row 2 rather than at either end makes it visible if a chart fails to restore the
    // position after reading all three rows.
    goods.setRecNo(2);
    const PreparedReport prepared = report.prepare();
    const ChartData &pie = prepared.pages.front().items[0].chart;
    ASSERT_EQ(pie.slices.size(), 3u);
    EXPECT_EQ(pie.slices[2].label, QStringLiteral("Nails"));
    EXPECT_EQ(pie.slices[2].value, 60);
    const ChartData &lines = prepared.pages.front().items[1].chart;
    // Series appear in the order their names are first met: `a` takes rows 1 and 3, and `b` the
    // one between, so rows of a series need not be adjacent.
    ASSERT_EQ(lines.series.size(), 2u);
    EXPECT_EQ(lines.series[0].name, QStringLiteral("a"));
    EXPECT_EQ(lines.series[0].points.size(), 2u);
    EXPECT_EQ(goods.recNo(), 2); // the chart leaves the dataset where it stood
}

// Rows are filled from left to right before a new line of labels begins, so seven records in three
// columns take three lines, the last holding one label.
TEST(ReportLayout, PrintsRowsSideBySideInColumns)
{
    Report report;
    report.load(onePage(band(QStringLiteral("data"), QStringLiteral("Labels"), QStringLiteral("dataset=\"labels\" columns=\"3\" columnGap=\"3\""),
                             QStringLiteral("<text name=\"Label\" left=\"0\" top=\"0\" width=\"28\" height=\"20\">[Line]</text>"), 20)),
                QStringLiteral("labels.frf"));
    report.bindRecordCount(QStringLiteral("labels"), 7);
    std::vector<QPointF> corners;
    for (const DrawItem &item : report.prepare().pages.front().items)
        corners.push_back(item.rect.topLeft());
    // 90 mm across: three columns of 28 mm with 3 mm between them.
    ASSERT_EQ(corners.size(), 7u);
    // Neighbouring columns are 28 + 3 = 31 mm apart, giving left edges at 5, 36 and 67 mm. Lines
    // follow each other by the band height of 20 mm, at 5, 25 and 45 mm.
    EXPECT_EQ(corners[0], QPointF(5, 5));
    EXPECT_EQ(corners[1], QPointF(36, 5));
    EXPECT_EQ(corners[2], QPointF(67, 5));
    EXPECT_EQ(corners[3], QPointF(5, 25));
    EXPECT_EQ(corners[6], QPointF(5, 45));
}

// The template is written out here because onePage makes a single page, and a subreport needs a
// second one to refer to. That inner page must not also be printed on its own.
TEST(ReportLayout, PrintsSubreportsAndChildBandsInPlace)
{
    Goods goods;
    goods.add(QStringLiteral("a"), QStringLiteral("first"), 1);
    goods.add(QStringLiteral("b"), QStringLiteral("second"), 2);
    const QByteArray xml = QStringLiteral(
        "<report version=\"1\"><page name=\"Main\" size=\"100x120\" margins=\"5 5 5 5\">"
        "<band kind=\"title\" name=\"Title1\" height=\"10\"><text name=\"Head\" left=\"0\" top=\"0\" width=\"90\" height=\"5\">head</text>"
        "<subreport name=\"SubReport1\" left=\"20\" top=\"5\" width=\"70\" height=\"5\" page=\"Inner\"/></band>"
        "<band kind=\"child\" name=\"Child1\" height=\"5\" parent=\"Title1\"><text name=\"After\" left=\"0\" top=\"0\" width=\"90\" height=\"5\">after</text></band>"
        "<band kind=\"summary\" name=\"Summary1\" height=\"5\"><text name=\"End\" left=\"0\" top=\"0\" width=\"90\" height=\"5\">end</text>"
        "<subreport name=\"SubReport2\" left=\"0\" top=\"0\" width=\"90\" height=\"5\" page=\"Inner\"/></band></page>"
        "<page name=\"Inner\"><band kind=\"data\" name=\"InnerData\" dataset=\"ds\">"
        "<text name=\"Row\" left=\"0\" top=\"0\" width=\"50\" height=\"5\">[ds.name]</text></band></page></report>")
                                .toUtf8();
    Report report;
    report.load(xml, QStringLiteral("sub.frf"));
    report.bindDataSet(QStringLiteral("ds"), &goods);
    // The second subreport is hidden the way callers do it: by taking its height.
    report.setBeforePrint(QStringLiteral("SubReport2"), [](PrintedObject &object) { object.size.setHeight(0); });
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 1u) << "the inner page prints only in place";
    QStringList order;
    for (const DrawItem &item : prepared.pages.front().items)
        order << QStringLiteral("%1@%2,%3").arg(item.text()).arg(item.rect.left()).arg(item.rect.top());
    // The title takes 5 to 15 mm, and the inner rows start below it at 15 mm, shifted right by the
    // subreport's 20 mm to 5 + 20 = 25. Two rows of 5 mm bring the child band to 25 mm and the
    // summary to 30.
    EXPECT_EQ(order, (QStringList{QStringLiteral("head@5,5"), QStringLiteral("first@25,15"), QStringLiteral("second@25,20"),
                                  QStringLiteral("after@5,25"), QStringLiteral("end@5,30")}));
}

// One picture is decoded from a blob field, the other has no source in the template and is
// supplied by a hook. The field must hold an encoded image, so the red test image is first written
// as PNG into a byte array.
TEST(ReportLayout, TakesPicturesFromFieldsAndFromTheCaller)
{
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    TMemoryDataSet pictures;
    pictures.addField(QStringLiteral("data"), TFieldType::Blob);
    pictures.createDataSet();
    pictures.append();
    pictures.fieldByName(u"data")->setAsBytes(png);
    pictures.post();
    Report report;
    report.load(onePage(band(QStringLiteral("data"), QStringLiteral("MasterData1"), QStringLiteral("dataset=\"pictures\""),
                             QStringLiteral("<picture name=\"ProdImage\" left=\"0\" top=\"0\" width=\"20\" height=\"10\" source=\"pictures.data\"/>"
                                            "<picture name=\"EntLogo\" left=\"30\" top=\"0\" width=\"20\" height=\"10\"/>"),
                             10)),
                QStringLiteral("pictures.frf"));
    report.bindDataSet(QStringLiteral("pictures"), &pictures);
    QImage logo(5, 5, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    report.setBeforePrint(QStringLiteral("EntLogo"), [&](PrintedObject &object) { object.picture = logo; });
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pages.front().items.size(), 2u);
    EXPECT_EQ(prepared.pages.front().items[0].picture.size(), QSize(8, 4));
    EXPECT_EQ(prepared.pages.front().items[0].picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(prepared.pages.front().items[1].picture.pixelColor(0, 0), QColor(Qt::blue));
    // At 254 dots per inch a millimetre is 10 pixels, so pixel (100, 100) is the point 10 mm from
    // the left and top edges. The picture covers 5 to 25 mm across and 5 to 15 mm down, and its
    // 2:1 shape fills that frame without blank strips.
    const QImage page = renderPage(prepared.pages.front(), 254); // 10 dots a millimetre
    EXPECT_EQ(page.pixelColor(100, 100), QColor(Qt::red));       // the row's picture, 8:4 filling 20 x 10 mm
}

TEST(Ean13, EncodesTheFirstTwelveDigitsWithTheirCheckDigit)
{
    // The check digit weighs the digits alternately by 1 and 3: here the sum is 89, and 1 is
    // missing to the next multiple of ten.
    EXPECT_EQ(ean13Digits(QStringLiteral("400638133393")), QStringLiteral("4006381333931"));
    // A thirteenth digit that is given is recomputed, not believed: the wrong 9 becomes 1. Input
    // that is too short or holds a letter yields an empty string instead of an error.
    EXPECT_EQ(ean13Digits(QStringLiteral("4006381333939")), QStringLiteral("4006381333931"));
    EXPECT_EQ(ean13Digits(QStringLiteral("12345")), QString());
    EXPECT_EQ(ean13Digits(QStringLiteral("40063813339a")), QString());
    const QString modules = ean13Modules(QStringLiteral("4006381333931"));
    // The 95 modules are 3 for the left guard, 6 * 7 = 42 for the left digits, 5 for the middle
    // guard, 42 for the right digits and 3 for the right guard. The middle guard therefore starts
    // at 3 + 42 = 45. This is an ASSERT because the checks below cut the string at fixed places.
    ASSERT_EQ(modules.size(), 95);
    // Guards, then the first two left digits: 0 with odd parity, 0 with even parity (first digit 4: LGLLGG).
    EXPECT_EQ(modules.left(17), QStringLiteral("101") + QStringLiteral("0001101") + QStringLiteral("0100111"));
    EXPECT_EQ(modules.mid(45, 5), QStringLiteral("01010"));
    EXPECT_EQ(modules.right(10), QStringLiteral("1100110") + QStringLiteral("101")); // last digit 1 on the right
}

class ReportOutput : public ::testing::Test
{
protected:
    // Three pages of goods with a title in Cyrillic.
    PreparedReport threePages()
    {
        // Forty-five rows of 5 mm make three pages: the first has room for 20 beside title and
        // footer, the second for 21, and the last gets the remaining 4. Calling this twice in one
        // test would append the goods again.
        for (int i = 0; i < 45; ++i)
            goods.add(QStringLiteral("G"), QStringLiteral("Товар %1").arg(i), i);
        // The barcode's `code` attribute is an expression, so the digits carry their own quotes to
        // be taken as text. On the first page the items run title, row text, barcode, an order
        // that a later test relies on.
        report.load(onePage(band(QStringLiteral("title"), QStringLiteral("Title1"), {}, text(QStringLiteral("Title"), QStringLiteral("Накладная №7")))
                            + band(QStringLiteral("data"), QStringLiteral("MasterData1"), {},
                                   text(QStringLiteral("Row"), QStringLiteral("[goods.name]"))
                                       + QStringLiteral("<barcode name=\"Code\" left=\"60\" top=\"0\" width=\"30\" height=\"5\" code=\"'400638133393'\" showText=\"false\"/>"))
                            + band(QStringLiteral("pageFooter"), QStringLiteral("PageFooter1"), {},
                                   text(QStringLiteral("Foot"), QStringLiteral("Page [Page] of [TotalPages]")))),
                    QStringLiteral("output.frf"));
        report.setMainDataSet(&goods);
        report.bindDataSet(QStringLiteral("goods"), &goods);
        return report.prepare();
    }

    // The folder and its files are deleted when the test ends, so output written there needs no
    // cleaning up.
    QTemporaryDir folder;
    // Declared before `report`, which is given a pointer to it, so the dataset is destroyed after
    // the report.
    Goods goods;
    Report report;
};

// Extracting the text again shows that it is stored as characters that can be searched and copied,
// Cyrillic included, and not merely as shapes. `Товар 44` is the last of the 45 rows, so the end
// of the report is covered too.
TEST_F(ReportOutput, WritesAPdfWithTheTextAndPagesOfThePreview)
{
    const PreparedReport prepared = threePages();
    ASSERT_EQ(prepared.pages.size(), 3u);
    const QString path = folder.filePath(QStringLiteral("out.pdf"));
    exportPdf(prepared, path);
    EXPECT_EQ(pdfPageCount(path), 3);
    const QString pdfText = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(pdfText.contains(QStringLiteral("Накладная №7"))) << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains(QStringLiteral("Товар 44")));
    EXPECT_TRUE(pdfText.contains(QStringLiteral("Page 3 of 3")));
    // A target that cannot be written must raise an error; otherwise the caller would believe that
    // the PDF exists.
    EXPECT_THROW(exportPdf(prepared, QStringLiteral("/nonexistent/folder/out.pdf")), ReportError);
}

// Printing goes to a PDF file, so no device is needed and the pages can be counted.
TEST_F(ReportOutput, PrintsThePageRangeInItsCopies)
{
    const PreparedReport prepared = threePages();
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    printReport(prepared, printer);
    // Pages 2 and 3 are wanted twice. If the printer makes copies itself, the file holds the 2
    // pages once; if not, printReport has to repeat them, which gives 4.
    const int expected = printer.supportsMultipleCopies() ? 2 : 4;
    EXPECT_EQ(pdfPageCount(path), expected);
    const QString printed = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_FALSE(printed.contains(QStringLiteral("Page 1 of 3")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Page 2 of 3")));
}

// The saved report has to come back with the same pages, texts and positions, without its template
// or dataset being involved.
TEST_F(ReportOutput, KeepsAPreparedReportInAFile)
{
    const PreparedReport prepared = threePages();
    const QString path = folder.filePath(QStringLiteral("kept.vrp"));
    savePreparedReport(prepared, path);
    const PreparedReport loaded = loadPreparedReport(path);
    ASSERT_EQ(loaded.pages.size(), prepared.pages.size());
    EXPECT_EQ(textsOf(loaded, QStringLiteral("Row")), textsOf(prepared, QStringLiteral("Row")));
    // Rectangles are compared exactly, so the file must keep positions without rounding them.
    EXPECT_EQ(loaded.pages[1].items.back().rect, prepared.pages[1].items.back().rect);
    // Item 2 is the first barcode, after the title and the first row's text. It holds the twelve
    // digits as given, without a check digit.
    EXPECT_EQ(loaded.pages[0].items[2].code, QStringLiteral("400638133393"));
    // A cut or foreign file is refused, not half read.
    QFile file(path);
    // ReadWrite keeps the existing content, whereas opening with WriteOnly alone would empty the
    // file before it is cut in half.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() / 2);
    file.close();
    EXPECT_THROW(loadPreparedReport(path), ReportError);
    // This source file serves as the foreign file. Its folder comes from a macro that the build
    // has to define as a string literal, since it is joined to the file name at compile time.
    EXPECT_THROW(loadPreparedReport(QStringLiteral(VT_REPORT_TESTS_DIR "/LayoutTest.cpp")), ReportError);
}

// Page size in pixels must follow the resolution: 100 mm at 72 dots per inch is 283 pixels wide,
// and 120 mm at 300 is 1417 high.
TEST_F(ReportOutput, RendersTheSameLinesAtAnyResolution)
{
    const PreparedReport prepared = threePages();
    const QImage low = renderPage(prepared.pages.front(), 72);
    const QImage high = renderPage(prepared.pages.front(), 300);
    EXPECT_EQ(low.width(), qRound(100 / 25.4 * 72));
    EXPECT_EQ(high.height(), qRound(120 / 25.4 * 300));
    // Ink where the title stands, none in the empty right margin.
    const auto inkIn = [](const QImage &image, QRectF mm, double dpi) {
        // Millimetres are turned into pixels by cutting off the fraction. The caller has to keep
        // the area within the page, because the loop reads pixels without checking the image's
        // bounds.
        const QRect area(int(mm.left() / 25.4 * dpi), int(mm.top() / 25.4 * dpi), int(mm.width() / 25.4 * dpi),
                         int(mm.height() / 25.4 * dpi));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(high, QRectF(5, 5, 40, 5), 300));
    // The strip from 96 to 99 mm lies inside the right margin, which begins at 95 mm, so a text or
    // barcode running over the printable width would be noticed there.
    EXPECT_FALSE(inkIn(high, QRectF(96, 5, 3, 100), 300));
}

} // namespace
