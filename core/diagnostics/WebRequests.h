#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Progress of one exchange: bytes received so far and expected (-1: unknown).
using HttpProgress = std::function<void(qint64 received, qint64 total)>;

// The maker's web host, as this computer's user set it: the value "WebHost"
// under Software\Fenwald\Dorna, "https://host[:port]" or a bare "host[:port]".
// Empty unless set, and then the client sends nothing to the maker.
QString MakerWebHost();

// One exchange with the maker's web host over HTTPS: a form POST of the lines
// of `body` (one name=value a line) when it is not blank, otherwise a GET of
// `path` ("/dv.php", a path on that host and nothing else). The user agent is
// the client's version line. Blocks, with the busy cursor, until the answer or
// until no data came for `readTimeoutMs`. True with the response text in
// `answer`; false with the reason in `answer`, never an exception: the host is
// not set (nothing is sent), it is not an HTTPS address, the path would leave
// the host, or the exchange failed. `transport` replaces the network access
// of the call when given.
bool HttpRequest(const QString &path, const QString &body, const HttpProgress &onWork, int readTimeoutMs,
                 QString &answer, QNetworkAccessManager *transport = nullptr);

// Starts a GET of `path` on the maker's web host over HTTPS with `manager`,
// on the same terms as HttpRequest, and answers the reply, which the caller
// owns and reads once it has finished; without cookies either way. Null with
// the reason in `refusal` when nothing may be sent.
QNetworkReply *StartHttpGet(QNetworkAccessManager &manager, const QString &path, int readTimeoutMs,
                            QString &refusal);
