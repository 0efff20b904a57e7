/*
 * Turns SIGTERM and SIGINT into a Qt event that quits the application, with one signal set shared
 * by the blocking and the reading side, since signalfd reliably receives only signals that are
 * blocked.
 */
#include "server/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t terminationSignals()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    return blocked;
}

} // namespace

void blockTerminationSignals()
{
    const sigset_t blocked = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

void quitOnTerminationSignals(QCoreApplication &app)
{
    const sigset_t blocked = terminationSignals();
    const int descriptor = ::signalfd(-1, &blocked, SFD_CLOEXEC | SFD_NONBLOCK);
    if (descriptor < 0)
        return;
    auto *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [descriptor, &app] {
        signalfd_siginfo info;
        // Empties the descriptor; as it is non-blocking, the read fails once nothing is pending,
        // and the loop ends.
        while (::read(descriptor, &info, sizeof info) == sizeof info) {
        }
        app.quit();
    });
}
