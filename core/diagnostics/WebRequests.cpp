#include "core/diagnostics/WebRequests.h"

#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "platform/settings/SettingsStore.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace {

bool netTrace = false;
const int NetUnit = RegisterUnit(QStringLiteral("xNetUtils"), netTrace, QStringLiteral("web requests"));

const QString WebHostValue = QStringLiteral("WebHost");
const QString HttpsScheme = QStringLiteral("https");
// A caller that names no time-out still never waits for ever.
constexpr int DefaultReadTimeoutMs = 30000;

QString commonText(const QString &key)
{
    return GetLangText(QStringLiteral("Common"), key);
}

// The maker's host as an HTTPS origin without user, path, query or fragment.
bool isHttpsOrigin(const QUrl &url)
{
    return url.isValid() && url.scheme() == HttpsScheme && !url.host().isEmpty() && url.userInfo().isEmpty()
           && (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() && !url.hasFragment();
}

// A path with an optional query on the same host: no scheme, no host of its own.
bool isPathOnHost(const QString &path, const QUrl &relative)
{
    return path.startsWith(u'/') && !path.startsWith(QStringLiteral("//")) && relative.isValid()
           && relative.isRelative() && relative.host().isEmpty() && !relative.hasFragment();
}

// The address of `path` on the maker's host, or an empty URL with the reason.
QUrl makerUrl(const QString &path, QString &refusal)
{
    const QString host = MakerWebHost();
    if (host.isEmpty()) {
        refusal = commonText(QStringLiteral("WebHostNotSet"));
        return {};
    }
    const QUrl origin(host.contains(QStringLiteral("://")) ? host : HttpsScheme + QStringLiteral("://") + host,
                      QUrl::StrictMode);
    if (!isHttpsOrigin(origin)) {
        refusal = commonText(QStringLiteral("WebHostNotHttps")) + u' ' + host;
        return {};
    }
    const QUrl relative(path, QUrl::StrictMode);
    if (!isPathOnHost(path, relative)) {
        refusal = commonText(QStringLiteral("WebPathRefused")) + u' ' + path;
        return {};
    }
    return origin.resolved(relative);
}

// The lines of the body as form fields, each name and value percent-encoded.
QByteArray formData(const QString &body)
{
    QByteArrayList fields;
    for (const QString &line : body.split(u'\n')) {
        const QString field = line.trimmed();
        if (field.isEmpty())
            continue;
        const qsizetype equals = field.indexOf(u'=');
        const QString name = equals < 0 ? field : field.left(equals);
        const QString value = equals < 0 ? QString() : field.mid(equals + 1);
        fields << QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return fields.join('&');
}

QNetworkRequest requestFor(const QUrl &url, int readTimeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, GetVersionText());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // A redirect may not take the request, or its form, to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(readTimeoutMs > 0 ? readTimeoutMs : DefaultReadTimeoutMs);
    // Nothing that could tell one run of the client from another.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

bool exchange(QNetworkAccessManager &manager, const QUrl &url, const QString &body, const HttpProgress &onWork,
              int readTimeoutMs, QString &answer)
{
    const QNetworkRequest request = requestFor(url, readTimeoutMs);
    const std::unique_ptr<QNetworkReply> reply(body.trimmed().isEmpty() ? manager.get(request)
                                                                        : manager.post(request, formData(body)));
    if (onWork)
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), onWork);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (reply->error() != QNetworkReply::NoError) {
        answer = reply->errorString();
        return false;
    }
    answer = QString::fromUtf8(reply->readAll());
    return true;
}

} // namespace

QString MakerWebHost()
{
    return SettingsStore(SettingsScope::User).value(DornaKey, WebHostValue).toString().trimmed();
}

bool HttpRequest(const QString &path, const QString &body, const HttpProgress &onWork, int readTimeoutMs,
                 QString &answer, QNetworkAccessManager *transport)
{
    TDEBUG_SCOPE(netTrace, NetUnit, "xNetUtils.HttpRequest");
    QString refusal;
    const QUrl url = makerUrl(path, refusal);
    if (url.isEmpty()) {
        answer = refusal;
        return false;
    }
    const BusyCursor cursor;
    std::unique_ptr<QNetworkAccessManager> ownManager;
    if (!transport) {
        ownManager = std::make_unique<QNetworkAccessManager>();
        transport = ownManager.get();
    }
    return exchange(*transport, url, body, onWork, readTimeoutMs, answer);
}

QNetworkReply *StartHttpGet(QNetworkAccessManager &manager, const QString &path, int readTimeoutMs,
                            QString &refusal)
{
    const QUrl url = makerUrl(path, refusal);
    return url.isEmpty() ? nullptr : manager.get(requestFor(url, readTimeoutMs));
}
