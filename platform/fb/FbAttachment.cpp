/*
 * Opens, creates, cancels on, detaches and drops a Firebird database behind one owned pointer.
 * Both create and attach build a parameter block from the same connection settings and wrap what
 * the provider returns. A null pointer means closed, and each path that ends the connection sets
 * it to null. Failed calls throw Error through Status, except in the destructor and move
 * assignment, which swallow them.
 */
#include "platform/fb/FbAttachment.h"

#include "platform/fb/FbInterfacePtr.h"
#include "platform/fb/FbMaster.h"
#include "platform/fb/FbParameterBlock.h"
#include "platform/fb/FbStatus.h"

namespace fb {

namespace {

const QString utf8CharacterSet = QStringLiteral("UTF8");

void addConnection(ParameterBlock &dpb, const ConnectParams &params)
{
    // Every string of the block, the file name included, is UTF-8.
    dpb.addTag(isc_dpb_utf8_filename);
    dpb.addString(isc_dpb_user_name, params.user);
    // An empty password or role and a cache size of 0 are left out of the block, so the engine's
    // own defaults apply.
    if (!params.password.isEmpty())
        dpb.addString(isc_dpb_password, params.password);
    if (!params.role.isEmpty())
        dpb.addString(isc_dpb_sql_role_name, params.role);
    dpb.addString(isc_dpb_lc_ctype, utf8CharacterSet);
    if (params.cachePages > 0)
        dpb.addString(isc_dpb_config, QStringLiteral("DefaultDbCachePages = %1").arg(params.cachePages));
}

// Detaches without throwing; when detaching fails (transactions still open, a
// lost connection) the reference is released all the same.
void detachQuietly(Firebird::IAttachment *&attachment) noexcept
{
    if (!attachment)
        return;
    try {
        Status status;
        attachment->detach(&status);
    } catch (...) {
        // A successful detach gives up the reference itself, so release belongs only on the
        // failure path.
        attachment->release();
    }
    attachment = nullptr;
}

} // namespace

Attachment::Attachment(Firebird::IAttachment *attachment, const QString &database)
    : m_attachment(attachment)
    , m_database(database)
{
}

Attachment::~Attachment()
{
    detachQuietly(m_attachment);
}

Attachment::Attachment(Attachment &&other) noexcept
    : m_attachment(std::exchange(other.m_attachment, nullptr))
    , m_database(std::move(other.m_database))
{
}

Attachment &Attachment::operator=(Attachment &&other) noexcept
{
    // Without this check, assigning an attachment to itself would detach the connection it is
    // meant to keep.
    if (this != &other) {
        detachQuietly(m_attachment);
        m_attachment = std::exchange(other.m_attachment, nullptr);
        m_database = std::move(other.m_database);
    }
    return *this;
}

Attachment Attachment::create(const ConnectParams &params, int pageSize)
{
    ParameterBlock dpb(ParameterBlock::Kind::Database);
    addConnection(dpb, params);
    dpb.addString(isc_dpb_set_db_charset, utf8CharacterSet);
    dpb.addInt(isc_dpb_page_size, pageSize);
    dpb.addInt(isc_dpb_sql_dialect, SQL_DIALECT_V6);
    Status status;
    InterfacePtr<Firebird::IProvider> provider(master()->getDispatcher());
    // Held in a variable so that the bytes outlive the call that gets a pointer to them.
    const QByteArray path = params.database.toUtf8();
    return Attachment(provider->createDatabase(&status, path.constData(), dpb.length(), dpb.buffer()),
                      params.database);
}

Attachment Attachment::attach(const ConnectParams &params)
{
    ParameterBlock dpb(ParameterBlock::Kind::Database);
    addConnection(dpb, params);
    Status status;
    InterfacePtr<Firebird::IProvider> provider(master()->getDispatcher());
    const QByteArray path = params.database.toUtf8();
    return Attachment(provider->attachDatabase(&status, path.constData(), dpb.length(), dpb.buffer()),
                      params.database);
}

void Attachment::detach()
{
    if (!m_attachment)
        return;
    Status status;
    // If this throws, the pointer stays set: the attachment still counts as open and the
    // destructor tries again.
    m_attachment->detach(&status);
    m_attachment = nullptr;
}

bool Attachment::cancelRunning()
{
    if (!m_attachment)
        return false;
    try {
        Status status;
        m_attachment->cancelOperation(&status, fb_cancel_raise);
        return true;
    } catch (const Error &error) {
        // The statement may have ended before the request arrived; that is an answer for the
        // caller, not a failure.
        if (error.hasCode(isc_nothing_to_cancel))
            return false;
        throw;
    }
}

void Attachment::forgetCancel()
{
    if (!m_attachment)
        return;
    Status status;
    // Disabling drops a pending request. Enabling must follow, or later calls of cancelRunning
    // would stop nothing.
    m_attachment->cancelOperation(&status, fb_cancel_disable);
    m_attachment->cancelOperation(&status, fb_cancel_enable);
}

void Attachment::dropDatabase()
{
    // Throws where detach would just return, because a caller must not take the file for deleted.
    if (!m_attachment)
        throw Error(QStringLiteral("Cannot drop the database %1: it is not attached").arg(m_database));
    Status status;
    m_attachment->dropDatabase(&status);
    m_attachment = nullptr;
}

} // namespace fb
