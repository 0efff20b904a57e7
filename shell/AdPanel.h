#pragma once

#include <QDateTime>
#include <QPointer>
#include <QTextBrowser>

class QNetworkAccessManager;
class QNetworkReply;

// The advertising panel at the foot of the main window (`panInfo`): the
// maker's page "/dv.php?op=getad" shown as rich text, fetched at most every
// five minutes. Only while the maker's web host is set and the user has agreed
// to its use (MakerWebAllowed), only over HTTPS, and the request carries
// nothing of the user's. The page runs no scripts and loads nothing more, from
// the web or from this computer; a link opens in the desktop's browser when it
// is an http or https address. The panel stays hidden until a page came; any
// failure leaves it as it was, silently.
class AdPanel : public QTextBrowser
{
    Q_OBJECT
public:
    // `transport` replaces the network (tests); not owned.
    explicit AdPanel(QWidget *parent = nullptr, QNetworkAccessManager *transport = nullptr);

    // `url` is a path on the maker's host; empty: the advertisement, unless it
    // was asked for less than five minutes ago (LastAdTime).
    void ShowAd(const QString &url);

private:
    void showAnswer(QNetworkReply *reply);
    void refuseOversized(qint64 received);

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_pending;
};

// When the panel last asked for the advertisement; a month before the
// program's start at first, so that the first call asks at once.
QDateTime &LastAdTime();
