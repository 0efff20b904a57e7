/*
 * Writes a workbook of one sheet through libxlsxwriter, holding little of it in memory. The
 * constructor opens the workbook, the write methods pass cells on with a cached library format,
 * and close() produces the file. Cells have to come in ascending row order, because in
 * constant-memory mode a row is flushed once a later one begins; m_lastRow enforces this. Unless
 * close() succeeds, the destructor or the failing step removes the file, so a partial one is not
 * left for a reader.
 */
#include "platform/sheet/XlsxWriter.h"

#include "platform/sheet/SheetError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace sheet {

namespace {

lxw_color_t colorOf(const QColor &color)
{
    // QRgb carries alpha in its top byte while the library expects plain 0xRRGGBB, so the mask
    // drops it.
    return lxw_color_t(color.rgb() & 0xFFFFFF);
}

QString keyOf(const CellFormat &format)
{
    // Joins the format's fields into one cache key; bold without italic begins with "10|". A field
    // missing here would let two different formats share one entry. The number format goes in with
    // the last call, so percent signs in it are not taken for placeholders.
    return QStringLiteral("%1%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(format.bold)
        .arg(format.italic)
        .arg(format.fontSize)
        .arg(format.fontColor.isValid() ? format.fontColor.name() : QString())
        .arg(format.fill.isValid() ? format.fill.name() : QString())
        .arg(int(format.alignment))
        .arg(format.borders)
        .arg(format.borderColor.name(), format.numberFormat);
}

} // namespace

XlsxWriter::XlsxWriter(const QString &path, const QString &sheetName) : m_path(path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The options hold a bare pointer to the folder name, so its bytes live in a member rather
    // than in a temporary.
    m_temporaryFolder = QFile::encodeName(QDir::tempPath());
    options.tmpdir = m_temporaryFolder.data();
    m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!m_workbook)
        throw SheetError(QStringLiteral("Cannot start the workbook \"%1\"").arg(path));
    // Sheet names in Excel are limited to 31 characters, and the library rejects longer ones.
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.left(31).toUtf8().constData());
    if (!m_sheet) {
        // A throwing constructor means no destructor call, so the workbook is released and its
        // file removed here.
        workbook_close(m_workbook);
        m_workbook = nullptr;
        QFile::remove(path);
        throw SheetError(QStringLiteral("Cannot add the sheet \"%1\"").arg(sheetName));
    }
}

// A writer dropped without close() leaves no half-written file behind.
XlsxWriter::~XlsxWriter()
{
    if (m_workbook) {
        workbook_close(m_workbook);
        // Comes after workbook_close(), since that call both frees the workbook and writes the
        // file.
        QFile::remove(m_path);
    }
}

// Takes an int so that library results and the writers' own row-order error go through one path.
// Positions are reported counting from 1: row 4, column 2 reads as row 5, column 3.
void XlsxWriter::check(int error, int row, int column) const
{
    if (error == LXW_NO_ERROR)
        return;
    throw SheetError(QStringLiteral("Cannot write the cell at row %1, column %2 of \"%3\": %4")
                         .arg(row + 1)
                         .arg(column + 1)
                         .arg(m_path, QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

// Returns null for the default look, which the library takes as no format. Other looks are created
// once per key and reused by later cells. The workbook owns the formats, so the pointers, and any
// Style holding one, must not be used after close().
lxw_format *XlsxWriter::formatFor(const CellFormat &format)
{
    if (format == CellFormat())
        return nullptr;
    const QString key = keyOf(format);
    if (lxw_format *known = m_formats.value(key))
        return known;
    lxw_format *made = workbook_add_format(m_workbook);
    if (format.bold)
        format_set_bold(made);
    if (format.italic)
        format_set_italic(made);
    if (format.fontSize > 0)
        format_set_font_size(made, format.fontSize);
    if (format.fontColor.isValid())
        format_set_font_color(made, colorOf(format.fontColor));
    if (format.fill.isValid()) {
        format_set_pattern(made, LXW_PATTERN_SOLID);
        format_set_bg_color(made, colorOf(format.fill));
    }
    // The first matching flag wins, in the order right, centre, left; with none of them set the
    // library's own alignment applies.
    if (format.alignment & Qt::AlignRight)
        format_set_align(made, LXW_ALIGN_RIGHT);
    else if (format.alignment & Qt::AlignHCenter)
        format_set_align(made, LXW_ALIGN_CENTER);
    else if (format.alignment & Qt::AlignLeft)
        format_set_align(made, LXW_ALIGN_LEFT);
    if (format.borders) {
        format_set_border(made, LXW_BORDER_THIN);
        format_set_border_color(made, colorOf(format.borderColor));
    }
    if (!format.numberFormat.isEmpty())
        format_set_num_format(made, format.numberFormat.toUtf8().constData());
    m_formats.insert(key, made);
    return made;
}

// Lets a caller resolve a look once and reuse it for many cells, which saves building the key per
// cell.
XlsxWriter::Style XlsxWriter::style(const CellFormat &format)
{
    return Style{formatFor(format)};
}

CellFormat XlsxWriter::withDateFormat(CellFormat format, bool withTime)
{
    // A number format set by the caller is kept. Without a date format the cell would show the
    // bare serial number.
    if (format.numberFormat.isEmpty())
        format.numberFormat = withTime ? QStringLiteral("dd.mm.yyyy hh:mm") : QStringLiteral("dd.mm.yyyy");
    return format;
}

void XlsxWriter::writeText(int row, int column, const QString &text, const CellFormat &format)
{
    writeText(row, column, text, style(format));
}

void XlsxWriter::writeText(int row, int column, const QString &text, Style style)
{
    // The order check comes first, so the library is not called for a row already left behind.
    // After row 5, row 5 is still accepted and row 4 throws. m_lastRow moves only when check()
    // returns.
    check(row < m_lastRow ? LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE
                          : worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                                   style.format),
          row, column);
    m_lastRow = row;
}

void XlsxWriter::writeNumber(int row, int column, double value, const CellFormat &format)
{
    writeNumber(row, column, value, style(format));
}

void XlsxWriter::writeNumber(int row, int column, double value, Style style)
{
    check(row < m_lastRow ? LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE
                          : worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, style.format),
          row, column);
    m_lastRow = row;
}

void XlsxWriter::writeDate(int row, int column, const QDateTime &value, const CellFormat &format)
{
    // A value at exactly midnight is shown as a date alone, any other with hours and minutes.
    writeDate(row, column, value, style(withDateFormat(format, value.time() != QTime(0, 0))));
}

// The style is used as it stands, with no date format added, so the caller has to put one into it.
void XlsxWriter::writeDate(int row, int column, const QDateTime &value, Style style)
{
    // The seconds field is fractional and carries the milliseconds: 30 s and 250 ms become 30.25.
    lxw_datetime when{value.date().year(), value.date().month(), value.date().day(),
                      value.time().hour(), value.time().minute(), value.time().second() + value.time().msec() / 1000.0};
    check(row < m_lastRow ? LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE
                          : worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &when, style.format),
          row, column);
    m_lastRow = row;
}

void XlsxWriter::writeBlank(int row, int column, const CellFormat &format)
{
    // The library ignores a blank without a format, so the default look writes no cell, yet the
    // row still counts for the order.
    check(row < m_lastRow ? LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE
                          : worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), formatFor(format)),
          row, column);
    m_lastRow = row;
}

void XlsxWriter::setColumnWidth(int column, double width)
{
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr), 0, column);
}

void XlsxWriter::insertPicture(int row, int column, const QImage &picture)
{
    auto png = std::make_unique<QByteArray>();
    QBuffer buffer(png.get());
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        throw SheetError(QStringLiteral("The picture for \"%1\" cannot be stored").arg(m_path));
    check(worksheet_insert_image_buffer(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                        reinterpret_cast<const unsigned char *>(png->constData()), size_t(png->size())),
          row, column);
    // The encoded bytes are kept until close() has written the file. Holding them through a
    // pointer keeps each QByteArray in place when the list grows.
    m_pictures.push_back(std::move(png));
}

void XlsxWriter::close()
{
    // The member is cleared before anything can fail, because workbook_close() frees the workbook
    // even when it reports an error. A second close() and the destructor then find nothing to do.
    lxw_workbook *workbook = std::exchange(m_workbook, nullptr);
    if (!workbook)
        return;
    const lxw_error error = workbook_close(workbook);
    m_pictures.clear();
    if (error != LXW_NO_ERROR) {
        // The destructor no longer acts at this point, so the failed file is removed here.
        QFile::remove(m_path);
        throw SheetError(QStringLiteral("Cannot write \"%1\": %2").arg(QFileInfo(m_path).absoluteFilePath(),
                                                                        QString::fromUtf8(lxw_strerror(error))));
    }
}

} // namespace sheet
