#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <vector>

// Factories kept in the order they were added; one added again under a known
// name replaces the earlier one, so registering twice (the program, then a
// test) makes nothing twice.
template<typename Factory>
class NamedFactories
{
public:
    void add(const QString &name, Factory factory)
    {
        for (auto &[known, make] : m_factories) {
            if (known == name) {
                make = std::move(factory);
                return;
            }
        }
        m_factories.append({name, std::move(factory)});
    }

    std::vector<Factory> all() const
    {
        std::vector<Factory> factories;
        for (const auto &entry : m_factories)
            factories.push_back(entry.second);
        return factories;
    }

private:
    QList<std::pair<QString, Factory>> m_factories;
};
