/*
 * Checks that report templates survive reading and writing unchanged, and that broken ones are
 * refused with a usable position. One large template goes from XML to a Template, back to XML and
 * through a file, and is compared at each end. A table of small broken templates then runs through
 * a single parameterised test, which compares the file, line and message carried by the
 * TemplateError. A new format feature belongs in the large template, and a new refusal in the
 * table.
 */
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A template with every band kind, object kind and attribute the format knows.
const char *const EveryFeature = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="Every feature">
    <variable name="pricedef" expression="ds.price"/>
    <page name="Main" size="A5" orientation="landscape" margins="5 6 7 8">
        <band kind="pageHeader" name="PageHeader1" height="8" printOnFirstPage="false">
            <text name="Memo1" left="0" top="0" width="50" height="5" font="DejaVu Serif" size="12" bold="true" italic="true" underline="true" align="right" valign="center" wrap="false" format=",0.00">Page [Page] of [TotalPages]</text>
        </band>
        <band kind="title" name="Title1" height="20">
            <picture name="EntLogo" left="0" top="0" width="20" height="20" source="logo" keepAspect="false" frame="all" frameWidth="0.5" frameColor="#FF0000">
                <data>iVBORw0KGgo=</data>
            </picture>
            <barcode name="Barcode1" left="30" top="0" width="40" height="15" code="'400638133393'" showText="false"/>
            <checkbox name="Check1" left="80" top="0" width="4" height="4" checked="showp" color="#0000FF"/>
            <chart name="Chart1" left="90" top="0" width="60" height="20" kind="line" dataset="ds" value="ds.amount" date="ds.day" series="ds.grp" legend="false" dateFormat="MM.yyyy"/>
        </band>
        <band kind="columnHeader" name="ColumnHeader1" height="6"/>
        <band kind="header" name="Header1" height="6" data="MasterData1" repeat="true"/>
        <band kind="groupHeader" name="GroupHeader1" height="6" data="MasterData1" condition="ds.grp" keepTogether="true" startNewPage="true"/>
        <band kind="data" name="MasterData1" height="5" dataset="ds" visible="ds.amount &gt; 0" columns="3" columnGap="2.5">
            <text name="Memo2" left="0" top="0" width="30" height="5" fill="#F7F7F7" frame="left bottom" tag="[ds.amount]" visible="showp" stretch="true">[ds."name"]
second line</text>
            <line name="Line1" left="0" top="5" width="30" height="0" lineWidth="0.4" color="#808080"/>
            <rectangle name="Rect1" left="31" top="0" width="5" height="5" fill="#00FF00"/>
            <roundRectangle name="Round1" left="37" top="0" width="5" height="5" radius="1.5"/>
            <subreport name="SubReport1" left="0" top="0" width="60" height="5" page="Sub"/>
        </band>
        <band kind="data" name="DetailData1" height="5" dataset="detail" master="MasterData1"/>
        <band kind="cross" name="Cross1" height="5" dataset="columns" left="40" width="20" crosses="Header1 MasterData1"/>
        <band kind="child" name="Child1" height="3" parent="MasterData1"/>
        <band kind="groupFooter" name="GroupFooter1" height="6" group="GroupHeader1"/>
        <band kind="footer" name="Footer1" height="6" data="MasterData1"/>
        <band kind="summary" name="Summary1" height="6"/>
        <band kind="columnFooter" name="ColumnFooter1" height="4"/>
        <band kind="pageFooter" name="PageFooter1" height="8" printOnLastPage="false"/>
    </page>
    <page name="Sub" size="120x80">
        <band kind="data" name="SubData1" height="4" dataset="sub"/>
    </page>
</report>
)";

// Equality of the two templates shows that the writer drops nothing the reader had stored, and
// equality of the two texts that writing is repeatable. Neither would notice an attribute the
// reader ignores both times, which is why single values are checked afterwards.
TEST(TemplateFormat, RoundTripsEveryFeatureLosslessly)
{
    const Template first = readTemplate(EveryFeature, QStringLiteral("every.frf"));
    const QByteArray written = writeTemplate(first);
    const Template second = readTemplate(written, QStringLiteral("written.frf"));
    EXPECT_TRUE(first == second);
    EXPECT_EQ(writeTemplate(second), written);
    // What the reader made of it, checked where a writer or reader slip would show.
    const Band *data = second.findBand(QStringLiteral("masterdata1"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->columns, 3);
    EXPECT_DOUBLE_EQ(data->columnGap, 2.5);
    // Both the inner quotes and the line break must come through the XML unchanged.
    EXPECT_EQ(data->objects.front().text.text(), QStringLiteral("[ds.\"name\"]\nsecond line"));
    // The attribute lists "left bottom", and sides it doesn't list must stay off.
    EXPECT_TRUE(data->objects.front().frame.left && data->objects.front().frame.bottom && !data->objects.front().frame.top);
    // A5 is 148 by 210 mm upright; landscape swaps the sides. The custom size below is given as
    // width by height and has no orientation, so 120x80 stays as it is.
    EXPECT_EQ(second.pages.front().paperSize().toSize(), QSize(210, 148));
    EXPECT_EQ(second.pages.back().paperSize().toSize(), QSize(120, 80));
    // Nothing on the page itself marks it as a subreport; it counts as one because SubReport1
    // names it.
    EXPECT_TRUE(second.isSubreportPage(QStringLiteral("Sub")));
    const ReportObject &logo = second.findBand(QStringLiteral("Title1"))->objects.front();
    // The picture is held as decoded bytes, not as the base64 text of the file.
    EXPECT_EQ(logo.embedded, QByteArray::fromBase64("iVBORw0KGgo="));
}

TEST(TemplateFormat, SavesToAFileAndLoadsItBack)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Saved.frf"));
    const Template original = readTemplate(EveryFeature, QStringLiteral("every.frf"));
    saveTemplate(original, path);
    EXPECT_TRUE(loadTemplate(path) == original);
}

// One malformed template and the error it must give.
struct BrokenCase
{
    const char *xml;
    // Counted from 1, with each \n in the XML starting a new line.
    int line;
    // Where an expression is at fault, the message also gives a column, counted from 1 within the
    // whole text or attribute value. In "Sum: [1 +]" the closing bracket, where an operand is
    // missing, is character 10; in "a b" the stray b is character 3.
    const char *message; // a part of it
};

class BrokenTemplates : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenTemplates, NameTheFileAndTheLine)
{
    // Written out instead of EXPECT_THROW, because the fields of the caught error are checked too.
    // An error of another type isn't caught here and fails the test through gtest.
    try {
        readTemplate(GetParam().xml, QStringLiteral("Broken.frf"));
        FAIL() << "read without error";
    } catch (const TemplateError &error) {
        EXPECT_EQ(error.file(), QStringLiteral("Broken.frf"));
        EXPECT_EQ(error.line(), GetParam().line) << error.what();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(GetParam().message))) << error.what();
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Broken.frf, line %1: ").arg(GetParam().line)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTemplates,
    ::testing::Values(
        BrokenCase{"<report version=\"1\">\n<page>\n<band kind=\"data\" name=\"A\">\n</page>\n</report>", 4, "tag mismatch"},
        BrokenCase{"<?xml version=\"1.0\"?>\n<other/>", 2, "<report> expected"},
        BrokenCase{"<report version=\"9\"/>", 1, "Unknown template version"},
        BrokenCase{"<report version=\"1\">\n<page size=\"B7\"/>\n</report>", 2, "Unknown page size"},
        BrokenCase{"<report version=\"1\">\n<page>\n<band kind=\"middle\" name=\"A\"/>\n</page>\n</report>", 3, "Unknown band kind"},
        BrokenCase{"<report version=\"1\"><page>\n<band kind=\"data\" name=\"A\">\n<text left=\"0\" top=\"0\" width=\"1\" height=\"1\" colour=\"#000000\">x</text>\n</band></page></report>",
                   3, "Unknown attribute 'colour'"},
        BrokenCase{"<report version=\"1\"><page>\n<band kind=\"data\" name=\"A\" height=\"tall\"/>\n</page></report>", 2, "must be a number"},
        BrokenCase{"<report version=\"1\"><page>\n<band kind=\"data\" name=\"A\">\n\n<text left=\"0\" top=\"0\" width=\"1\" height=\"1\">Sum: [1 +]</text>\n</band></page></report>",
                   4, "column 10: Unexpected end"},
        BrokenCase{"<report version=\"1\"><page>\n<band kind=\"data\" name=\"A\" visible=\"a b\"/>\n</page></report>", 2, "visible of <band>, column 3"},
        BrokenCase{"<report version=\"1\"><page>\n<band kind=\"data\" name=\"A\"/>\n<band kind=\"footer\" name=\"F\" data=\"B\"/>\n</page></report>",
                   3, "names \"B\" as its data band"},
        BrokenCase{"<report version=\"1\"><page>\n<band kind=\"data\" name=\"A\"/>\n<band kind=\"title\" name=\"a\"/>\n</page></report>", 3, "Two bands"},
        BrokenCase{"<report version=\"1\"><page>\n<band kind=\"title\" name=\"T\">\n<subreport left=\"0\" top=\"0\" width=\"1\" height=\"1\" page=\"Nope\"/>\n</band></page></report>",
                   2, "page \"Nope\""},
        BrokenCase{"<report version=\"1\"><page>\n<band kind=\"title\" name=\"T\">\n<rectangle left=\"0\" top=\"0\" width=\"1\" height=\"1\" fill=\"reddish\"/>\n</band></page></report>",
                   3, "no colour"}));

// A file that can't be opened gives the same error type as a malformed one, so callers need a
// single handler.
TEST(TemplateFormat, ReportsAMissingFile)
{
    EXPECT_THROW(loadTemplate(QStringLiteral("/nonexistent/Waybill_Out.frf")), TemplateError);
}

} // namespace
