/*
 * Keeps the one running session in a file-level pointer that the constructor sets and the
 * destructor clears; the free functions reach the session's data through it by way of current().
 */
#include "core/session/ClientSession.h"

#include "core/session/ClientShell.h"

#include <stdexcept>

namespace {

ClientSession *running = nullptr;

} // namespace

ClientSession::ClientSession(QObject *parent) : QObject(parent)
{
    if (running)
        throw std::logic_error("a client session exists already");
    m_connection.setObjectName(QStringLiteral("SConnection"));
    // The shell is looked up when the question comes, so one installed after the session was made
    // still gets asked.
    m_connection.setNewServerQuestion(
        [](const QString &server, const QString &fingerprint) { return clientShell().trustNewServer(server, fingerprint); });
    m_userAccess.setObjectName(QStringLiteral("UserAccess"));
    m_userAccess.setConnection(&m_connection);
    // Set last: a constructor that throws earlier leaves the pointer as it was, so a refused
    // second session keeps the first one registered.
    running = this;
}

ClientSession::~ClientSession()
{
    running = nullptr;
}

ClientSession &ClientSession::current()
{
    if (!running)
        throw std::logic_error("no client session: the program makes one before any other part of the client");
    return *running;
}

bool ClientSession::exists()
{
    return running != nullptr;
}

ProfileValues &Profile()
{
    return ClientSession::current().profile();
}

TdnClientDataSet &UserAccess()
{
    return ClientSession::current().userAccess();
}

LangSelection &CurrentLangSelection()
{
    return ClientSession::current().language();
}

const DisplayFormats &CurrentDisplayFormats()
{
    return ClientSession::current().displayFormats();
}
