/*
 * Keeps one registry of page factories for the whole program; AddMatCardPage fills it and
 * MatCardPageFactories reads it out.
 */
#include "catalog/card/MatCardPage.h"

#include "kit/forms/NamedFactories.h"

namespace {

NamedFactories<MatCardPageFactory> &registeredPages()
{
    // Built on the first call, so registration doesn't depend on start-up order.
    static NamedFactories<MatCardPageFactory> pages;
    return pages;
}

} // namespace

MatCardPage::MatCardPage(TfrmEditMaterials &card) : m_card(card) {}

MatCardPage::~MatCardPage() = default;

void AddMatCardPage(const QString &name, MatCardPageFactory factory)
{
    registeredPages().add(name, std::move(factory));
}

std::vector<MatCardPageFactory> MatCardPageFactories()
{
    return registeredPages().all();
}
