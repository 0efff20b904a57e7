#pragma once

#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "testsupport/client/WebTestSettings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The text of a PDF as pdftotext lays it out.
inline QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A report language folder of the staged client with its index.
struct ReportLanguage
{
    const char *folder;
    int index;
};

inline void PrintTo(const ReportLanguage &language, std::ostream *out)
{
    *out << language.folder;
}

inline const ReportLanguage ReportLanguages[] = {{"ENG", 0}, {"RUS", 1}, {"UKR", 2}, {"ESP", 3}};

// The sum in words needs the session's base currency and report language.
class PrintVariables : public WebTestSettings
{
protected:
    void SetUp() override
    {
        WebTestSettings::SetUp();
        CurrentLangSelection().RepLangIndex = 0;
    }
};

// Reports of one language folder, shown into a PDF of the test's folder.
class PrintedPages : public WebTestSettings, public ::testing::WithParamInterface<ReportLanguage>
{
protected:
    void SetUp() override
    {
        WebTestSettings::SetUp();
        CurrentLangSelection().RepLang = QString::fromLatin1(GetParam().folder);
        CurrentLangSelection().RepLangIndex = GetParam().index;
        CurrentLangSelection().ReportsPath = QDir(qEnvironmentVariable("VT_STAGE_DIR"))
                                                 .filePath(QStringLiteral("client/Reports/%1/").arg(GetParam().folder));
        SetReportPreview([this](report::Report &report) {
            m_locale = report.locale();
            report::exportPdf(report.prepare(), pdfPath());
        });
    }
    void TearDown() override
    {
        SetReportPreview(nullptr);
        WebTestSettings::TearDown();
    }

    QString pdfPath() const { return m_dir.filePath(QStringLiteral("printed.pdf")); }
    QString printedText() const { return pdfText(pdfPath()); }

    // The locale the last report was printed in.
    QLocale m_locale;
};

// While it lives, the client's prints go in English to a PDF of its own folder.
class EnglishPdfPrints
{
public:
    EnglishPdfPrints() : m_kept(CurrentLangSelection())
    {
        CurrentLangSelection().RepLang = QStringLiteral("ENG");
        CurrentLangSelection().RepLangIndex = 0;
        CurrentLangSelection().ReportsPath =
            QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/Reports/ENG/"));
        SetReportPreview([this](report::Report &report) { report::exportPdf(report.prepare(), pdfPath()); });
    }
    ~EnglishPdfPrints()
    {
        SetReportPreview(nullptr);
        CurrentLangSelection() = m_kept;
    }
    EnglishPdfPrints(const EnglishPdfPrints &) = delete;
    EnglishPdfPrints &operator=(const EnglishPdfPrints &) = delete;

    // The text of the last print, its blanks simplified; the next print starts afresh.
    QString takeText() const
    {
        const QString text = pdfText(pdfPath()).simplified();
        QFile::remove(pdfPath());
        return text;
    }

private:
    QString pdfPath() const { return m_dir.filePath(QStringLiteral("printed.pdf")); }

    LangSelection m_kept;
    QTemporaryDir m_dir;
};
