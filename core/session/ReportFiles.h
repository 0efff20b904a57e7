#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUrl>
#include <functional>

namespace report {
class Report;
}

// Shows a loaded report. The program installs its preview window at start
// (ShowReportWindow, kit/widgets/ReportWindow.h); tests put their own in its
// place. While none is installed a report is not shown, only logged.
void SetReportPreview(std::function<void(report::Report &report)> preview);

// Loads the template `fileName` from the reports folder of the report language
// into `report` (found whatever the letter case of its name) and, with showIt,
// previews it. A name that is not a plain file name, or a template that is
// missing, answers false, after telling the user when warnMissing. A template
// that cannot be read is always reported, naming the file and the line; a
// report that fails while it is prepared is reported too.
bool ShowRep(report::Report &report, const QString &fileName, bool showIt, bool warnMissing);
// Previews a report that ShowRep loaded without showing it.
void PreviewReport(report::Report &report);

// Shows a help page. The program installs its help window at start
// (ShowHelpWindow, kit/widgets/HelpWindow.h); tests put their own in its place.
// While none is installed a page is not shown, only logged.
void SetHelpViewer(std::function<void(const QUrl &page)> viewer);

// The page of `topic` (blank: "index", the main page) in the help of the
// interface language, or in the English help when that has none; a topic
// without a page in either has the main page. A file: URL; empty when the
// topic is not a plain page name or its page lies outside the help folder.
QUrl HelpTopicUrl(const QString &topic, const QString &programFolder = QCoreApplication::applicationDirPath());
// Shows the topic's page in the help viewer. A help without even its main
// page is reported to the user; a refused topic only to the log.
bool ShowHelpTopic(const QString &topic, const QString &programFolder = QCoreApplication::applicationDirPath());

// The product texts of the branding bundle, empty while none is loaded.
QString GetBrandTitle();
QString GetBrandSubtitle();
QString GetBrandURL();
QString GetRightsLine();
