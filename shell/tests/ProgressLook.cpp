// Shows the progress window of a long server task over a window of the
// program while a slow call waits for the server, its clock and bar running,
// for a person to look at; the program ends with the call. Built, not run by
// the tests: shell_progress_look [text key of section Common] [seconds].

#include "testsupport/client/LookSession.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/session/ClientShell.h"
#include "core/session/ProgressScope.h"
#include "shell/DornaShell.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString textKey = args.value(1, QStringLiteral("Upgrading"));
    const int seconds = args.value(2, QStringLiteral("8")).toInt();
    LookSession look{SeedBuilder()};
    if (!look.isLoggedIn())
        return 1;
    DornaShell shell(stagedClientFolder());
    SetClientShell(&shell);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velto"));
    window.resize(640, 360);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    window.show();
    QTimer::singleShot(300, [&] {
        try {
            const ProgressScope progress(GetLangText(QStringLiteral("Common"), textKey), ProgressScope::Uncounted);
            OpenProvider(look.connection(), QStringLiteral("pTestWait_Get"),
                         {{QStringLiteral("ms"), seconds * 1000}, {QStringLiteral("answer"), 1}});
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
        QApplication::quit();
    });
    const int result = QApplication::exec();
    SetClientShell(nullptr);
    return result;
}
