#pragma once

#include <QString>
#include <stdexcept>

class TdnSocketConnection;

// A save refused before anything was sent: the message says what is missing.
class SaveRefused : public std::runtime_error
{
public:
    explicit SaveRefused(const QString &why) : std::runtime_error(why.toStdString()) {}
};

// The save of a document as one ordered plan: the refusals checked before
// anything is sent, the keys taken, the provider calls sent in one client
// transaction without waiting for each answer, the commit, then what the
// dialog learns of it. A document fills the hooks.
//
// The one failure strategy: nothing the dialog shows or the document model
// holds changes before the commit. The keys and ids a save takes stay in the
// save object, and only `committed` writes them back; so a save that fails,
// wherever it fails, leaves the dialog exactly as it was, and a retry takes
// keys anew and stores everything once. A save object runs once.
class DocumentSave
{
public:
    explicit DocumentSave(TdnSocketConnection &connection);
    virtual ~DocumentSave();
    DocumentSave(const DocumentSave &) = delete;
    DocumentSave &operator=(const DocumentSave &) = delete;

    // Why the document cannot be saved as it stands, in the user's language;
    // empty when it can. Nothing is sent.
    virtual QString refusal() const;

    // The whole plan. Throws SaveRefused unsent, or the first failure after
    // rolling back.
    void run();

protected:
    TdnSocketConnection &connection() const { return m_connection; }

    // Before the transaction: the keys and numbers the plan writes under.
    virtual void takeKeys() = 0;
    // Inside it: every write, in the order the stored rows depend on each other.
    virtual void sendPlan() = 0;
    // After the commit: ids and flags written back to the values and the
    // model, the dialog's reservations dropped. What the commit changed
    // elsewhere (lists, balances) the dialog brings up to date.
    virtual void committed() = 0;

private:
    TdnSocketConnection &m_connection;
};
