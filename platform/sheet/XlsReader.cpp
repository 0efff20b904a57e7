/*
 * Turns an .xls file into a Workbook through the freexl library. An XlsFile owns the library
 * handle for the length of readXls(), which first turns away password-protected and sheetless
 * files, then builds the sheets one by one in file order. The calls that fetch sheet data pass
 * their result codes through XlsFile::check(), so a failure midway throws and the partly built
 * workbook is dropped.
 */
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetReader.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace sheet {

namespace {

class XlsFile
{
public:
    explicit XlsFile(const QString &path) : m_path(path)
    {
        const int opened = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (opened != FREEXL_OK) {
            // The destructor does not run for an object whose constructor throws, so the handle
            // has to be closed here.
            freexl_close(m_handle);
            throw SheetError(QStringLiteral("\"%1\" is damaged or no .xls workbook (code %2)").arg(path).arg(opened));
        }
    }

    bool isProtected() const
    {
        unsigned int protection = 0;
        return freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
               && protection == FREEXL_BIFF_OBFUSCATED;
    }
    ~XlsFile() { freexl_close(m_handle); }
    XlsFile(const XlsFile &) = delete;
    XlsFile &operator=(const XlsFile &) = delete;

    void check(int result, const QString &what) const
    {
        if (result != FREEXL_OK)
            throw SheetError(QStringLiteral("\"%1\" is damaged: %2 cannot be read (code %3)").arg(m_path, what).arg(result));
    }

    const void *handle() const { return m_handle; }

private:
    QString m_path;
    const void *m_handle = nullptr;
};

QVariant valueOf(const FreeXL_CellValue &cell)
{
    // Integers become double so that callers meet a single number type. Dates and times arrive
    // from freexl as text, so "2024-03-05" is parsed into a QDate. Cell types not listed, empty
    // cells among them, become a null QVariant.
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return QVariant();
    }
}

Sheet readSheet(const XlsFile &file, unsigned short index)
{
    Sheet sheet;
    const char *name = nullptr;
    file.check(freexl_get_worksheet_name(file.handle(), index, &name), QStringLiteral("a sheet name"));
    sheet.name = QString::fromUtf8(name);
    // The dimension and cell calls below act on the library's currently selected sheet, so the
    // selection has to come first.
    file.check(freexl_select_active_worksheet(file.handle(), index), sheet.name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    file.check(freexl_worksheet_dimensions(file.handle(), &rows, &columns), sheet.name);
    for (unsigned int row = 0; row < rows; ++row) {
        QVariantList cells;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            file.check(freexl_get_cell_value(file.handle(), row, column, &cell), sheet.name);
            cells.append(valueOf(cell));
        }
        // Drops the empty tail but keeps inner gaps, which hold the columns in place: 5, null, 7,
        // null, null becomes 5, null, 7.
        while (!cells.isEmpty() && cells.last().isNull())
            cells.removeLast();
        sheet.rows.append(cells);
    }
    // Empty rows between filled ones stay, since a row's index is its position in the sheet.
    while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty())
        sheet.rows.removeLast();
    return sheet;
}

} // namespace

// The file's own choice of the sheet it opens on is not offered by the reader
// library; the first sheet stands for it.
Workbook readXls(const QString &path)
{
    XlsFile file(path);
    if (file.isProtected())
        throw SheetError(QStringLiteral("\"%1\" is protected by a password").arg(path));
    unsigned int count = 0;
    file.check(freexl_get_info(file.handle(), FREEXL_BIFF_SHEET_COUNT, &count), QStringLiteral("the sheet count"));
    if (count == 0)
        throw SheetError(QStringLiteral("\"%1\" holds no sheet").arg(path));
    Workbook workbook;
    for (unsigned int index = 0; index < count; ++index)
        workbook.sheets.append(readSheet(file, static_cast<unsigned short>(index)));
    return workbook;
}

} // namespace sheet
