// Shows the help window on the staged page of a topic ("index" unless one is
// named), in the language VT_LOOK_LANG picks by its index in lng.ini (0
// English), for a person to look at. Built, not run by the tests.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/TxLngManager.h"
#include "core/session/ClientSession.h"
#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "kit/widgets/HelpWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClientSession session;
    TxLngManager texts;
    texts.setCfgFile(QDir(stagedClientFolder()).filePath(QStringLiteral("LNG/lng.ini")));
    texts.setActive(true);
    texts.setDefaultSection(QStringLiteral("Common"));
    texts.setActiveLngIndex(qEnvironmentVariableIntValue("VT_LOOK_LANG"));
    SetLangManager(&texts);
    CurrentLangSelection().Lang = texts.GetLngFile(texts.ActiveLngIndex())->Name();
    SetHelpViewer(ShowHelpWindow);
    if (!ShowHelpTopic(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), stagedClientFolder()))
        return 1;
    return app.exec();
}
