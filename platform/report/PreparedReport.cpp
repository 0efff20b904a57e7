/*
 * Saves prepared pages to a binary file and reads them back. The format has no field tags: each
 * write function and its read counterpart must handle the same fields in the same order with the
 * same integer widths. Readers don't throw; they mark the stream as corrupt, which ends the list
 * loops, and loadPreparedReport checks the status once at the end. A damaged file therefore never
 * yields a partial report.
 */
#include "platform/report/PreparedReport.h"

#include "platform/report/ReportError.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace report {

namespace {

constexpr quint32 Magic = 0x56525031; // "VRP1"
// Loading accepts exactly this number, so raise it whenever the fields or their order change.
constexpr quint16 Version = 1;
// Bounds that no real report reaches; a larger count means a damaged file.
constexpr quint32 MaxCount = 10'000'000;

void writeFont(QDataStream &out, const FontSpec &font)
{
    out << font.family << font.size << font.bold << font.italic << font.underline;
}

void readFont(QDataStream &in, FontSpec &font)
{
    in >> font.family >> font.size >> font.bold >> font.italic >> font.underline;
}

void writeChart(QDataStream &out, const ChartData &chart)
{
    // Enums and sizes are cast to fixed widths, so that the file does not depend on the platform's
    // own.
    out << qint32(chart.kind) << chart.legend << chart.dateFormat << quint32(chart.slices.size());
    for (const ChartData::Slice &slice : chart.slices)
        out << slice.label << slice.value;
    out << quint32(chart.series.size());
    for (const ChartData::Series &series : chart.series) {
        out << series.name << quint32(series.points.size());
        for (const ChartData::Point &point : series.points)
            out << point.date << point.value;
    }
}

// Reads a count and then that many elements, stopping at the first fault, so
// that a damaged count never reserves memory for nothing.
template<typename T, typename Read>
void readList(QDataStream &in, std::vector<T> &list, Read read)
{
    // Starts at 0, so a failed read gives an empty list. A count over the limit sets the status,
    // which keeps the loop below from running at all. With a count of 5 and data for two, the
    // third read fails and the loop ends there, leaving a half-read element that the loader
    // discards with the rest.
    quint32 count = 0;
    in >> count;
    if (count > MaxCount)
        in.setStatus(QDataStream::ReadCorruptData);
    list.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i)
        read(list.emplace_back());
}

void readChart(QDataStream &in, ChartData &chart)
{
    qint32 kind = 0;
    in >> kind >> chart.legend >> chart.dateFormat;
    // An unknown chart kind is read as a pie, whereas readItem treats an unknown object kind as
    // damage.
    chart.kind = kind == qint32(ChartKind::Line) ? ChartKind::Line : ChartKind::Pie;
    readList(in, chart.slices, [&](ChartData::Slice &slice) { in >> slice.label >> slice.value; });
    readList(in, chart.series, [&](ChartData::Series &series) {
        in >> series.name;
        readList(in, series.points, [&](ChartData::Point &point) { in >> point.date >> point.value; });
    });
}

void writeItem(QDataStream &out, const DrawItem &item)
{
    out << qint32(item.kind) << item.name << item.rect << item.fill << item.frame.left << item.frame.top
        << item.frame.right << item.frame.bottom << item.frame.width << item.frame.color << item.color << item.lines;
    writeFont(out, item.font);
    out << qint32(item.alignment) << item.lineHeight << item.picture << item.keepAspect << item.code << item.showText
        << item.checked << item.lineWidth << item.radius;
    writeChart(out, item.chart);
}

void readItem(QDataStream &in, DrawItem &item)
{
    qint32 kind = 0;
    qint32 alignment = 0;
    in >> kind >> item.name >> item.rect >> item.fill >> item.frame.left >> item.frame.top >> item.frame.right
        >> item.frame.bottom >> item.frame.width >> item.frame.color >> item.color >> item.lines;
    // Chart is the upper bound: a kind numbered after it would be refused until this check is
    // widened.
    if (kind < 0 || kind > qint32(ObjectKind::Chart))
        in.setStatus(QDataStream::ReadCorruptData);
    item.kind = ObjectKind(kind);
    readFont(in, item.font);
    in >> alignment >> item.lineHeight >> item.picture >> item.keepAspect >> item.code >> item.showText >> item.checked
        >> item.lineWidth >> item.radius;
    item.alignment = Qt::Alignment(alignment);
    readChart(in, item.chart);
}

} // namespace

void savePreparedReport(const PreparedReport &report, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure on the
    // way leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    QDataStream out(&file);
    // Fixes how Qt encodes its own types, such as images and colours, whatever Qt version is
    // running. Must equal the version set in loadPreparedReport.
    out.setVersion(QDataStream::Qt_6_4);
    out << Magic << Version << report.title << quint32(report.pages.size());
    for (const PreparedPage &page : report.pages) {
        out << page.paperSize << quint32(page.items.size());
        for (const DrawItem &item : page.items)
            writeItem(out, item);
    }
    // The stream is tested first, so a failed write is never committed.
    if (out.status() != QDataStream::Ok || !file.commit())
        throw ReportError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

PreparedReport loadPreparedReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    // A file too short for these fields leaves zeros in them and is refused here too.
    if (magic != Magic || version != Version)
        throw ReportError(QStringLiteral("\"%1\" is not a prepared report").arg(path));
    PreparedReport report;
    in >> report.title;
    readList(in, report.pages, [&](PreparedPage &page) {
        in >> page.paperSize;
        readList(in, page.items, [&](DrawItem &item) { readItem(in, item); });
    });
    // Bytes left over after the last page also count as damage.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        throw ReportError(QStringLiteral("The prepared report \"%1\" is damaged").arg(path));
    return report;
}

} // namespace report
