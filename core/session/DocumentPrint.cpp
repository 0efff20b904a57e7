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

void PrintDocument(const DocumentPrintRequest &request)
{
    if (const DocumentPrinter &printer = installedPrinter()) {
        printer(request);
        return;
    }
    ShowMessageDlg(DocumentPrinterMissingText(), mdkInformation, mdbOk);
}

void PrintDocument(int repKind, int wbillid)
{
    PrintDocument(DocumentPrintRequest{.repKind = repKind, .id = wbillid});
}
