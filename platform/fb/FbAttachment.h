#pragma once

#include <QString>

namespace Firebird {
class IAttachment;
}

namespace fb {

struct ConnectParams
{
    // A file path opens the database embedded; "host:path" or "host/port:path"
    // goes to a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    // Pages of the engine's cache for the database when this attachment is
    // the first of the process to open it; 0 keeps the engine's default.
    int cachePages = 0;
};

// One attachment to a database, detached by its owner's destructor. Move-only.
class Attachment
{
public:
    Attachment() = default;
    ~Attachment();
    Attachment(Attachment &&other) noexcept;
    Attachment &operator=(Attachment &&other) noexcept;
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    // A new database with UTF8 as its default character set.
    static Attachment create(const ConnectParams &params, int pageSize = 8192);
    static Attachment attach(const ConnectParams &params);

    bool isOpen() const { return m_attachment != nullptr; }
    const QString &database() const { return m_database; }
    void detach();
    // Stops what runs on the attachment, from another thread than the one
    // running it: the statement under way fails as cancelled. False when
    // nothing was running.
    bool cancelRunning();
    // Forgets a stop that came as the statement under way ended, so that it
    // stops nothing later; on the thread that uses the attachment.
    void forgetCancel();
    // Deletes the database file; the attachment is closed afterwards.
    void dropDatabase();

    Firebird::IAttachment *raw() const { return m_attachment; }

private:
    Attachment(Firebird::IAttachment *attachment, const QString &database);

    Firebird::IAttachment *m_attachment = nullptr;
    QString m_database;
};

} // namespace fb
