#pragma once

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/history/Register.h"
#include "core/session/DocumentPrint.h"
#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "kit/forms/FormRegistry.h"
#include "platform/report/Report.h"

#include <QDir>

// A history dialog on the shared real server, with the English report
// templates as the build ships them, and the documents handed to the printer
// and the prints shown kept for the test to look at.
template<typename Dialog>
class HistoryDialogTest : public CatalogDialogTest<Dialog>
{
protected:
    void SetUp() override
    {
        CatalogDialogTest<Dialog>::SetUp();
        if (!Forms().find(QStringLiteral("TfrmMatMove")))
            RegisterHistoryForms(Forms());
        CurrentLangSelection().RepLang = QStringLiteral("ENG");
        CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/ENG/"));
        SetDocumentPrinter([this](const DocumentPrintRequest &request) {
            printedDocuments.append({request.repKind, request.id});
        });
        SetReportPreview([this](report::Report &report) {
            printedTexts.clear();
            const report::PreparedReport prepared = report.prepare();
            for (const report::PreparedPage &page : prepared.pages)
                for (const report::DrawItem &item : page.items)
                    printedTexts.append(item.text());
        });
    }
    void TearDown() override
    {
        SetDocumentPrinter(nullptr);
        SetReportPreview({});
        CatalogDialogTest<Dialog>::TearDown();
    }

    // Opens the dialog on goods `matid` as every opener does.
    Dialog &open(int matid, int filterWid = 0, const QDateTime &onDate = QDateTime(QDate(2024, 3, 31), QTime(12, 0)))
    {
        this->dialog = std::make_unique<Dialog>();
        this->dialog->SetParentName(QStringLiteral("fmWMat"));
        this->dialog->SetOnDate(onDate);
        this->dialog->FilterWID = filterWid;
        this->dialog->setid(matid);
        this->dialog->show();
        return *this->dialog;
    }

    // Every text the last print put on its pages, joined.
    QString printed() const { return printedTexts.join(u'\n'); }

    QList<std::pair<int, int>> printedDocuments;
    QStringList printedTexts;
};
