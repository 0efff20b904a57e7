#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QHash>
#include <vector>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sheet {

// How a cell looks. A default format is the spreadsheet's own.
struct CellFormat
{
    bool bold = false;
    bool italic = false;
    double fontSize = 0;           // points; 0: the default
    QColor fontColor;              // invalid: the default
    QColor fill;                   // invalid: none
    Qt::Alignment alignment;       // left, right or centre; none: by value
    bool borders = false;          // thin lines all round
    QColor borderColor = Qt::black;
    QString numberFormat;          // in the spreadsheet's notation: "#,##0.00", "dd.mm.yyyy"

    bool operator==(const CellFormat &) const = default;
};

// Writes one sheet of an .xlsx workbook through libxlsxwriter, row by row:
// cells of a row may come in any order, but rows only go forward, which keeps
// the memory small for large lists.
class XlsxWriter
{
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // Throws SheetError when the workbook cannot be started.
    explicit XlsxWriter(const QString &path, const QString &sheetName = QStringLiteral("Sheet1"));
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // A format made ready once, for writers of many cells alike.
    struct Style
    {
        lxw_format *format = nullptr;
    };
    Style style(const CellFormat &format);

    // Each throws SheetError for a cell outside the sheet or behind a row already left.
    void writeText(int row, int column, const QString &text, const CellFormat &format = {});
    void writeText(int row, int column, const QString &text, Style style);
    void writeNumber(int row, int column, double value, const CellFormat &format = {});
    void writeNumber(int row, int column, double value, Style style);
    // Without a number format the date shows as dd.mm.yyyy (with the time when it has one).
    void writeDate(int row, int column, const QDateTime &value, const CellFormat &format = {});
    void writeDate(int row, int column, const QDateTime &value, Style style);
    void writeBlank(int row, int column, const CellFormat &format);
    // The format writeDate gives a date without a number format of its own.
    static CellFormat withDateFormat(CellFormat format, bool withTime);
    // Width in characters of the default font.
    void setColumnWidth(int column, double width);
    // The picture at its own size with its top-left corner on the cell.
    void insertPicture(int row, int column, const QImage &picture);
    // Finishes the file; throws SheetError when it could not be written.
    void close();

private:
    lxw_format *formatFor(const CellFormat &format);
    void check(int error, int row, int column) const;

    QString m_path;
    QByteArray m_temporaryFolder;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QHash<QString, lxw_format *> m_formats; // by CellFormat's key
    std::vector<std::unique_ptr<QByteArray>> m_pictures; // kept until close
    int m_lastRow = -1;
};

} // namespace sheet
