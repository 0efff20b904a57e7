/*
 * Opens the report preview with its texts read afresh from the language tables on every call, so a
 * change of language shows in the next preview.
 */
#include "kit/widgets/ReportWindow.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QApplication>

void ShowReportWindow(report::Report &report)
{
    try {
        // activeWindow() is null when none of the program's windows has the focus, so the preview
        // may get no parent.
        report::showPreview(report, QApplication::activeWindow(), ReportPreviewTexts());
    } catch (const report::ReportError &error) {
        // Only ReportError ends here as a message; any other exception goes on to the caller.
        ShowMessageDlg(error.message(), mdkError, mdbOk);
    }
}

report::PreviewTexts ReportPreviewTexts()
{
    const auto text = [](const char *key) { return GetLangText(QStringLiteral("Preview"), QString::fromLatin1(key)); };
    report::PreviewTexts texts;
    texts.title = text("Title");
    texts.firstPage = text("FirstPage");
    texts.priorPage = text("PriorPage");
    texts.nextPage = text("NextPage");
    texts.lastPage = text("LastPage");
    texts.pageOf = text("PageOf");
    texts.pageWidth = text("PageWidth");
    texts.wholePage = text("WholePage");
    texts.find = text("Find");
    texts.notFound = text("NotFound");
    texts.print = text("Print");
    texts.exportPdf = text("ExportPdf");
    texts.save = text("Save");
    texts.open = text("Open");
    texts.close = text("Close");
    texts.preparing = text("Preparing");
    // This text comes from "Common", while the others share the "Preview" section.
    texts.cancel = GetLangText(QStringLiteral("Common"), QStringLiteral("Cancel"));
    texts.pdfFiles = text("PdfFiles");
    texts.preparedReports = text("PreparedReports");
    return texts;
}
