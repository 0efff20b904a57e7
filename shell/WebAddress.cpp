/*
 * Opens web addresses in the desktop's browser and builds the tutorial's address from the
 * configured host.
 */
#include "shell/WebAddress.h"

#include "core/diagnostics/WebRequests.h"

#include <QDesktopServices>

bool OpenWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return false;
    return QDesktopServices::openUrl(url);
}

QUrl TutorialUrl()
{
    const QString host = MakerWebHost();
    if (host.isEmpty())
        return {};
    // A bare host gets https in front. One that names its scheme keeps it, and the test below then
    // turns away http.
    QUrl url(host.contains(QStringLiteral("://")) ? host : QStringLiteral("https://") + host, QUrl::StrictMode);
    if (url.scheme() != u"https" || url.host().isEmpty())
        return {};
    // Replaces any path that came with the host.
    url.setPath(QStringLiteral("/tutorial"));
    return url;
}
