/*
 * Builds and recognises the two datagrams of server discovery: a fixed probe, and an answer made
 * of a prefix, the decimal port, one blank and the name.
 */
#include "common/DiscoveryProtocol.h"

#include <QRegularExpression>

namespace {

const QByteArray ProbeText = QByteArrayLiteral("VELTO-DISCOVER 1");
const QByteArray AnswerPrefix = QByteArrayLiteral("VELTO-SERVER 1 ");
// A server's name is a host name: letters, digits, dots, hyphens and underscores.
constexpr qsizetype MaxNameLength = 253;

} // namespace

namespace DiscoveryProtocol {

QByteArray probe()
{
    return ProbeText;
}

bool isProbe(const QByteArray &datagram)
{
    return datagram == ProbeText;
}

QByteArray answer(quint16 serverPort, const QString &serverName)
{
    return AnswerPrefix + QByteArray::number(serverPort) + ' ' + serverName.toLatin1();
}

std::optional<Answer> parseAnswer(const QByteArray &datagram)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,5}) ([A-Za-z0-9._-]{0,%1})$").arg(MaxNameLength));
    if (!datagram.startsWith(AnswerPrefix))
        return std::nullopt;
    // With the prefix cut off, "VELTO-SERVER 1 21102 alpha" is matched as "21102 alpha"; an empty
    // name also passes.
    const QRegularExpressionMatch match = shape.match(QString::fromLatin1(datagram.mid(AnswerPrefix.size())));
    if (!match.hasMatch())
        return std::nullopt;
    const uint port = match.captured(1).toUInt();
    // Five digits reach 99999, so the range is checked before narrowing: 65537 would otherwise
    // turn into port 1.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return Answer{quint16(port), match.captured(2)};
}

} // namespace DiscoveryProtocol
