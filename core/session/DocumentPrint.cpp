#include "core/session/DocumentPrint.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"

namespace {

DocumentPrinter &installedPrinter()
{
    static DocumentPrinter printer;
    return printer;
}

} // namespace

void SetDocumentPrinter(DocumentPrinter printer)
{
    installedPrinter() = std::move(printer);
}

bool HasDocumentPrinter()
{
    return static_cast<bool>(installedPrinter());
}

QString DocumentPrinterMissingText()
{
    return GetLangText(QStringLiteral("Common"), QStringLiteral("NoDocPrinter"));
}

void PrintDocument(int repKind, int wbillid)
{
    if (const DocumentPrinter &printer = installedPrinter()) {
        printer(repKind, wbillid);
        return;
    }
    ShowMessageDlg(DocumentPrinterMissingText(), mdkInformation, mdbOk);
}
