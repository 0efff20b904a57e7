/*
 * Shows a message through the installed box or, while none is installed, writes it to stderr and
 * the server log as one line, its line breaks turned into spaces.
 */
#include "server/SrvMessage.h"

#include "server/SrvLog.h"

#include <iostream>

namespace {

SrvMessageBox &installedBox()
{
    static SrvMessageBox box;
    return box;
}

} // namespace

void SetSrvMessageBox(SrvMessageBox box)
{
    installedBox() = std::move(box);
}

void ShowSrvMessage(const QString &text, const QString &caption, SrvMessageKind kind)
{
    if (installedBox()) {
        installedBox()(text, caption, kind);
        return;
    }
    const QString line = caption + QStringLiteral(": ") + QString(text).replace(u'\n', u' ');
    std::cerr << "Velto_Server: " << line.toStdString() << std::endl;
    WriteSrvLog(line, 0);
}
