/*
 * Picks the parser for a workbook by the file's first eight bytes rather than its extension, so a
 * renamed file still opens, and content that matches neither signature ends in a SheetError.
 */
#include "platform/sheet/SheetReader.h"

#include "platform/sheet/SheetError.h"

#include <QFile>

namespace sheet {

Workbook readWorkbook(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    const QByteArray start = file.read(8);
    file.close();
    if (start.startsWith("PK\x03\x04"))
        return readXlsx(path);
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return readXls(path);
    throw SheetError(QStringLiteral("\"%1\" is not an .xlsx or .xls workbook").arg(path));
}

} // namespace sheet
