// Shows the help window on the staged page of a topic ("index" unless one is
// named), in the language VT_LOOK_LANG picks by its index in lng.ini (0
// English), for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookTexts.h"

#include "core/session/ClientSession.h"
#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "kit/widgets/HelpWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClientSession session;
    LookTexts texts;
    CurrentLangSelection().Lang = texts.manager().GetLngFile(texts.manager().ActiveLngIndex())->Name();
    SetHelpViewer(ShowHelpWindow);
    if (!ShowHelpTopic(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), stagedClientFolder()))
        return 1;
    return app.exec();
}
