/*
 * Round-trip and failure tests for the workbook writer and reader. The tests write files through
 * XlsxWriter, or lay down raw bytes, in a temporary folder, then read them with readWorkbook and
 * compare cells, types and error messages. A prepared .xls from the test data directory covers the
 * format XlsxWriter does not produce. The folder belongs to the fixture, so each test starts with
 * an empty one, and it is removed when the test ends.
 */
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/XlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <minizip/unzip.h>

using namespace sheet;

namespace {

class Spreadsheets : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Must return void, because ASSERT_TRUE leaves a function with a bare return; it ends this
    // helper, not the calling test. The content is flushed when the local QFile goes out of scope,
    // so the file is complete for the reader.
    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static bool zipHolds(const QString &archive, const char *part)
    {
        unzFile zip = unzOpen64(QFile::encodeName(archive).constData());
        // A null handle from a failed open short-circuits here and counts as "not found"; unzClose
        // below is then skipped too.
        const bool found = zip && unzLocateFile(zip, part, 0) == UNZ_OK;
        if (zip)
            unzClose(zip);
        return found;
    }

    QTemporaryDir m_folder;
};

TEST_F(Spreadsheets, ReadBackWhatTheWriterWroteWithItsTypes)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    XlsxWriter writer(path(QStringLiteral("list.xlsx")), QStringLiteral("Price list"));
    CellFormat title;
    title.bold = true;
    title.fontSize = 15;
    // The picture is anchored in row 0, which is still open for the title text that follows. From
    // here the rows go 0, 2, 3, 5, never back, as the writer requires.
    writer.insertPicture(0, 0, logo);
    writer.writeText(0, 2, QStringLiteral("ООО «Ромашка»"), title);
    CellFormat header;
    header.bold = true;
    header.fill = QColor(0x80, 0x80, 0x80);
    header.fontColor = Qt::white;
    header.borders = true;
    header.alignment = Qt::AlignHCenter;
    const QStringList captions{QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Day"), QStringLiteral("Moment")};
    for (int column = 0; column < captions.size(); ++column)
        writer.writeText(2, column, captions[column], header);
    CellFormat money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.alignment = Qt::AlignRight;
    // The outer spaces and the characters & < > are special in XML, so this text comes back
    // unchanged only if the writer escapes it and the reader keeps the white space.
    writer.writeText(3, 0, QStringLiteral("  Hammer & <nails>  "));
    writer.writeNumber(3, 1, 1234.5, money);
    // A leap day at midnight, written without a format: it has to come back as a plain QDate,
    // while the next cell, with a time, has to come back as a QDateTime exact to the second.
    writer.writeDate(3, 2, QDate(2024, 2, 29).startOfDay());
    writer.writeDate(3, 3, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 30)));
    writer.writeNumber(5, 1, -0.125);
    CellFormat isoDate;
    isoDate.numberFormat = QStringLiteral("yyyy-mm-dd");
    // The first day of the spreadsheet's 1900 date system, with serial number 1. Day numbers
    // before March 1900 are off by one against later ones, because the system counts a 29 February
    // 1900, so this date tests that correction.
    writer.writeDate(5, 2, QDate(1900, 1, 1).startOfDay(), isoDate);
    writer.setColumnWidth(0, 30);
    // The file is read only after close, which finishes it.
    writer.close();

    const Workbook workbook = readWorkbook(path(QStringLiteral("list.xlsx")));
    ASSERT_EQ(workbook.sheets.size(), 1);
    const Sheet &sheet = workbook.sheets.front();
    EXPECT_EQ(sheet.name, QStringLiteral("Price list"));
    EXPECT_EQ(sheet.cell(0, 2), QVariant(QStringLiteral("ООО «Ромашка»")));
    EXPECT_EQ(sheet.cell(2, 3), QVariant(QStringLiteral("Moment")));
    EXPECT_EQ(sheet.cell(3, 0), QVariant(QStringLiteral("  Hammer & <nails>  ")));
    EXPECT_EQ(sheet.cell(3, 1), QVariant(1234.5));
    EXPECT_EQ(sheet.cell(3, 2), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(sheet.cell(3, 3), QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 30))));
    // Row 4 was skipped by the writer, and a cell that was never written reads as a null QVariant.
    EXPECT_TRUE(sheet.cell(4, 0).isNull());
    EXPECT_EQ(sheet.cell(5, 1), QVariant(-0.125));
    EXPECT_EQ(sheet.cell(5, 2), QVariant(QDate(1900, 1, 1)));
    // The picture is no cell value, so it is looked for as a part of the zip package instead.
    EXPECT_TRUE(zipHolds(path(QStringLiteral("list.xlsx")), "xl/media/image1.png"));
}

TEST_F(Spreadsheets, ReadAnXlsMadeByAnotherTool)
{
    const Workbook workbook = readWorkbook(QStringLiteral(VT_SHEET_TESTS_DIR "/data/fixture.xls"));
    ASSERT_EQ(workbook.sheets.size(), 2);
    const Sheet &partners = workbook.sheets[0];
    EXPECT_EQ(partners.name, QStringLiteral("Partners"));
    ASSERT_EQ(partners.rows.size(), 4);
    EXPECT_EQ(partners.rows[0], (QVariantList{QStringLiteral("Name"), QStringLiteral("INN"), QStringLiteral("Balance"),
                                              QStringLiteral("Since"), QStringLiteral("Last call")}));
    EXPECT_EQ(partners.cell(1, 0), QVariant(QStringLiteral("ООО «Ромашка»")));
    // Whole numbers are expected as doubles too; this one would not fit a 32-bit int.
    EXPECT_EQ(partners.cell(1, 1), QVariant(7701234567.0));
    EXPECT_EQ(partners.cell(1, 2), QVariant(1234.56));
    EXPECT_EQ(partners.cell(1, 3), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(partners.cell(1, 4), QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))));
    // The row ends at its last filled cell, three values against the header's five, while the gap
    // in the middle stays as an invalid QVariant.
    EXPECT_EQ(partners.rows[2], (QVariantList{QStringLiteral("Smith & Sons"), QVariant(), -17.5}));
    EXPECT_EQ(partners.cell(3, 0), QVariant(QStringLiteral("Última")));
    EXPECT_EQ(partners.cell(3, 3), QVariant(QDate(1999, 12, 31)));
    EXPECT_EQ(workbook.sheets[1].cell(2, 1), QVariant(QStringLiteral("alone")));
}

TEST_F(Spreadsheets, RefuseDamagedAndForeignFilesClearly)
{
    writeFile(QStringLiteral("notes.xlsx"), "just some text, not a workbook");
    writeFile(QStringLiteral("empty.xls"), QByteArray());
    // Expected to fail differently from the plain text above: taken for an .xls by its first eight
    // bytes, then found damaged because of the filler behind them.
    writeFile(QStringLiteral("garbage.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x'));
    XlsxWriter writer(path(QStringLiteral("whole.xlsx")));
    for (int row = 0; row < 200; ++row)
        writer.writeText(row, 0, QStringLiteral("row %1 with some text to make the part large enough").arg(row));
    writer.close();
    QFile whole(path(QStringLiteral("whole.xlsx")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // A zip archive keeps its directory at the end, so the first half still begins like a workbook
    // but cannot be opened as one.
    writeFile(QStringLiteral("cut.xlsx"), whole.read(whole.size() / 2));
    const struct
    {
        QString file;
        const char *message;
    } cases[] = {
        {path(QStringLiteral("missing.xlsx")), "Cannot open"},
        {path(QStringLiteral("notes.xlsx")), "is not an .xlsx or .xls workbook"},
        {path(QStringLiteral("empty.xls")), "is not an .xlsx or .xls workbook"},
        {path(QStringLiteral("garbage.xls")), "is damaged or no .xls workbook"},
        {path(QStringLiteral("cut.xlsx")), "is damaged"},
        {QStringLiteral(VT_SHEET_TESTS_DIR "/data/make_fixture.py"), "is not an .xlsx or .xls workbook"},
    };
    for (const auto &broken : cases) {
        try {
            readWorkbook(broken.file);
            // Records the failure without leaving the loop, so the remaining files are still
            // tried.
            ADD_FAILURE() << "read " << broken.file.toStdString();
        } catch (const SheetError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(broken.message))) << error.what();
            EXPECT_TRUE(error.message().contains(broken.file)) << error.what();
        }
    }
}

TEST_F(Spreadsheets, RefuseCellsTheSheetCannotHold)
{
    XlsxWriter writer(path(QStringLiteral("bounds.xlsx")));
    writer.writeText(5, 0, QStringLiteral("five"));
    EXPECT_THROW(writer.writeText(4, 0, QStringLiteral("back")), SheetError);
    // Rows and columns count from 0, so MaxRows itself is the first row outside; the last valid
    // one is 1048575.
    EXPECT_THROW(writer.writeNumber(XlsxWriter::MaxRows, 0, 1), SheetError);
    EXPECT_THROW(writer.writeNumber(6, XlsxWriter::MaxColumns, 1), SheetError);
    // Row 6 is accepted only if the refused calls left the writer's position alone: had the write
    // to row MaxRows counted, row 6 would now lie behind it.
    writer.writeText(6, 1, QStringLiteral("still fine"));
    writer.close();
    EXPECT_EQ(readWorkbook(path(QStringLiteral("bounds.xlsx"))).sheets.front().cell(6, 1), QVariant(QStringLiteral("still fine")));
}

TEST_F(Spreadsheets, LeaveNoFileWhenWritingFailsOrStops)
{
    {
        // Destroyed at the end of the block without close, which must not leave a half-made file.
        XlsxWriter dropped(path(QStringLiteral("dropped.xlsx")));
        dropped.writeText(0, 0, QStringLiteral("never finished"));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("dropped.xlsx"))));
    // The missing folder is not reported by the constructor or by writing a cell; the error is
    // expected from close.
    XlsxWriter nowhere(QStringLiteral("/nonexistent/folder/list.xlsx"));
    nowhere.writeText(0, 0, QStringLiteral("x"));
    EXPECT_THROW(nowhere.close(), SheetError);
}

} // namespace
