#pragma once

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

// A reply that answers with set content, or fails, once the event loop runs.
class CannedReply : public QNetworkReply
{
public:
    CannedReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation, const QByteArray &content,
                NetworkError error, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        m_content.setData(content);
        m_content.open(QIODevice::ReadOnly);
        open(QIODevice::ReadOnly);
        QTimer::singleShot(0, this, [this, error] { answer(error); });
    }

    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_content.bytesAvailable() + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return m_content.read(data, maxSize); }

private:
    void answer(NetworkError error)
    {
        if (error != NoError) {
            setError(error, QStringLiteral("canned failure"));
            emit errorOccurred(error);
        } else {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
            emit downloadProgress(m_content.size(), m_content.size());
            emit readyRead();
        }
        setFinished(true);
        emit finished();
    }

    QBuffer m_content;
};

// The network of one test: it records what it is asked to send and answers
// with `answer` or fails with `error`.
class RecordingTransport : public QNetworkAccessManager
{
public:
    struct Sent
    {
        Operation operation;
        QNetworkRequest request;
        QByteArray body;
    };

    QList<Sent> sent;
    QByteArray answer = "ver=3.1.0.0";
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // The reply to the last request, until its reader deletes it.
    QPointer<QNetworkReply> lastReply;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        sent.append({operation, request, outgoing ? outgoing->readAll() : QByteArray()});
        lastReply = new CannedReply(request, operation, answer, error, this);
        return lastReply;
    }
};
