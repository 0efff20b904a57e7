/*
 * Fetches a small HTML page from the maker's host and shows it in a panel that starts hidden.
 * ShowAd decides whether a request may start and notes its time; the reply then reports to
 * refuseOversized while it arrives and to showAnswer once it finishes. m_pending links the three:
 * it is set while a request runs, so a second call returns at once, and showAnswer clears it.
 */
#include "shell/AdPanel.h"

#include "core/diagnostics/WebRequests.h"
#include "shell/MakerWeb.h"
#include "shell/WebAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextDocument>

namespace {

const QString AdPath = QStringLiteral("/dv.php?op=getad");
constexpr int ReadTimeoutMs = 10000;
constexpr qint64 AdIntervalSeconds = 5 * 60;
// An advertisement is a few lines; anything longer is not one.
constexpr qint64 LongestAnswer = 256 * 1024;
constexpr int PanelHeight = 64;

// A document reads the pictures, style sheets and frames its page names by
// itself, from this computer too, whatever its editor says: this one reads
// none.
class SelfContainedDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

QDateTime &LastAdTime()
{
    static QDateTime last = QDateTime::currentDateTime().addMonths(-1);
    return last;
}

AdPanel::AdPanel(QWidget *parent, QNetworkAccessManager *transport)
    : QTextBrowser(parent),
      m_network(transport ? transport : new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("panInfo"));
    setDocument(new SelfContainedDocument(this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFixedHeight(PanelHeight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { OpenWebAddress(url); });
    hide();
}

void AdPanel::ShowAd(const QString &url)
{
    const QString path = url.trimmed();
    // Only the empty path is held back: 299 seconds after the last request it returns, at 300 it
    // asks again.
    if (path.isEmpty() && LastAdTime().secsTo(QDateTime::currentDateTime()) < AdIntervalSeconds)
        return;
    if (m_pending || !MakerWebAllowed())
        return;
    QString refusal;
    QNetworkReply *reply = StartHttpGet(*m_network, path.isEmpty() ? AdPath : path, ReadTimeoutMs, refusal);
    if (!reply)
        return;
    // Noted when the request starts, so a failed fetch also waits out the interval.
    LastAdTime() = QDateTime::currentDateTime();
    m_pending = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received) { refuseOversized(received); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { showAnswer(reply); });
}

void AdPanel::refuseOversized(qint64 received)
{
    // abort() makes the reply finish with an error, so showAnswer still runs and clears m_pending.
    if (m_pending && received > LongestAnswer)
        m_pending->abort();
}

void AdPanel::showAnswer(QNetworkReply *reply)
{
    // Deletion is deferred because this runs inside the reply's own signal.
    reply->deleteLater();
    m_pending.clear();
    if (reply->error() != QNetworkReply::NoError)
        return;
    // The extra byte tells an answer of exactly 262144 bytes, which is shown, from a longer one,
    // which is dropped.
    const QByteArray answer = reply->read(LongestAnswer + 1);
    if (answer.trimmed().isEmpty() || answer.size() > LongestAnswer)
        return;
    setHtml(QString::fromUtf8(answer));
    show();
}
