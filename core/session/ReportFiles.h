#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QUrl>
#include <functional>

// A report template as read from the reports folder, for the report engine.
struct ReportTemplate
{
    QString path;
    QByteArray content;
};

// The report engine's preview, installed by the shell.
void SetReportPreview(std::function<void(const ReportTemplate &report)> preview);

// Reads the template `fileName` from the reports folder of the report language
// into `report` and, with showIt, hands it to the preview. A name that is not
// a plain file name, or a template that cannot be read, answers false, after
// telling the user when warnMissing.
bool ShowRep(ReportTemplate &report, const QString &fileName, bool showIt, bool warnMissing);

// The page of `topic` (blank: "index") in the help of the interface language,
// or in the English help when that has none, as a file: URL. Empty when the
// topic is not a plain page name or its page lies outside the help folder.
QUrl HelpTopicUrl(const QString &topic, const QString &programFolder = QCoreApplication::applicationDirPath());
// Opens the page with the desktop's program for it. A page that is missing or
// cannot be opened is reported to the user; a refused topic only to the log.
bool ShowHelpTopic(const QString &topic, const QString &programFolder = QCoreApplication::applicationDirPath());

// The product texts of the branding bundle, empty while none is loaded.
QString GetBrandTitle();
QString GetBrandSubtitle();
QString GetBrandURL();
QString GetRightsLine();
