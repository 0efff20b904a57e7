/*
 * Finds report templates and help pages on disk and passes them to callbacks the program has
 * installed. ShowRep gets a template through readTemplate, loads it into the caller's report and
 * may hand it to PreviewReport; ShowHelpTopic turns a topic into a file URL with HelpTopicUrl and
 * gives it to the viewer. Both paths check the requested name with isPlainFileName and the file
 * found with liesInside, which follows links. The two callbacks are shared state, to be installed
 * before the first call that should show something.
 */
#include "core/session/ReportFiles.h"

#include "common/BrandingBundle.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/session/LangSettings.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

bool filesTrace = false;
const int FilesUnit = RegisterUnit(QStringLiteral("ReportFiles"), filesTrace, QStringLiteral("report templates and help"));

const QString EnglishCode = QStringLiteral("ENG");
const QString IndexTopic = QStringLiteral("index");
// Built from IndexTopic at start-up, so it has to stay below it: the statics of one file are
// initialized from top to bottom.
const QString MainPage = IndexTopic + QStringLiteral(".html");
// The product texts are short lines: the branding kept them to 255 characters.
constexpr qsizetype BrandTextLength = 255;

std::function<void(report::Report &)> &reportPreview()
{
    static std::function<void(report::Report &)> installed;
    return installed;
}

std::function<void(const QUrl &)> &helpViewer()
{
    static std::function<void(const QUrl &)> installed;
    return installed;
}

// A name of one file of a folder: no separator, no way up.
bool isPlainFileName(const QString &name)
{
    // Two dots are refused anywhere in the name, so "a..b.html" fails as well as "../b.html".
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."))
           && !name.contains(QChar(0));
}

// Whether an existing file, its links followed, lies inside `folder`.
bool liesInside(const QString &path, const QString &folder)
{
    // canonicalFilePath answers an empty string for something that does not exist, hence the test
    // for an empty folder. The added slash keeps the folder "/rep" from accepting "/rep2/a".
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalPath.startsWith(canonicalFolder + u'/');
}

// The names in which the system asks for its templates differ in letter case
// from place to place: the folder's file of that name in any case answers.
QString templatePath(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    // The exact name wins where two files differ in letter case alone.
    if (dir.exists(fileName))
        return dir.filePath(fileName);
    for (const QString &present : dir.entryList(QDir::Files))
        if (present.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(present);
    return QString();
}

std::optional<QByteArray> readTemplate(const QString &folder, const QString &fileName, QString &path)
{
    if (folder.isEmpty() || !isPlainFileName(fileName))
        return std::nullopt;
    path = templatePath(folder, fileName);
    QFile file(path);
    // The exists() test in templatePath also accepts a directory, so isFile is needed here. The
    // folder check comes before open, so a template linked from elsewhere is not read.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !liesInside(path, folder) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString helpFolder(const QString &programFolder, const QString &langCode)
{
    return QDir(programFolder).filePath(QStringLiteral("Help/%1/HTML").arg(langCode));
}

QString brandText(BrandingBundle::TextId id)
{
    return BrandingBundle::text(id).left(BrandTextLength);
}

} // namespace

void SetReportPreview(std::function<void(report::Report &)> preview)
{
    reportPreview() = std::move(preview);
}

void SetHelpViewer(std::function<void(const QUrl &page)> viewer)
{
    helpViewer() = std::move(viewer);
}

bool ShowRep(report::Report &report, const QString &fileName, bool showIt, bool warnMissing)
{
    TDEBUG_SCOPE(filesTrace, FilesUnit, "qmFun.ShowRep");
    const LangSelection &languages = CurrentLangSelection();
    QString path;
    const std::optional<QByteArray> content = readTemplate(languages.ReportsPath, fileName, path);
    if (!content) {
        // Clears the report, so that a caller who ignores the answer does not go on with an
        // earlier template.
        report.clear();
        if (warnMissing)
            ShowMessageDlg(GetLangTextDef(QStringLiteral("RepNotFound")) + QStringLiteral(" \"") + fileName + u'"',
                           mdkError, mdbOk);
        return false;
    }
    try {
        report.load(*content, path);
    } catch (const report::TemplateError &error) {
        WriteToLog(QStringLiteral("ShowRep: ") + QString::fromUtf8(error.what()));
        ShowMessageDlg(QString::fromUtf8(error.what()), mdkError, mdbOk);
        return false;
    }
    // The locale follows the report language, not the interface language, and must be in place
    // before the preview.
    report.setLocale(LocaleOfLanguage(languages.RepLang));
    if (showIt)
        PreviewReport(report);
    // True means loaded, not shown: without an installed preview the answer is the same.
    return true;
}

void PreviewReport(report::Report &report)
{
    if (reportPreview())
        reportPreview()(report);
    else
        WriteToLog(QStringLiteral("ShowRep: no preview to show %1").arg(report.fileName()));
}

QUrl HelpTopicUrl(const QString &topic, const QString &programFolder)
{
    const QString trimmed = topic.trimmed();
    const QString page = (trimmed.isEmpty() ? IndexTopic : trimmed) + QStringLiteral(".html");
    if (!isPlainFileName(page))
        return {};
    const QString lang = CurrentLangSelection().Lang;
    // The page is sought in both languages before the main page. For topic "prices" and language
    // "RUS" the order is RUS/prices.html, ENG/prices.html, RUS/index.html, ENG/index.html.
    const QStringList codes{lang.isEmpty() ? EnglishCode : lang, EnglishCode};
    // A topic without a page of its own opens the main page.
    for (const QString &name : {page, MainPage}) {
        for (const QString &code : codes) {
            const QString folder = helpFolder(programFolder, code);
            const QString path = QDir(folder).filePath(name);
            // The first existing file decides: if it lies outside its help folder, the topic is
            // refused with an empty URL and no later folder is tried.
            if (QFileInfo::exists(path))
                return liesInside(path, folder) ? QUrl::fromLocalFile(path) : QUrl();
        }
    }
    // No help at all: the English main page's address, which the viewer reports as missing.
    return QUrl::fromLocalFile(QDir(helpFolder(programFolder, EnglishCode)).filePath(MainPage));
}

bool ShowHelpTopic(const QString &topic, const QString &programFolder)
{
    TDEBUG_SCOPE(filesTrace, FilesUnit, "qmFun.ShowHelpTopic");
    const QUrl url = HelpTopicUrl(topic, programFolder);
    if (url.isEmpty()) {
        WriteToLog(QStringLiteral("ShowHelpTopic: refused topic \"%1\"").arg(topic));
        return false;
    }
    // Catches the fallback address of HelpTopicUrl, which is answered without a test that the page
    // exists.
    if (!QFileInfo::exists(url.toLocalFile())) {
        const QString notOpened = GetLangText(QStringLiteral("Common"), QStringLiteral("Err_HelpNotOpened"));
        ShowMessageDlg(url.toString() + u'\n' + notOpened, mdkError, mdbOk);
        return false;
    }
    if (helpViewer())
        helpViewer()(url);
    else
        WriteToLog(QStringLiteral("ShowHelpTopic: no viewer to show %1").arg(url.toString()));
    return true;
}

QString GetBrandTitle()
{
    return brandText(BrandingBundle::ProductTitle);
}

QString GetBrandSubtitle()
{
    return brandText(BrandingBundle::Subtitle);
}

QString GetBrandURL()
{
    return brandText(BrandingBundle::WebAddress);
}

QString GetRightsLine()
{
    return brandText(BrandingBundle::RightsHolder);
}
