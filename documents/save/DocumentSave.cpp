/*
 * Fixes the order in which a save's hooks run; an exception leaving one step skips those after it.
 */
#include "documents/save/DocumentSave.h"

#include "core/data/ProviderCalls.h"

DocumentSave::DocumentSave(TdnSocketConnection &connection) : m_connection(connection)
{
}

DocumentSave::~DocumentSave() = default;

QString DocumentSave::refusal() const
{
    return {};
}

void DocumentSave::run()
{
    if (const QString why = refusal(); !why.isEmpty())
        throw SaveRefused(why);
    takeKeys();
    RunInTransaction(m_connection, [this] { sendPlan(); });
    committed();
}
