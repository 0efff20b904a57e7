/*
 * Trims the text, matches it whole against one pattern and only then builds the link.
 */
#include "partners/card/pages/MailLink.h"

#include <QRegularExpression>

std::optional<QUrl> MailtoUrl(const QString &address)
{
    // Static, so the pattern is built once; the domain "b.c" matches, "b" does not.
    static const QRegularExpression plainAddress(
        QStringLiteral(R"(^[^\s@<>()\[\]\\,;:"/?#&%]+@[^\s@<>()\[\]\\,;:"/?#&%.]+(\.[^\s@<>()\[\]\\,;:"/?#&%.]+)+$)"));
    const QString trimmed = address.trimmed();
    if (!plainAddress.match(trimmed).hasMatch())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(trimmed);
    return url;
}
