/*
 * Keeps one program-wide list of page factories, from which each new card builds its units.
 */
#include "partners/card/KAgentCardPage.h"

#include "kit/forms/NamedFactories.h"

namespace {

NamedFactories<KAgentCardPageFactory> &registeredPages()
{
    // Built on first use, so registering from another file's static initialiser works.
    static NamedFactories<KAgentCardPageFactory> pages;
    return pages;
}

} // namespace

KAgentCardPage::KAgentCardPage(KAgentCardHost &card) : m_card(card) {}

KAgentCardPage::~KAgentCardPage() = default;

void AddKAgentCardPage(const QString &name, KAgentCardPageFactory factory)
{
    registeredPages().add(name, std::move(factory));
}

std::vector<KAgentCardPageFactory> KAgentCardPageFactories()
{
    return registeredPages().all();
}
