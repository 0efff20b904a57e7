#include "core/session/ReportFiles.h"

#include "common/BrandingBundle.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/session/LangSettings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

bool filesTrace = false;
const int FilesUnit = RegisterUnit(QStringLiteral("ReportFiles"), filesTrace, QStringLiteral("report templates and help"));

const QString EnglishCode = QStringLiteral("ENG");
// The product texts are short lines: the branding kept them to 255 characters.
constexpr qsizetype BrandTextLength = 255;

std::function<void(const ReportTemplate &)> &reportPreview()
{
    static std::function<void(const ReportTemplate &)> installed;
    return installed;
}

// A name of one file of a folder: no separator, no way up.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."))
           && !name.contains(QChar(0));
}

// Whether an existing file, its links followed, lies inside `folder`.
bool liesInside(const QString &path, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalPath.startsWith(canonicalFolder + u'/');
}

std::optional<ReportTemplate> readTemplate(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || !isPlainFileName(fileName))
        return std::nullopt;
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !liesInside(path, folder) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReportTemplate{path, file.readAll()};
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

void SetReportPreview(std::function<void(const ReportTemplate &)> preview)
{
    reportPreview() = std::move(preview);
}

bool ShowRep(ReportTemplate &report, const QString &fileName, bool showIt, bool warnMissing)
{
    TDEBUG_SCOPE(filesTrace, FilesUnit, "qmFun.ShowRep");
    const std::optional<ReportTemplate> loaded = readTemplate(CurrentLangSelection().ReportsPath, fileName);
    if (!loaded) {
        if (warnMissing)
            ShowMessageDlg(GetLangTextDef(QStringLiteral("RepNotFound")) + QStringLiteral(" \"") + fileName + u'"',
                           mdkError, mdbOk);
        return false;
    }
    report = *loaded;
    if (showIt) {
        if (reportPreview())
            reportPreview()(report);
        else
            WriteToLog(QStringLiteral("ShowRep: no report preview for ") + report.path);
    }
    return true;
}

QUrl HelpTopicUrl(const QString &topic, const QString &programFolder)
{
    const QString trimmed = topic.trimmed();
    const QString page = (trimmed.isEmpty() ? QStringLiteral("index") : trimmed) + QStringLiteral(".html");
    if (!isPlainFileName(page))
        return {};
    const QString lang = CurrentLangSelection().Lang;
    for (const QString &code : {lang.isEmpty() ? EnglishCode : lang, EnglishCode}) {
        const QString folder = helpFolder(programFolder, code);
        const QString path = QDir(folder).filePath(page);
        if (QFileInfo::exists(path))
            return liesInside(path, folder) ? QUrl::fromLocalFile(path) : QUrl();
    }
    // No page in either help: the English address, which the opener reports as missing.
    return QUrl::fromLocalFile(QDir(helpFolder(programFolder, EnglishCode)).filePath(page));
}

bool ShowHelpTopic(const QString &topic, const QString &programFolder)
{
    TDEBUG_SCOPE(filesTrace, FilesUnit, "qmFun.ShowHelpTopic");
    const QUrl url = HelpTopicUrl(topic, programFolder);
    if (url.isEmpty()) {
        WriteToLog(QStringLiteral("ShowHelpTopic: refused topic \"%1\"").arg(topic));
        return false;
    }
    if (QFileInfo::exists(url.toLocalFile()) && QDesktopServices::openUrl(url))
        return true;
    ShowMessageDlg(url.toString() + u'\n' + GetLangText(QStringLiteral("Common"), QStringLiteral("Err_HelpNotOpened")),
                   mdkError, mdbOk);
    return false;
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
