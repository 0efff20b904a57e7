#include "catalog/card/MatCardPage.h"

#include <QList>
#include <utility>

namespace {

QList<std::pair<QString, MatCardPageFactory>> &registeredPages()
{
    static QList<std::pair<QString, MatCardPageFactory>> pages;
    return pages;
}

} // namespace

MatCardPage::MatCardPage(TfrmEditMaterials &card) : m_card(card) {}

MatCardPage::~MatCardPage() = default;

void AddMatCardPage(const QString &name, MatCardPageFactory factory)
{
    for (auto &[known, make] : registeredPages()) {
        if (known == name) {
            make = std::move(factory);
            return;
        }
    }
    registeredPages().append({name, std::move(factory)});
}

std::vector<MatCardPageFactory> MatCardPageFactories()
{
    std::vector<MatCardPageFactory> factories;
    for (const auto &page : std::as_const(registeredPages()))
        factories.push_back(page.second);
    return factories;
}
