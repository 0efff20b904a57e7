// Measures a 10,000-row, eight-column list with groups, group totals, a grand
// total and "Page N of M" footers, prepared and written to PDF. Prints the
// median of several runs; the PDF of the last run is kept when a path is given.

#include "platform/data/TMemoryDataSet.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Rows is a multiple of Groups, so fill() gives every group the same length: 10000 / 50 = 200
// rows.
constexpr int Rows = 10000;
constexpr int Groups = 50;
// An odd count leaves one middle element after sorting: index 7 / 2 = 3, the fourth of seven.
constexpr int Runs = 7;

// Builds one text object of a band. `extra` goes in as raw attributes and `content` as raw element
// text; nothing is escaped here, so both must already be valid XML.
QString cell(const QString &name, double left, double width, const QString &content, const QString &extra = {})
{
    return QStringLiteral("<text name=\"%1\" left=\"%2\" top=\"0\" width=\"%3\" height=\"5\" frame=\"all\" %4>%5</text>")
        .arg(name)
        .arg(left)
        .arg(width)
        .arg(extra, content);
}

QByteArray listTemplate()
{
    const QString right = QStringLiteral("align=\"right\"");
    const QString money = QStringLiteral("align=\"right\" format=\",0.00\"");
    // Name, left, width and content of each column. Each left is the previous left plus its width
    // (97 + 18 = 115, 115 + 22 = 137), ending at 162 + 28 = 190, the width of the title. Changing
    // a width means moving every later column, and also the totals below, which are placed by the
    // same numbers.
    const QString columns[][4] = {
        {QStringLiteral("No"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("[Line]")},
        {QStringLiteral("Code"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("[goods.code]")},
        {QStringLiteral("Name"), QStringLiteral("30"), QStringLiteral("55"), QStringLiteral("[goods.name]")},
        {QStringLiteral("Unit"), QStringLiteral("85"), QStringLiteral("12"), QStringLiteral("[goods.unit]")},
        {QStringLiteral("Amount"), QStringLiteral("97"), QStringLiteral("18"), QStringLiteral("[goods.amount]")},
        {QStringLiteral("Price"), QStringLiteral("115"), QStringLiteral("22"), QStringLiteral("[goods.price]")},
        {QStringLiteral("Sum"), QStringLiteral("137"), QStringLiteral("25"), QStringLiteral("[goods.amount * goods.price]")},
        {QStringLiteral("Date"), QStringLiteral("162"), QStringLiteral("28"), QStringLiteral("[format(goods.day, 'dd.MM.yyyy')]")},
    };
    QString header;
    QString row;
    for (const auto &column : columns) {
        // The H prefix keeps a header cell's name apart from the data cell's: HAmount over Amount.
        header += cell(QStringLiteral("H") + column[0], column[1].toDouble(), column[2].toDouble(), column[0],
                       QStringLiteral("bold=\"true\" fill=\"#E0E0E0\""));
        const bool numeric = column[0] == u"Amount" || column[0] == u"Price" || column[0] == u"Sum";
        row += cell(column[0], column[1].toDouble(), column[2].toDouble(), column[3], numeric ? money : QString());
    }
    // The four-argument arg() fills all markers in one pass, so %3 serves both totals and text
    // inside the inserted cells is not scanned for markers again. The bands refer to each other by
    // name, so renaming MasterData1 or GroupHeader1 means changing the references too. The group
    // total starts at 97 and is 18 + 22 + 25 = 65 wide, so it ends at 162, the right edge of the
    // Sum column, as the grand total does.
    return QStringLiteral(
               "<report version=\"1\" title=\"Goods list\"><page name=\"P\">"
               "<band kind=\"title\" name=\"Title1\" height=\"10\"><text left=\"0\" top=\"0\" width=\"190\" height=\"8\" size=\"14\" bold=\"true\">Goods list</text></band>"
               "<band kind=\"columnHeader\" name=\"ColumnHeader1\" height=\"5\">%1</band>"
               "<band kind=\"groupHeader\" name=\"GroupHeader1\" height=\"6\" data=\"MasterData1\" condition=\"goods.grp\">"
               "<text left=\"0\" top=\"0\" width=\"190\" height=\"6\" bold=\"true\" fill=\"#F7F7F7\" frame=\"all\">[goods.grp]</text></band>"
               "<band kind=\"data\" name=\"MasterData1\" height=\"5\" dataset=\"goods\">%2</band>"
               "<band kind=\"groupFooter\" name=\"GroupFooter1\" height=\"5\" group=\"GroupHeader1\">"
               "<text left=\"97\" top=\"0\" width=\"65\" height=\"5\" %3 bold=\"true\">[sum(goods.amount * goods.price)]</text></band>"
               "<band kind=\"summary\" name=\"Summary1\" height=\"6\">"
               "<text left=\"0\" top=\"0\" width=\"162\" height=\"6\" %3 bold=\"true\">Total: [sum(goods.amount * goods.price)]</text></band>"
               "<band kind=\"pageFooter\" name=\"PageFooter1\" height=\"6\">"
               "<text left=\"0\" top=\"1\" width=\"190\" height=\"5\" %4>Page [Page] of [TotalPages]</text></band>"
               "</page></report>")
        .arg(header, row, money, right)
        .toUtf8();
}

void fill(TMemoryDataSet &goods)
{
    goods.addField(QStringLiteral("grp"), TFieldType::String, 40);
    goods.addField(QStringLiteral("code"), TFieldType::String, 20);
    goods.addField(QStringLiteral("name"), TFieldType::String, 80);
    goods.addField(QStringLiteral("unit"), TFieldType::String, 10);
    goods.addField(QStringLiteral("amount"), TFieldType::Float);
    goods.addField(QStringLiteral("price"), TFieldType::Decimal, 0, 15, 2);
    goods.addField(QStringLiteral("day"), TFieldType::Date);
    goods.createDataSet();
    for (int i = 0; i < Rows; ++i) {
        goods.append();
        // The integer division never decreases as i grows, so the rows of a group stay together: i
        // = 199 gives 9950 / 10000 = 0, Group 1; i = 200 gives 1, Group 2; the last row gives
        // Group 50.
        goods.fieldByName(u"grp")->setValue(QStringLiteral("Group %1").arg(i * Groups / Rows + 1));
        goods.fieldByName(u"code")->setValue(QStringLiteral("A-%1").arg(100000 + i));
        goods.fieldByName(u"name")->setValue(QStringLiteral("Goods item number %1").arg(i));
        goods.fieldByName(u"unit")->setValue(QStringLiteral("pcs"));
        goods.fieldByName(u"amount")->setValue(1 + i % 17);
        // The cents are padded to two digits: i = 5 gives 15.05, where unpadded digits would give
        // 15.5.
        goods.fieldByName(u"price")->setValue(QStringLiteral("%1.%2").arg(10 + i % 300).arg(i % 100, 2, 10, QChar(u'0')));
        goods.fieldByName(u"day")->setValue(QDate(2024, 1, 1).addDays(i % 365));
        goods.post();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TMemoryDataSet goods;
    fill(goods);
    report::Report report;
    report.load(listTemplate(), QStringLiteral("bench.frf"));
    // The name must match the dataset attribute and the goods prefix in the template's
    // expressions.
    report.bindDataSet(QStringLiteral("goods"), &goods);
    QTemporaryDir folder;
    // Without an argument the PDF goes into the temporary folder, which is deleted with its
    // contents when main ends.
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.filePath(QStringLiteral("bench.pdf"));
    std::vector<qint64> times;
    std::vector<qint64> prepareTimes;
    size_t pages = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const report::PreparedReport prepared = report.prepare();
        // The timer keeps running after this reading, so the time taken after exportPdf covers
        // layout and writing together. Filling the rows and loading the template are outside both.
        prepareTimes.push_back(timer.elapsed());
        report::exportPdf(prepared, path);
        times.push_back(timer.elapsed());
        pages = prepared.pages.size();
    }
    // The two lists are sorted independently, so the medians may come from different runs, and
    // their difference is not exactly the median time of writing the PDF.
    std::sort(times.begin(), times.end());
    std::sort(prepareTimes.begin(), prepareTimes.end());
    std::printf("%d rows, %zu pages: median %lld ms to PDF (layout %lld ms), target under 2000 ms\n", Rows, pages,
                static_cast<long long>(times[times.size() / 2]), static_cast<long long>(prepareTimes[prepareTimes.size() / 2]));
    return 0;
}
