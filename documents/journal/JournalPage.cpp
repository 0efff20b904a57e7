/*
 * Reads a page on demand, once each time it is marked stale.
 */
#include "documents/journal/JournalPage.h"

#include "documents/journal/JournalHost.h"

#include <utility>

JournalPage::JournalPage(JournalHost &host) : m_host(host) {}

void JournalPage::ReadIfStale()
{
    // The mark is cleared first, so without a document the page still counts as read.
    if (std::exchange(m_stale, false) && m_host.HasCurrentDocument())
        Read();
}
