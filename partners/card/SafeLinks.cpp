/*
 * Turns text typed as a web or mail address into a QUrl, or into an empty one when it fails a
 * check.
 */
#include "partners/card/SafeLinks.h"

#include <QRegularExpression>

QUrl WebLink(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral("\\s"))))
        return {};
    // Anything naming a scheme must name http or https itself; "host:port" is no scheme.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
    const QRegularExpressionMatch named = scheme.match(text);
    const QString full = named.hasMatch() ? text : QStringLiteral("https://") + text;
    const QUrl url(full, QUrl::StrictMode);
    const QString urlScheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (urlScheme != u"http" && urlScheme != u"https")
        || !url.userInfo().isEmpty())
        return {};
    return url;
}

QUrl MailLink(const QString &typed)
{
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    const QString text = typed.trimmed();
    if (!address.match(text).hasMatch())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(text);
    return url;
}
