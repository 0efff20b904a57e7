/*
 * Unpacks an .xlsx file with minizip and parses its XML parts into a Workbook. readXlsx() first
 * loads what the cells refer to, namely shared texts, date styles and the date system, into a
 * Context, and resolves sheet names to parts through the relationships. After that it streams each
 * sheet: readSheetData() walks the rows, readCell() the cells, cellValue() types the raw text and
 * storeCell() places it. Damage found on the way is thrown as a SheetError, so callers get a whole
 * workbook or none.
 */
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetReader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <minizip/unzip.h>

namespace sheet {

namespace {

// No part of a real workbook comes near this; a larger one is refused rather
// than unpacked into memory.
constexpr quint64 MaxPartSize = 256ull * 1024 * 1024;
// Columns A to XFD, the width of an .xlsx sheet; parseCellReference() refuses anything beyond,
// which also bounds the padding storeCell() adds to a row.
constexpr int MaxColumns = 16384;

class ZipArchive
{
public:
    explicit ZipArchive(const QString &path) : m_path(path)
    {
        m_zip = unzOpen64(QFile::encodeName(path).constData());
        if (!m_zip)
            throw SheetError(QStringLiteral("\"%1\" is damaged: its zip container cannot be read").arg(path));
    }
    ~ZipArchive() { unzClose(m_zip); }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // The 2 makes the name comparison ignore case. A successful search also makes the found entry
    // the archive's current one, which read() relies on.
    bool has(const QString &name) { return unzLocateFile(m_zip, name.toUtf8().constData(), 2) == UNZ_OK; }

    QByteArray read(const QString &name)
    {
        if (!has(name))
            throw SheetError(QStringLiteral("\"%1\" is no .xlsx workbook: it lacks %2").arg(m_path, name));
        // The calls from here on work on the entry that has() has just located, so no other lookup
        // may come in between.
        unz_file_info64 info{};
        // The declared size is checked before the buffer is allocated. The limit also keeps it
        // within the int that unzReadCurrentFile() returns.
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.uncompressed_size > MaxPartSize || unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw SheetError(QStringLiteral("\"%1\" is damaged: %2 cannot be unpacked").arg(m_path, name));
        QByteArray data(qsizetype(info.uncompressed_size), Qt::Uninitialized);
        const int read = unzReadCurrentFile(m_zip, data.data(), unsigned(data.size()));
        const int closed = unzCloseCurrentFile(m_zip);
        // A short read means the entry holds less than it declares; closing an entry that was read
        // to its end reports a checksum mismatch. Either way the data is refused.
        if (read != data.size() || closed != UNZ_OK)
            throw SheetError(QStringLiteral("\"%1\" is damaged: %2 cannot be unpacked").arg(m_path, name));
        return data;
    }

private:
    QString m_path;
    unzFile m_zip = nullptr;
};

void failOnXmlError(const QXmlStreamReader &xml, const QString &path, const QString &part)
{
    if (xml.hasError())
        throw SheetError(QStringLiteral("\"%1\" is damaged: %2, line %3: %4")
                             .arg(path, part)
                             .arg(xml.lineNumber())
                             .arg(xml.errorString()));
}

// Text of a string item: plain <t> or runs of <r><t>; phonetic runs left out.
QString readStringItem(QXmlStreamReader &xml)
{
    QString text;
    // The caller stands on the opening tag, <si> in the shared strings or <is> in a cell, and its
    // name tells which closing tag ends the item.
    const QString end = xml.name().toString();
    int skipDepth = 0;
    // readElementText() consumes the closing </t> too, so the closing tags seen here are those of
    // runs, phonetic blocks and the item. Two runs holding "Ab" and "cd" give "Abcd"; a <t> inside
    // <rPh> is passed over because skipDepth is then 1.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++skipDepth;
            else if (xml.name() == u"t" && skipDepth == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --skipDepth;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(const QByteArray &data, const QString &path)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        // An empty item is appended as well, because cells refer to these texts by position and a
        // dropped one would shift all that follow.
        if (xml.isStartElement() && xml.name() == u"si")
            strings << readStringItem(xml);
    }
    failOnXmlError(xml, path, QStringLiteral("sharedStrings.xml"));
    return strings;
}

// Whether a number format shows dates: the built-in date formats, or a code
// with day, month or year letters outside quotes and brackets.
bool isDateFormatCode(const QString &code)
{
    // Hour and second letters count too, so pure time formats pass as dates. "dd.mm.yyyy" is
    // settled by its first letter, while in [Red]0.00" days" the letters d, y and s stand in
    // brackets or quotes and the result is false.
    bool quoted = false;
    int bracket = 0;
    for (const QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            ++bracket;
        else if (!quoted && c == u']')
            --bracket;
        else if (!quoted && bracket == 0 && QStringLiteral("dDmMyYhHsS").contains(c))
            return true;
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// For each cell style: whether it shows a date.
std::vector<bool> readDateStyles(const QByteArray &data, const QString &path)
{
    // Cells name a style by its position among the <xf> elements of <cellXfs>. Other sections hold
    // <xf> elements as well, and counting those would shift the positions, hence inCellStyles.
    QHash<int, QString> customFormats;
    std::vector<int> styleFormats;
    QXmlStreamReader xml(data);
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt")
                customFormats.insert(xml.attributes().value(QLatin1StringView("numFmtId")).toInt(),
                                     xml.attributes().value(QLatin1StringView("formatCode")).toString());
            else if (xml.name() == u"cellXfs")
                inCellStyles = true;
            else if (inCellStyles && xml.name() == u"xf")
                styleFormats.push_back(xml.attributes().value(QLatin1StringView("numFmtId")).toInt());
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellStyles = false;
        }
    }
    failOnXmlError(xml, path, QStringLiteral("styles.xml"));
    // Resolved only after the whole part is read, so the order of its sections does not matter. A
    // format code given in the file takes precedence over the built-in meaning of the same id.
    std::vector<bool> dateStyles;
    for (int id : styleFormats)
        dateStyles.push_back(customFormats.contains(id) ? isDateFormatCode(customFormats.value(id)) : isBuiltInDateFormat(id));
    return dateStyles;
}

// A spreadsheet date serial as a date (or date and time). The 1900 system
// counts a 29 February 1900 that never was.
QVariant dateFromSerial(double serial, bool from1904)
{
    // A number outside the range of dates is handed back as the plain number instead of failing
    // the whole file.
    if (serial < 0 || serial > 2958466)
        return serial;
    const double days = std::floor(serial);
    // Rounded to whole milliseconds, since day fractions are seldom exact in binary: 0.75 gives
    // 64800000, which is 18:00.
    const qint64 milliseconds = qint64(std::llround((serial - days) * 86400000.0));
    // The base moves back one day after the false leap day. Serial 59 counted from 31 December
    // 1899 is 28 February 1900, and serial 61 counted from 30 December is 1 March. The 1904 system
    // has no such gap and counts from 0.
    QDate base = from1904 ? QDate(1904, 1, 1) : (serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const QDate date = base.addDays(qint64(days));
    if (milliseconds == 0)
        return date;
    // In the 1900 system a fraction without whole days is a time of day, so 0.75 becomes the QTime
    // 18:00, whereas 45292.75 becomes 1 January 2024, 18:00.
    if (days == 0 && !from1904)
        return QTime(0, 0).addMSecs(int(milliseconds));
    return QDateTime(date, QTime(0, 0)).addMSecs(milliseconds);
}

// "BC12" → column 54 (from 0), row 11; false when the reference is no cell.
bool parseCellReference(QStringView reference, int &column, int &row)
{
    // The letters are digits in base 26 running from 1 to 26. For "BC12", B gives 2 and C gives 2
    // * 26 + 3 = 55, so the column is 54 after the final decrement. Both outputs are overwritten
    // even when the result is false.
    column = 0;
    qsizetype i = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    row = reference.mid(i).toInt(&ok) - 1;
    --column;
    return ok && i > 0 && column >= 0 && column < MaxColumns && row >= 0;
}

// What the cells of all sheets share. readXlsx() fills it completely before the first sheet is
// read; the path serves the error messages.
struct Context
{
    QString path;
    QStringList sharedStrings;
    std::vector<bool> dateStyles;
    bool from1904 = false;
};

QVariant cellValue(const QString &type, int style, const QString &raw, const QString &inlineText, const Context &context)
{
    // Has to precede the check for an empty raw value, because inline text comes from <is> and
    // such a cell normally has no <v>.
    if (type == u"inlineStr")
        return inlineText;
    if (raw.isEmpty())
        return QVariant();
    // The raw value is an index into the shared texts, counted from 0; one outside the list is
    // treated as damage rather than as an empty cell.
    if (type == u"s") {
        bool ok = false;
        const int index = raw.toInt(&ok);
        if (!ok || index < 0 || index >= context.sharedStrings.size())
            throw SheetError(QStringLiteral("\"%1\" is damaged: a cell names shared text %2, which is missing").arg(context.path, raw));
        return context.sharedStrings[index];
    }
    // Text results of formulas and error values such as #DIV/0! are both kept as text.
    if (type == u"str" || type == u"e")
        return raw;
    if (type == u"b")
        return raw == u"1";
    // What remains is taken as a number, and text that does not parse as one is returned
    // unchanged. Only here does the style matter: it decides between a date and a plain number,
    // and -1 stands for a cell without a style.
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (style >= 0 && size_t(style) < context.dateStyles.size() && context.dateStyles[size_t(style)])
        return dateFromSerial(number, context.from1904);
    return number;
}

void storeCell(Sheet &sheet, int row, int column, const QVariant &value)
{
    // Skipping nulls keeps cells that carry only formatting from lengthening the sheet, so rows
    // and sheet end at their last filled cell.
    if (value.isNull())
        return;
    // Gaps are padded up to the target: the first value at row 4, column 2 creates five rows, the
    // last with three cells. A second value for the same cell replaces the first.
    while (sheet.rows.size() <= row)
        sheet.rows.append(QVariantList());
    QVariantList &cells = sheet.rows[row];
    while (cells.size() <= column)
        cells.append(QVariant());
    cells[column] = value;
}

void readCell(QXmlStreamReader &xml, Sheet &sheet, int row, int &nextColumn, const Context &context)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    // The reference is optional; a cell without one takes the column after its predecessor. The
    // row is the one given by the enclosing <row>.
    int column = nextColumn;
    int referencedRow = row;
    if (attributes.hasAttribute(QLatin1StringView("r")) && !parseCellReference(attributes.value(QLatin1StringView("r")), column, referencedRow))
        throw SheetError(QStringLiteral("\"%1\" is damaged: bad cell reference \"%2\"").arg(context.path, attributes.value(QLatin1StringView("r"))));
    const QString type = attributes.value(QLatin1StringView("t")).toString();
    const int style = attributes.hasAttribute(QLatin1StringView("s")) ? attributes.value(QLatin1StringView("s")).toInt() : -1;
    QString raw;
    QString inlineText;
    // The loop ends at the cell's closing tag, which works because each branch consumes its child
    // element entirely.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v")
            raw = xml.readElementText();
        else if (xml.name() == u"is")
            inlineText = readStringItem(xml);
        else
            xml.skipCurrentElement();
    }
    storeCell(sheet, row, column, cellValue(type, style, raw, inlineText, context));
    nextColumn = column + 1;
}

void readSheetData(const QByteArray &data, Sheet &sheet, const Context &context)
{
    QXmlStreamReader xml(data);
    int nextRow = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"row")
            continue;
        bool ok = false;
        // Row numbers in the file count from 1, and ok is only meaningful when the attribute is
        // present, which is why the check below asks for it again. A row without a number follows
        // the one before it: after r="5", index 4, comes index 5.
        const int row = xml.attributes().hasAttribute(QLatin1StringView("r")) ? xml.attributes().value(QLatin1StringView("r")).toInt(&ok) - 1 : nextRow;
        if (xml.attributes().hasAttribute(QLatin1StringView("r")) && (!ok || row < 0 || row >= 1048576))
            throw SheetError(QStringLiteral("\"%1\" is damaged: bad row number").arg(context.path));
        int nextColumn = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"c")
                readCell(xml, sheet, row, nextColumn, context);
            else
                xml.skipCurrentElement();
        }
        nextRow = row + 1;
    }
    failOnXmlError(xml, context.path, sheet.name);
}

// The r:id of a sheet, whatever prefix the file gives its namespace.
QString relationOf(const QXmlStreamAttributes &attributes)
{
    // name() is the local name without its prefix, so "r:id" matches while the sheet's own
    // "sheetId" does not.
    for (const QXmlStreamAttribute &attribute : attributes)
        if (attribute.name() == u"id")
            return attribute.value().toString();
    return QString();
}

QString partPath(const QString &target)
{
    // Zip entries have no leading slash, so an absolute "/xl/worksheets/sheet1.xml" just loses it.
    // A relative "worksheets/sheet1.xml" is relative to the folder of workbook.xml and gets "xl/"
    // in front.
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

} // namespace

Workbook readXlsx(const QString &path)
{
    ZipArchive zip(path);
    Context context;
    context.path = path;
    // Shared texts and styles are optional parts. Without them the lists stay empty, and numbers
    // are then not read as dates.
    if (zip.has(QStringLiteral("xl/sharedStrings.xml")))
        context.sharedStrings = readSharedStrings(zip.read(QStringLiteral("xl/sharedStrings.xml")), path);
    if (zip.has(QStringLiteral("xl/styles.xml")))
        context.dateStyles = readDateStyles(zip.read(QStringLiteral("xl/styles.xml")), path);

    // Maps relationship ids to part names. It has to be filled before workbook.xml is parsed, as
    // the sheets there are looked up in it at once.
    QHash<QString, QString> targets;
    QXmlStreamReader relations(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relations.atEnd()) {
        relations.readNext();
        if (relations.isStartElement() && relations.name() == u"Relationship")
            targets.insert(relations.attributes().value(QLatin1StringView("Id")).toString(), relations.attributes().value(QLatin1StringView("Target")).toString());
    }
    failOnXmlError(relations, path, QStringLiteral("workbook.xml.rels"));

    Workbook workbook;
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/workbook.xml")));
    // Names and targets are only collected here; the sheets are read after the loop, when from1904
    // is settled.
    QList<QPair<QString, QString>> sheets;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"workbookPr")
            context.from1904 = attributes.value(QLatin1StringView("date1904")) == u"1" || attributes.value(QLatin1StringView("date1904")) == u"true";
        else if (xml.name() == u"workbookView")
            workbook.activeSheet = attributes.value(QLatin1StringView("activeTab")).toInt();
        else if (xml.name() == u"sheet")
            sheets.append({attributes.value(QLatin1StringView("name")).toString(), targets.value(relationOf(attributes))});
    }
    failOnXmlError(xml, path, QStringLiteral("workbook.xml"));
    if (sheets.isEmpty())
        throw SheetError(QStringLiteral("\"%1\" holds no sheet").arg(path));
    for (const auto &[name, target] : sheets) {
        Sheet sheet;
        sheet.name = name;
        if (target.isEmpty())
            throw SheetError(QStringLiteral("\"%1\" is damaged: the sheet \"%2\" has no part").arg(path, name));
        readSheetData(zip.read(partPath(target)), sheet, context);
        workbook.sheets.append(sheet);
    }
    // The list is known to hold a sheet at this point, so the upper bound is at least 0, as
    // std::clamp requires. An activeTab of 7 in a workbook of three sheets becomes 2.
    workbook.activeSheet = std::clamp(workbook.activeSheet, 0, int(workbook.sheets.size()) - 1);
    return workbook;
}

} // namespace sheet
